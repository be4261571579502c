/*
 * Chooses, loads and sets up the cars of a race: the player's, the opponent's and the ghosts of
 * test races. Loading runs as engine routines that suspend while a car spawns, so swapingPlayerCar
 * and swapingOpponentCar keep two loads from working on one slot at once. For an opponent,
 * ChooseOpponent first settles replay, card and car name, LoadCar then fills the slot, and the
 * replay or the computer setup finishes the car. Cars loaded for the player and the opponent wait
 * at ParkedPosition until InitAndPlaceCars gives them a track and a place on the line; ghosts get
 * both as they load.
 */
#include "race/ZoneRace.h"

#include "core/DeveloperTools.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "model/CarCaps.h"
#include "model/Card.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/DailyChallengeData.h"
#include "model/MapChallenge.h"
#include "model/RaceCollection.h"
#include "model/SkinData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "race/car/Car.h"
#include "race/replay/CarRecordSave.h"
#include "race/replay/CarRecorder.h"
#include "race/track/Track.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreVSUI.h"
#include "raceui/RaceRecordingUI.h"
#include "raceui/TutorialSettings.h"
#include "social/ChallengePageUI.h"
#include "ui/Localization.h"

#include <boost/describe/enum_to_string.hpp>

namespace {

using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;

/// Where a loaded car waits, out of sight, until it is placed on the start line.
constexpr engine::Vec3 ParkedPosition{0.0f, 1000.0f, 0.0f};
/// Recent results the profile must keep before the win rate picks the league opponent.
constexpr size_t LeastResultsForDifficulty = 5;
/// Share of the stored replays a player who never wins is spared: the fastest three quarters.
constexpr float SparedShareWithoutWins = 0.75f;

std::vector<std::string> KnownSkins() {
    std::vector<std::string> names;
    for (const std::shared_ptr<SkinData>& skin : Game::settings().Skins())
        if (skin) names.push_back(skin->SkinName);
    return names;
}

// A null appearance is passed on as an empty skin name. The list of known skins is rebuilt from
// the settings on each call, so it follows whatever settings are loaded at that moment.
std::string ResourceName(schema::MetaGame::ECard car, const UserAdditionalData* appearance) {
    return Card::GetResourceName(car, appearance ? appearance->skin : std::string(), KnownSkins());
}

// League races and the duel, daily and map challenges answer true. The replay viewer, the tutorial
// and the other challenges answer false, so SwapPlayerCar gives their cars no recorder of the
// player's run.
bool ProfileRecordsPlayerRun() {
    if (LoadingUI::Mode == Mode::NORMAL) return true;
    if (LoadingUI::Mode != Mode::CHALLENGE) return false;
    return LoadingUI::SubMode == Submode::VSCHALLENGE || LoadingUI::SubMode == Submode::DAILYCHALLENGE ||
           LoadingUI::SubMode == Submode::MAPCHALLENGE;
}

// Adds a new component on each call and does not look for an earlier one. An opponent's car relies
// on this: it can carry one recorder that plays its replay and a second that records the run as
// played.
CarRecorder& AddRecorder(Car& car) {
    return *car.GetObject().AddComponent<CarRecorder>();
}

} // namespace

std::string ZoneRace::CarName(schema::MetaGame::ECard car) {
    return ResourceName(car, nullptr);
}

std::shared_ptr<Card> ZoneRace::NewCard(schema::MetaGame::ECard car, int32_t level) {
    std::shared_ptr<Card> card =
        Game::metaGame ? std::make_shared<Card>(car, *Game::metaGame) : std::make_shared<Card>();
    card->type = car;
    card->level = level;
    return card;
}

// Without a chosen card the development car is used. With one, an appearance handed in wins over
// the look stored in the profile, and with neither the plain car of the card's type is named.
std::string ZoneRace::PlayerCarResourceName(const UserAdditionalData* appearance) const {
    if (!PlayerCard) return DebugCarSkin.empty() ? CarName(DebugCar) : DebugCarSkin;
    if (appearance) return ResourceName(PlayerCard->type, appearance);
    if (Game::gamePlayer) {
        const UserAdditionalData own = PlayerCard->GetAdditionalData(ProfileCardOwner(Game::gamePlayer));
        return ResourceName(PlayerCard->type, &own);
    }
    return CarName(PlayerCard->type);
}

// Returns the lower end of the range of stored replays to draw from; FindLeagueReplay keeps the
// upper end at 1. With 2 wins in 6 results the rate is 1/3, so the result is (1 - 2/3) * 0.75 =
// 0.25; with no wins it is 0.75. Exactly five results still return 0, as more than five are
// needed.
float ZoneRace::LeagueReplayRangeFrom(const std::vector<bool>& lastResults, bool difficultyControl) {
    if (lastResults.size() <= LeastResultsForDifficulty || !difficultyControl) return 0.0f;
    const auto wins = float(std::count(lastResults.begin(), lastResults.end(), true));
    const float winRate = wins / float(lastResults.size());
    // The formula below already reaches 0 at a rate of one half. Above that it would turn
    // negative, so those players get the whole range.
    if (winRate > 0.5f) return 0.0f;
    return (1.0f - 2.0f * winRate) * SparedShareWithoutWins;
}

// The name is taken by value because the caller's string may be gone when the routine resumes. The
// slot is a reference, so it must outlive the load; the callers pass members of the race.
engine::Routine ZoneRace::LoadCar(std::string name, engine::Ref<Car>& slot) {
    std::any spawned = co_await ui::MPBehaviour<>::SpawnResource<Car>(name);
    const engine::Ref<Car>* car = std::any_cast<engine::Ref<Car>>(&spawned);
    // The pointer form of any_cast gives null instead of throwing when the spawn returned
    // something else. In that case, or with an empty reference, the slot keeps what it held.
    if (!car || !*car) co_return;
    // The old car goes only once its successor exists, so a failed load does not empty the slot.
    DestroyCarIn(slot);
    slot = *car;
    slot->GetObject().SetWorldPosition(ParkedPosition);
}

void ZoneRace::DestroyCarIn(engine::Ref<Car>& slot) {
    if (Car* alive = slot.Get()) engine::World::Current().Destroy(alive->GetObject());
    slot = {};
}

engine::Routine ZoneRace::SwapPlayerCar(std::string carName, std::shared_ptr<CarRecordSave> crs) {
    // A request for the car already standing there does nothing. A request made during another
    // swap is dropped, not queued, unlike SwapOpponentCar, which waits its turn.
    if ((playerCar && currentlyPlayerLoadedCar == carName) || swapingPlayerCar) co_return;
    swapingPlayerCar = true;
    currentlyPlayerLoadedCar = carName;
    co_await LoadCar(carName, playerCar);
    // Cleared before the check for a missing car, so that a failed load does not block every later
    // swap.
    swapingPlayerCar = false;
    Car* car = playerCar.Get();
    if (!car) co_return;
    if (Game::gamePlayer && ProfileRecordsPlayerRun()) {
        CarRecorder& recorder = AddRecorder(*car);
        // A recorder that writes a run gets its car in recordCar, while one that plays a run gets
        // it in car, as in the replay branch below.
        recorder.recordCar = playerCar;
        recorder.Invalid = false;
        car->recorder = engine::Ref<CarRecorder>(&recorder);
    } else if (!Game::gamePlayer && DeveloperTools::Enabled() && LoadingUI::Mode != Mode::TUTORIAL) {
        // A test race of the makers: the run is kept at the finish, whatever it bumped into.
        CarRecorder& recorder = AddRecorder(*car);
        recorder.recordCar = playerCar;
        recorder.IsForDebug = true;
        car->recorder = engine::Ref<CarRecorder>(&recorder);
    } else if (Game::gamePlayer && LoadingUI::Mode == Mode::RACEREPLAY && crs) {
        CarRecorder& recorder = AddRecorder(*car);
        recorder.car = playerCar;
        car->recorder = engine::Ref<CarRecorder>(&recorder);
        recorder.SetRecord(*crs, 0.0f);
    }
    // Set after the recorder branches and outside them, so a car without a recorder takes over the
    // control setting too.
    car->Control = Control;
}

bool ZoneRace::GhostsWanted() const {
    return UseGhosts && DeveloperTools::Enabled() && !Game::gamePlayer && LoadingUI::Mode != Mode::TUTORIAL;
}

// Replaces the current ghosts with one car per local test record of the active scene's zone. A
// record whose car does not spawn or whose run cannot be set is skipped, and the rest still load.
engine::Routine ZoneRace::LoadGhosts() {
    if (!DeveloperTools::Enabled()) co_return;
    CleanUpGhosts();
    const std::string zone = CarRecordSave::ZoneOfScene(engine::World::Current().ActiveScene().Name());
    int32_t slot = FirstGhostSlot;
    for (const std::shared_ptr<CarRecordSave>& record : CarRecordSave::LoadAllLocalDebug(zone)) {
        std::any spawned = co_await ui::MPBehaviour<>::SpawnResource<Car>(CarName(record->car));
        const engine::Ref<Car>* loaded = std::any_cast<engine::Ref<Car>>(&spawned);
        if (!loaded || !*loaded) continue;
        engine::Ref<Car> handle = *loaded;
        Car& ghost = *handle;
        ghost.GetObject().SetWorldPosition(ParkedPosition);
        ghost.track = CurrentTrack;
        ghost.SetGhostLayer();
        // A ghost drives through everything: the player races beside it, never into it.
        for (engine::Collider* collider : ghost.GetObject().GetComponentsInChildren<engine::Collider>(true))
            collider->SetEnabled(false);
        CarRecorder& playback = AddRecorder(ghost);
        playback.car = handle;
        // The run is set before the ghost gets a slot or enters Ghosts, so a record that fails
        // here only has to have its car destroyed.
        if (!playback.SetRecord(*record, 0.0f)) {
            engine::World::Current().Destroy(ghost.GetObject());
            continue;
        }
        ghost.recorder = engine::Ref<CarRecorder>(&playback);
        ghost.side = record->side;
        for (const engine::Ref<Track>& track : Tracks)
            if (Track* alive = track.Get()) alive->UploadInfo = record->uploadInfo;
        ghost.Assign(NewCard(record->car, record->carLevel));
        // The slot number advances only for ghosts that got this far, so skipped records leave no
        // gaps: if the second of three records fails, the other two take FirstGhostSlot and
        // FirstGhostSlot + 1.
        ghost.Init(slot++);
        if (ZoneTrackProps* props = Props.Get()) props->PlaceOnStart(ghost);
        Ghosts.push_back(handle);
        engine::Log::Info("race", "Ghost of a test race: {} (lvl{}, {:.2f} s) in slot {}", CarName(record->car),
                          record->carLevel, record->time, ghost.idx);
    }
    co_await engine::NextFrame{};
}

// Settles who is raced, loads that car and makes it a replay or a computer opponent. Speed chest
// races have no opponent and return at once.
engine::Routine ZoneRace::SwapOpponentCar(std::shared_ptr<CarRecordSave> cr) {
    if (LoadingUI::Mode == Mode::SPEEDCHEST) co_return;
    GamePlayer* profile = Game::gamePlayer.get();
    OpponentChoice choice = ChooseOpponent(std::move(cr));

    OpponentRecordSave = choice.replay;
    if (opponentCar && currentlyOpponentLoadedCar == choice.name) co_return;
    // Waits frame by frame for a swap in progress instead of giving up, so the later request still
    // gets its car.
    while (swapingOpponentCar)
        co_await engine::NextFrame{};
    swapingOpponentCar = true;
    currentlyOpponentLoadedCar = choice.name;
    co_await LoadCar(choice.name, opponentCar);
    IsAgainstOfflineJoe = false;
    Car* car = opponentCar.Get();
    if (!car) {
        // Raced alone: no plate of an opponent will ever be bound.
        engine::Log::Warning("race", "No opponent: its car \"{}\" did not load", choice.name);
        OpponentRecordSave = nullptr;
        // Every exit after the flag is set must clear it, or the next call would wait in the loop
        // above forever.
        swapingOpponentCar = false;
        co_return;
    }
    if (choice.replay && !SetUpReplayOpponent(*car, *choice.replay)) {
        // A replay that cannot be played is no replay: the computer drives its car instead.
        OpponentRecordSave = nullptr;
        // The card has to be built before the replay is let go, since its type and level come from
        // the replay. A card already chosen is kept.
        if (!choice.card) choice.card = NewCard(choice.replay->car, choice.replay->carLevel);
        choice.replay = nullptr;
    }
    if (!choice.replay) SetUpComputerOpponent(*car, choice.card);

    // Runs after the setup, because SetUpComputerOpponent writes the player name that the plate
    // shows. The versus screen is skipped when the car has no card assigned, and only a replay
    // supplies an appearance for it.
    if (profile && LoadingUI::Mode == Mode::NORMAL) {
        if (CoreDrivingUI* hud = CoreDrivingUI::Instance())
            StartRoutine(hud->BindPlate(true, car->playerName, car->playerPlate));
        if (std::shared_ptr<Card> bound = car->AssignedTo()) {
            std::optional<UserAdditionalData> appearance;
            if (choice.replay && choice.replay->uad) appearance = *choice.replay->uad;
            ui::Singleton<CoreVSUI>::DoIfNotNull(
                [&](CoreVSUI& versus) { versus.Bind2Car(bound, appearance, std::string()); });
        }
    }
    swapingOpponentCar = false;
}

// Works as a chain in which later rules overwrite the name set by earlier ones: development car,
// player's car type, the replay's own car in daily and map challenges, the tutorial's car, then
// the league's replay or computer card.
ZoneRace::OpponentChoice ZoneRace::ChooseOpponent(std::shared_ptr<CarRecordSave> cr) const {
    GamePlayer* profile = Game::gamePlayer.get();
    OpponentChoice choice;
    choice.replay = std::move(cr);
    choice.name = DebugOpponentCarSkin.empty() ? CarName(DebugOpponentCar) : DebugOpponentCarSkin;
    if (PlayerCard) {
        // A duel opponent drives the player's car type, in the look it was recorded with.
        choice.name =
            choice.replay ? ResourceName(PlayerCard->type, choice.replay->uad.get()) : CarName(PlayerCard->type);
        const bool carOfItsOwn = LoadingUI::Mode == Mode::CHALLENGE && (LoadingUI::SubMode == Submode::DAILYCHALLENGE ||
                                                                        LoadingUI::SubMode == Submode::MAPCHALLENGE);
        if (choice.replay && carOfItsOwn) choice.name = ResourceName(choice.replay->car, choice.replay->uad.get());
    }
    if (LoadingUI::Mode == Mode::TUTORIAL) {
        if (const TutorialSettings* tutorial = GetObject().GetComponent<TutorialSettings>())
            choice.name = ResourceName(tutorial->OpponentCar, &tutorial->OpponentUAD);
    }
    if (LoadingUI::Mode == Mode::NORMAL && profile) {
        // In a league race this replaces any replay handed in, also with null when none is found;
        // a null here is what leads to the computer card below.
        choice.replay = FindLeagueReplay(*profile);
        if (choice.replay) choice.name = ResourceName(choice.replay->car, choice.replay->uad.get());
    }

    if (!profile) {
        choice.card = NewCard(DebugOpponentCar, DebugOpponentCarLevel);
    } else if (!choice.replay && PlayerCard && LoadingUI::Mode == Mode::NORMAL) {
        const CarCaps* caps = CarCaps::ForLeague(Game::settings().CarCaps, profile->League());
        choice.card = DrawComputerCard(*PlayerCard, caps);
        // DrawComputerCard returns null without the meta game data. The name then stays that of
        // the player's car type.
        if (choice.card) choice.name = CarName(choice.card->type);
    } else if (choice.replay && LoadingUI::Mode == Mode::RACEREPLAY) {
        // The replay stays the first choice here. This card serves only if the replay cannot be
        // played and the computer takes over the car.
        choice.card = NewCard(choice.replay->car, choice.replay->carLevel);
        choice.name = ResourceName(choice.replay->car, choice.replay->uad.get());
    }
    return choice;
}

std::shared_ptr<CarRecordSave> ZoneRace::FindLeagueReplay(GamePlayer& profile) const {
    const float rangeFrom = LeagueReplayRangeFrom(profile.LastResults, Game::ReplayDifficutlyControl);
    // Stays at the origin when the zone has no props or no start object.
    engine::Vec3 start{0.0f};
    if (const ZoneTrackProps* props = Props.Get())
        if (const engine::Object* trackStart = props->TrackStart.Get()) start = trackStart->WorldPosition();
    return CarRecordSave::LoadLocal(int32_t(profile.League()), profile.Race(), rangeFrom, 1.0f, start);
}

// Returns false before side, card and looks are touched, so that SwapOpponentCar can hand the same
// car to the computer.
bool ZoneRace::SetUpReplayOpponent(Car& car, CarRecordSave& replay) {
    GamePlayer* profile = Game::gamePlayer.get();
    const bool slowedDown = DifficultyControl && LoadingUI::Mode == Mode::NORMAL && profile;
    CarRecorder& playback = AddRecorder(car);
    playback.car = opponentCar;
    if (!playback.SetRecord(replay, slowedDown ? profile->DifficultyConrol() : 0.0f)) {
        // Destroys only the recorder component; the car itself stays for the computer to drive.
        engine::World::Current().Destroy(playback);
        return false;
    }
    car.recorder = engine::Ref<CarRecorder>(&playback);
    if (RaceRecordingUI::ShouldInitOpponentRecorder()) {
        CarRecorder& asPlayed = AddRecorder(car);
        asPlayed.recordCar = opponentCar;
        asPlayed.Invalid = false;
        asPlayed.IsForDebug = true;
        car.opponentRecorder = engine::Ref<CarRecorder>(&asPlayed);
    }
    // Folds the recorded side into the two sides of the road: 1 and 3 both become 1, while 0 and
    // negative values become 0.
    car.side = replay.side > 0 ? 1 : 0;
    for (const engine::Ref<Track>& track : Tracks)
        if (Track* alive = track.Get()) alive->UploadInfo = replay.uploadInfo;
    car.Assign(NewCard(replay.car, replay.carLevel));
    car.SetAdditionalData(replay.uad ? *replay.uad : UserAdditionalData());
    return true;
}

// In the tutorial the card handed in is ignored and car, level and looks come from
// TutorialSettings. Elsewhere a null card leaves the car without an assignment.
void ZoneRace::SetUpComputerOpponent(Car& car, const std::shared_ptr<Card>& card) {
    if (Game::localization) car.playerName = Game::localization->Get(schema::Localization::OFFLINEPLAYERNAME);
    if (LoadingUI::Mode == Mode::TUTORIAL) {
        if (const TutorialSettings* tutorial = GetObject().GetComponent<TutorialSettings>()) {
            car.Assign(NewCard(tutorial->OpponentCar, tutorial->OpponentCarLevel));
            car.SetAdditionalData(tutorial->OpponentUAD);
        }
        // The tutorial binds its plate here because SwapOpponentCar binds one only in league
        // races.
        if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) {
            const std::string name =
                Game::localization ? Game::localization->Get(schema::Localization::TUTORIALOPPONENT) : car.playerName;
            StartRoutine(hud->BindPlate(true, name, std::string()));
        }
    } else {
        if (card) car.Assign(card);
        GamePlayer* profile = Game::gamePlayer.get();
        if (profile && profile->RaceCollection && !Game::isDebugBuild()) {
            // The loss written before the race costs nothing against the computer.
            IsAgainstOfflineJoe = true;
            profile->RaceCollection->Trophies = 0;
        }
    }
    car.AI = true;
    car.side = 1;
}

// Finds the recorded run to race in a duel, daily or map challenge. Null means that the challenge
// has no stored opponent to offer, as does any other mode or a missing profile.
std::shared_ptr<CarRecordSave> ZoneRace::LoadChallengeReplay() const {
    GamePlayer* profile = Game::gamePlayer.get();
    if (!profile || LoadingUI::Mode != Mode::CHALLENGE) return nullptr;
    switch (LoadingUI::SubMode) {
    case Submode::VSCHALLENGE: {
        const int32_t index = ChallengePageUI::CurrentViewID;
        if (index < 0 || size_t(index) >= profile->CurrentChallenge.size() || !profile->CurrentChallenge[index]) {
            engine::Log::Warning("race", "No duel at {}: raced without an opponent", index);
            return nullptr;
        }
        ChallengeData& duel = *profile->CurrentChallenge[size_t(index)];
        std::shared_ptr<ChallengeDuelData> own = duel.MyDuelData();
        if (!own) {
            engine::Log::Warning("race", "No own entry in duel {}: raced without an opponent", duel.ID);
            return nullptr;
        }
        // The opponent's run lies on the other side of the duel in the same slot: a player on the
        // left in slot 2 races the right side's slot 2.
        const int32_t otherSide =
            own->Side == ChallengeData::LeftSide ? ChallengeData::RightSide : ChallengeData::LeftSide;
        return CarRecordSave::LoadLocalChallenge(duel.ID, otherSide, own->Slot);
    }
    case Submode::DAILYCHALLENGE: {
        const std::shared_ptr<DailyChallengeConfig>& daily = Game::settings().DailyChallenge;
        if (profile->CurrentDailyChallenges.empty() || !profile->CurrentDailyChallenges.front() || !daily) {
            engine::Log::Warning("race", "No daily challenge: raced without an opponent");
            return nullptr;
        }
        // The key is the configured name followed directly by the number of the first current
        // challenge, so a name "Cup" with ID 7 gives "Cup7".
        const std::string id = daily->Name + std::to_string(profile->CurrentDailyChallenges.front()->ID);
        return CarRecordSave::LoadLocalChallenge(id, ChallengeData::LeftSide, 0);
    }
    case Submode::MAPCHALLENGE: {
        // The holder's run of the node, kept from the last state reply; a neutral node is raced alone.
        if (profile->CurrentMapChallenges.empty() || !profile->CurrentMapChallenges.front()) return nullptr;
        const MapChallenge& map = *profile->CurrentMapChallenges.front();
        if (!map.info) return nullptr;
        return CarRecordSave::LoadLocalChallenge(map.info->ID, 3, map.MyRace);
    }
    default:
        return nullptr;
    }
}

engine::Routine ZoneRace::ProcessRaceReplay() {
    engine::Ref<RaceRecordingUI> viewer = ui::Singleton<RaceRecordingUI>::Instance();
    if (!viewer) co_return;
    // The viewer is tested again on each pass because it may be destroyed while the routine waits.
    while (viewer && !viewer->Ready)
        co_await engine::NextFrame{};
    if (viewer) viewer->GetObject().SetActive(false);
    co_await engine::NextFrame{};
}
