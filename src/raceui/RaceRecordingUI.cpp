/*
 * Lists recorded race pairs, lets the user choose two runs and playback options, and hands them
 * over for replay. Pairs come from the settings store in OnCreate or from the server through
 * FetchNew; both ways lead through RacePairHandler into `records`, which Assign flattens into
 * tiles. Play turns the selected tiles into SelectedPlayer and SelectedOpponent and sets Ready
 * last. Several options are static and so outlive the viewer, among them PlayingAll, through which
 * Assign can carry on a run through all pairs.
 */
#include "raceui/RaceRecordingUI.h"

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/math/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "model/Card.h"
#include "model/UserAdditionalData.h"
#include "race/ZoneRace.h"
#include "race/replay/CarRecordSave.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/RaceRecordingItem.h"
#include "render/TrackLighting.h"
#include "ui/SpriteSet.h"

#include "engine/base/Codec.h"
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/KeyValueStore.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "profile/StoredSettings.h"
#include "ui/StringLists.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

COMPONENT(RaceRecordingUI, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(FetchNewButton), OPTIONAL(rris), OPTIONAL(PBSpeedText), OPTIONAL(MagnetText),
                 OPTIONAL(CoinModeText), OPTIONAL(CamModeText), OPTIONAL(SpecialModeText), OPTIONAL(SmokeIcons)),
          HANDLERS(Play, FetchNew, PlaybackSpeed, ChangeCoins, OnCameraMode, OnSpecialMode, ClickMagnet, ClickSmoke,
                   RandomSmokes, ClickPlayAll, ChangeLighting, OnBack));

int32_t RaceRecordingUI::CamMode = 0;
int32_t RaceRecordingUI::PBSpeed = 0;
std::array<int32_t, 2> RaceRecordingUI::Smokes = {2, 2};
// Index of the pair that is next in a run through all of them; -1 means that no such run is under
// way.
int32_t RaceRecordingUI::PlayingAll = -1;
int32_t RaceRecordingUI::SpecialMode = 0;

namespace {

constexpr int32_t CoinModes = 6;
constexpr int32_t CamModes = 6;
// The counts are moduli, so SpecialMode runs from 0 to 4; EmotionMarker reads the value 1 as its
// name mode.
constexpr int32_t SpecialModes = 5;

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* alive = label.Get()) alive->SetText(text);
}

int32_t SmokeCount() {
    return Game::tireSmokes ? int32_t(Game::tireSmokes->Set.size()) : 0;
}

// An index outside the set, or a set that is not loaded, gives an empty name instead of an invalid
// access.
std::string SmokeName(int32_t index) {
    if (index < 0 || index >= SmokeCount()) return "";
    return std::string(SpriteSet::NameOf(Game::tireSmokes->Set[size_t(index)]));
}

constexpr const char* LogCategory = "replays";

/// Minutes before the full race-pair delay from which the opponent is recorded: the race itself takes that long.
constexpr int32_t RecordAheadMinutes = 5;

} // namespace

// Records in normal races only. The last pair's time must lie further back than the delay less the
// head start: with a delay of 30 minutes that is 60 * (30 - 5) = 1500 seconds. Without stored
// data, or with a date that does not read, a default date is used. Debug builds record in normal
// mode regardless of league and delay.
bool RaceRecordingUI::ShouldInitOpponentRecorder() {
    if (LoadingUI::Mode != LoadingUI::GameMode::NORMAL) return false;
    GamePlayer* profile = Game::gamePlayer.get();
    if (profile && profile->League() >= Game::RacePairLeague) {
        const int64_t lastPair = Game::lowImportantData ? Game::lowImportantData->LastRacePair : 0;
        const engine::Date last = engine::Date::FromBinary(lastPair).value_or(engine::Date());
        const double waitSeconds = 60.0 * (Game::RacePairDelayMinutes - RecordAheadMinutes);
        if (GamePlayer::Now(true) > last.AddSeconds(waitSeconds)) return true;
    }
    return Game::isDebugBuild();
}

void RaceRecordingUI::UploadRacePair(const CarRecordSave& own, const CarRecordSave& other,
                                     const std::vector<uint8_t>& steering) {
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) {
        auto message = std::make_shared<GameMessage>(
            GameMessage::Type::Ok, [](const std::vector<uint8_t>&) { return true; }, true,
            GameMessage::TransportMode::Any);
        // The pair is written in before sending, because SendMessage takes the message over and it
        // must not be touched afterwards.
        GameMessage::RacePair(*message, own, other, steering);
        network.SendMessage(std::move(message), false);
    });
}
int RaceRecordingUI::CoinMode = 0;
bool RaceRecordingUI::MagnetMode = false;

// Loading and saving both build their key here and have to agree: League1 and race 7 give
// "RACEREPLAYLeague1_7". A league value without a name is filed under League1.
std::string RaceRecordingUI::StoreKey(schema::MetaGame::League league, int32_t race) {
    return fmt::format("RACEREPLAY{}_{}", boost::describe::enum_to_string(league, "League1"), race);
}

void RaceRecordingUI::OnCreate() {
    MPBehaviour<GamePlayer>::OnCreate();
    // Each restored pair calls Assign through RacePairHandler; the flag keeps that from starting
    // PlayAll while the list is still filling.
    awaking = true;
    if (records.empty() && Game::gamePlayer) {
        GamePlayer& profile = *Game::gamePlayer;
        const std::string stored = StoredSettings().GetString(StoreKey(profile.League(), profile.Race()));
        if (!stored.empty()) {
            ui::StringList pairs;
            try {
                engine::FromJson(stored, pairs);
            } catch (const std::exception& error) {
                // Stored text that does not parse is only logged, so the viewer still opens and
                // new pairs can be fetched.
                engine::Log::Warning(LogCategory, "the stored race pairs do not read: {}", error.what());
            }
            for (const std::string& pair : pairs.list)
                RacePairHandler(engine::Base64Decode(pair));
        }
    }
    awaking = false;
}

// Both lists grow together, and only after the bytes have been read, so a pair that fails to parse
// leaves neither changed. `records` must be extended before Assign, which builds the tiles from
// it.
bool RaceRecordingUI::RacePairHandler(const std::vector<uint8_t>& data) {
    auto first = std::make_shared<CarRecordSave>();
    auto second = std::make_shared<CarRecordSave>();
    try {
        GameMessage::RacePair(data, *first, *second);
    } catch (const std::exception& error) {
        engine::Log::Warning(LogCategory, "a race pair of {} bytes does not read: {}", data.size(), error.what());
        return true;
    }
    RacePairData.push_back(engine::Base64Encode(data));
    records.push_back({first, second});
    Assign(Game::gamePlayer);
    return true;
}

void RaceRecordingUI::FetchNew() {
    // Hidden until the routine has stored its result, so that a second request cannot be started
    // meanwhile.
    if (engine::Object* button = FetchNewButton.Get()) button->SetActive(false);
    StartRoutine(ProcessRaceReplay());
}

// The routine can outlive the viewer, so it holds a Ref to it and tests that after each wait
// before touching members. League and race are read once at the start, so the result is stored
// under the key it was requested for even if the profile moves on.
engine::Routine RaceRecordingUI::ProcessRaceReplay() {
    engine::Ref<RaceRecordingUI> self(this);
    records.clear();
    RacePairData.clear();
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    if (!profile) co_return;
    const schema::MetaGame::League league = profile->League();
    const int32_t race = profile->Race();
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) {
        // Registered before the request goes out, so that the answer finds its handler. It
        // captures the Ref, not `this`, because it may be called after the viewer is gone.
        network.RegisterDefaultHandler(GameMessage::Type::RacePair, [self](const std::vector<uint8_t>& data) {
            if (RaceRecordingUI* viewer = self.Get()) viewer->RacePairHandler(data);
            return true;
        });
        auto message = std::make_shared<GameMessage>(GameMessage::Type::RacePair, nullptr, true,
                                                     GameMessage::TransportMode::HttpOnly);
        GameMessage::GetRacePairs(*message, league, race);
        network.SendMessage(std::move(message), false);
    });
    // Relies on `records` having been cleared above; older pairs would end the wait at once.
    while (self && self->records.empty())
        co_await engine::NextFrame{};
    if (!self) co_return;
    StoredSettings().SetString(StoreKey(league, race), engine::ToJson(ui::StringList{RacePairData}));
    StoredSettings().Flush();
    Assign(Game::gamePlayer);
    if (engine::Object* button = FetchNewButton.Get()) button->SetActive(true);
    co_await engine::NextFrame{};
}

// Handles one pair per call: random smokes, random taps on both tiles, then Play. PlayingAll is
// advanced at the end, ready for the next round. Past the last pair it goes back to -1 and the
// guard used by Assign is released.
engine::Routine RaceRecordingUI::PlayAll() {
    engine::Ref<RaceRecordingUI> self(this);
    while (self && (self->records.empty() || self->awaking))
        co_await engine::NextFrame{};
    if (!self) co_return;
    if (PlayingAll >= int32_t(records.size())) {
        PlayingAll = -1;
        PlayingAllNow = false;
        co_return;
    }
    RandomSmokes();
    co_await engine::NextFrame{};
    if (!self) co_return;
    std::string looks[2];
    for (int side = 0; side < 2; ++side) {
        // Tiles lie in pairs, so pair 3 uses positions 6 and 7.
        const size_t position = 2 * size_t(PlayingAll) + size_t(side);
        // The limit is drawn anew at each check and is at least 1, so an existing tile gets one to
        // four taps. The first tap on an unselected tile selects it; further ones change its skin.
        // `self` is tested first, as `rris` belongs to the viewer.
        for (int taps = 0; self && position < rris.size() && taps < engine::Random::Range(1, 5); ++taps) {
            if (RaceRecordingItem* tile = rris[position].Get()) tile->OnClick();
            co_await engine::NextFrame{};
        }
        if (!self) co_return;
        if (position < rris.size())
            if (RaceRecordingItem* tile = rris[position].Get(); tile && tile->Car)
                looks[side] = std::string(tile->Car->Sprite.Name());
    }
    // The picture names stand for car and skin together. Two positions without tiles leave both
    // names empty and are skipped as well.
    if (looks[0] == looks[1]) {
        // Both runs look alike: nothing to compare, the pair is skipped.
        PlayingAll += 1;
        // PlayingAllNow is still set, so Assign would not start another round; the next pair is
        // started directly.
        StartRoutine(PlayAll());
        co_return;
    }
    co_await engine::NextFrame{};
    if (!self) co_return;
    Play();
    PlayingAll += 1;
}

// Runs again for each pair that arrives, so it must be repeatable. Flattening puts the first run
// of a pair at an even position and the second at an odd one, an order that Play and PlayAll both
// count on.
void RaceRecordingUI::Assign(std::shared_ptr<GamePlayer> profile) {
    MPBehaviour<GamePlayer>::Assign(profile);
    std::vector<ui::Bound<CarRecordSave>> runs;
    for (const auto& pair : records)
        for (const std::shared_ptr<CarRecordSave>& run : pair)
            runs.push_back(run);
    for (size_t i = 0; i < SmokeIcons.size() && i < Smokes.size(); ++i) {
        engine::Image* icon = SmokeIcons[i].Get();
        if (!icon || SmokeCount() == 0) continue;
        // The stored index may exceed the loaded set: the initial 2 with only two smokes draws
        // entry 1.
        const int32_t index = std::clamp(Smokes[i], 0, SmokeCount() - 1);
        icon->SetSprite(Game::tireSmokes->Set[size_t(index)]);
    }
    SetLabel(PBSpeedText, fmt::format("{}x", PBSpeeds[size_t(PBSpeed)]));
    SetLabel(CoinModeText, fmt::format("CoinMode {}", CoinMode));
    SetLabel(MagnetText, MagnetMode ? "Magnet ON" : "Magnet OFF");
    SetLabel(CamModeText, fmt::format("CamMode {}", CamMode));
    SetLabel(SpecialModeText, fmt::format("Special {}", SpecialMode));
    AssignSubArray<CarRecordSave, RaceRecordingItem>(runs, rris, 0);
    // PlayingAllNow lets a single routine run, however often the viewer is redrawn.
    if (!awaking && !PlayingAllNow && PlayingAll >= 0) {
        PlayingAllNow = true;
        StartRoutine(PlayAll());
    }
}

// Goes by the side stored in the run, not by the tile's position, and redraws only tiles that
// change.
void RaceRecordingUI::UnSelectAll(int side) {
    for (const engine::Ref<RaceRecordingItem>& ref : rris) {
        RaceRecordingItem* tile = ref.Get();
        const std::shared_ptr<CarRecordSave> run = tile ? tile->AssignedTo() : nullptr;
        if (!run || run->side != side || !tile->Selected) continue;
        tile->Selected = false;
        tile->Redraw();
    }
}

// Even positions supply the player's run, odd ones the opponent's. Playback needs exactly two
// selected tiles, one of each; otherwise Ready is left as it was, though the run and card picked
// up in the loop are already set.
void RaceRecordingUI::Play() {
    bool even = false;
    bool odd = false;
    int selected = 0;
    std::vector<RaceRecordingItem*> tiles;
    for (const engine::Ref<RaceRecordingItem>& ref : rris)
        if (RaceRecordingItem* tile = ref.Get(); tile && tile->AssignedTo()) tiles.push_back(tile);
    for (size_t position = 0; position < tiles.size(); ++position) {
        if (!tiles[position]->Selected) continue;
        ++selected;
        const std::shared_ptr<CarRecordSave> run = tiles[position]->AssignedTo();
        if (position % 2 == 1) {
            odd = true;
            SelectedOpponent = run;
            continue;
        }
        even = true;
        SelectedPlayer = run;
        ui::Singleton<ZoneRace>::DoIfNotNull([&](ZoneRace& race) {
            // A run recorded with level 0 or below gets a level 1 card.
            race.PlayerCard = ZoneRace::NewCard(run->car, std::max(1, run->carLevel));
            ui::Singleton<CoreDrivingUI>::DoIfNotNull([&](CoreDrivingUI& hud) { hud.Assign(race.PlayerCard); });
        });
    }
    if (selected != 2 || !even || !odd) return;
    // The smokes are written into the runs' additional data, so a run without any gets an empty
    // record first.
    for (const std::shared_ptr<CarRecordSave>& run : {SelectedPlayer, SelectedOpponent})
        if (!run->uad) run->uad = std::make_shared<UserAdditionalData>();
    SelectedPlayer->uad->smoke = SmokeName(Smokes[0]);
    SelectedOpponent->uad->smoke = SmokeName(Smokes[1]);
    engine::Time::SetTimeScale(PBSpeeds[size_t(PBSpeed)]);
    // Set after the runs, the smokes and the time scale, so that whoever sees it finds them
    // complete.
    Ready = true;
}

void RaceRecordingUI::PlaybackSpeed() {
    if (!AssignedTo()) return;
    PBSpeed = (PBSpeed + 1) % int32_t(PBSpeeds.size());
    ReAssign();
}

void RaceRecordingUI::ChangeCoins() {
    CoinMode = (CoinMode + 1) % CoinModes;
    ReAssign();
}

void RaceRecordingUI::OnCameraMode() {
    CamMode = (CamMode + 1) % CamModes;
    ReAssign();
}

void RaceRecordingUI::OnSpecialMode() {
    SpecialMode = (SpecialMode + 1) % SpecialModes;
    ReAssign();
}

void RaceRecordingUI::ClickMagnet() {
    MagnetMode = !MagnetMode;
    ReAssign();
}

// `i` is the side, 0 for the player and 1 for the opponent. With five smokes, index 4 wraps to 0;
// an empty set returns early, as the modulo would divide by zero.
void RaceRecordingUI::ClickSmoke(int i) {
    if (i < 0 || i > 1 || SmokeCount() == 0) return;
    Smokes[size_t(i)] = (Smokes[size_t(i)] + 1) % SmokeCount();
    ReAssign();
}

void RaceRecordingUI::RandomSmokes() {
    if (SmokeCount() == 0) return;
    for (int32_t& smoke : Smokes)
        smoke = engine::Random::Range(0, SmokeCount());
    ReAssign();
}

// Only marks the first pair as next; the routine itself is started in Assign.
void RaceRecordingUI::ClickPlayAll() {
    PlayingAll = 0;
    ReAssign();
}

void RaceRecordingUI::ChangeLighting() {
    ui::Singleton<TrackLighting>::DoIfNotNull([](TrackLighting& lighting) { lighting.NextLighting(); });
}

void RaceRecordingUI::OnBack() {
    // PlayingAll is static, so leaving it set would make the next viewer resume the run through
    // all pairs.
    PlayingAll = -1;
    neighbours::StopAllAnimationChains();
    LoadingUI::LoadLevel(LoadingUI::MetaScene);
}
