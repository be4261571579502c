/*
 * Passes the hub's requests on to the profile, the statistics, the assets and the screens, with
 * the static members of Game as shared state. Where the balance table, the texts or the current
 * world is absent, the functions that check for it do nothing or answer with null, no value or the
 * key's name. The loaders only return what they read, and the caller stores it. That makes order
 * matter: FillProfileGameData reads Game::metaGame, Game::leagueProgress and the texts, so these
 * have to be stored before it runs.
 */
#include "core/GameNeighbours.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "model/Card.h"
#include "model/ChallengeConfig.h"
#include "model/LeagueProgress.h"
#include "model/MetaGame.h"
#include "model/SeasonData.h"
#include "model/SkinData.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "profile/ProfileGameData.h"
#include "race/ZoneRace.h"
#include "raceui/CoreCarSelectionUI.h"
#include "raceui/CoreDrivingUI.h"
#include "ui/ColorSet.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/UIAnim.h"

namespace neighbours {
namespace {

/// Where the art sets live among the assets: "settings/art/Cards" is the set named "Cards".
const std::string ArtSetFolder = "settings/art/";

/// The player's car has crossed the line: the race result flow goes on after a pause. The race's finish line brings
/// `ZoneRace::PlayerCarFinished`; until then a race under way counts as unfinished.
template <class Selection>
bool PlayerCarFinished(const Selection& selection) {
    // The check depends on the template parameter, so with a ZoneRace that has no such method this
    // branch is dropped instead of failing to compile. In a plain function it would be an error. A
    // null zoneRace counts as not finished.
    if constexpr (requires { selection.zoneRace->PlayerCarFinished(); })
        return selection.zoneRace && selection.zoneRace->PlayerCarFinished();
    else
        return false;
}

} // namespace

void SaveProfile(GamePlayer& player, bool forceCloud) {
    player.Save(forceCloud);
}
bool SoundOn(const GamePlayer& player) {
    return player.SoundOn;
}
bool MusicOn(const GamePlayer& player) {
    return player.MusicOn;
}
std::optional<schema::Localization::Lang> ProfileLanguage(const GamePlayer& player) {
    return player.Language;
}
std::vector<std::shared_ptr<Card>> OwnedCards(const GamePlayer& player) {
    return player.OwnedCards;
}
// Worked out from the trophies through the static GamePlayer::gameData, which FillProfileGameData
// replaces, so that has to run first.
int32_t League(GamePlayer& player) {
    return int32_t(GamePlayer::gameData.LeagueOf(player.Trophies));
}
int32_t RaceInLeague(GamePlayer& player) {
    return player.Race();
}
std::optional<int64_t> HighestNow(const GamePlayer& player) {
    return player.HighestNow;
}
bool ShownIAPNotice(const GamePlayer& player) {
    return player.ShownIAPNotice;
}
void MarkIAPNoticeShown(GamePlayer& player) {
    player.ShownIAPNotice = true;
}
void RescheduleNotifications(GamePlayer& player) {
    player.ReScheduleNotifications();
}
// Builds the data in a local and moves it into place at the end, so without a balance table the
// previous data stays untouched. The ladder may still be null here and is passed on as a null
// pointer. If the texts are not loaded, the default player name becomes the literal key
// "DEFAULTPLAYERNAME".
void FillProfileGameData() {
    if (!Game::metaGame) return;
    ProfileGameData data = ProfileGameData::From(*Game::metaGame, Game::leagueProgress.get());
    data.DefaultPlayerName = Text("DEFAULTPLAYERNAME");
    data.TutorialCollectedCoins = LoadingUI::TutorialCollectedCoins;
    // Without the kinds every loaded profile would count its joined challenges as unknown and drop them.
    for (const std::shared_ptr<ChallengeConfig>& kind : Game::settings().Challenges)
        if (kind) data.ChallengeNames.push_back(kind->Name);
    GamePlayer::gameData = std::move(data);
}
bool HasSavedProfile() {
    return GamePlayer::HasSave();
}
schema::Localization::Lang SystemLanguage() {
    return GamePlayer::GetSystemLanguage();
}

// Resuming from the background calls this for each owned card, so a repair that ran out meanwhile
// is settled then. Without a balance table the card is left as it is.
void CheckDurability(Card& card) {
    if (Game::metaGame) card.CheckDurability(*Game::metaGame, GamePlayer::Now(true));
}
// Zero and negative times become no value: 90.5 seconds left gives 90.5, while 0 or -3 gives none.
// A missing balance table also gives none, so an empty answer does not prove that the card is
// whole.
std::optional<float> RepairSecondsLeft(const Card& card) {
    if (!Game::metaGame) return std::nullopt;
    const double left = card.RepairSecondsLeft(*Game::metaGame, GamePlayer::Now(true));
    if (left <= 0) return std::nullopt;
    return float(left);
}

std::shared_ptr<LowImportantData> LoadStatistics() {
    // The statistics live in the stored settings; a world without them (a tool, a test of screens) has none.
    engine::World* world = engine::World::TryCurrent();
    if (!world || !world->Get<engine::KeyValueStore>()) return nullptr;
    return LowImportantData::Load();
}
void SaveStatistics(LowImportantData& statistics) {
    statistics.Save();
}
// Saved at once, so that the stored statistics do not keep the old count.
void ResetChestsOpenSinceLastCloudSave(LowImportantData& statistics) {
    statistics.ChestsOpenSinceLastCloudSave = 0;
    statistics.Save();
}
// The values are matched to ProgressionTotals by position. Its fields all have the same type, so
// swapping two entries here or there would still compile and report the wrong totals.
ProgressionTotals Totals(const LowImportantData& statistics) {
    return {statistics.TotalRaceWins,     statistics.TotalRaceLosses,    statistics.TotalCoinsOnUpgrade,
            statistics.TotalCoinsOnCards, statistics.TotalGemsOnSpeedUp, statistics.TotalGemsOnRepair,
            statistics.TotalGemsOnCoins,  statistics.TotalGemsOnChests};
}

// Game::ReloadSensitiveData unloads the text resource before calling this, so that the table is
// read anew, and stores the result in Game::metaGame even when it is null. Users of that pointer
// therefore have to check it.
std::shared_ptr<schema::MetaGame> LoadBalanceTable() {
    // A world without the table (a tool, a test of screens) has none; a damaged one still stops with its line.
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    if (!assets || !assets->Exists(schema::MetaGame::ResourceName, ".json")) return nullptr;
    // The setting chooses both currency factors together: LHelp's two constants when it is on, 1.0
    // for each when it is off. They are passed into the load, so the caller receives a table that
    // needs no further scaling.
    const bool regional = Game::settings().CNVersion;
    const schema::MetaGame::CurrencyScale scale{regional ? double(LHelp::SCScaleUp) : 1.0,
                                                regional ? double(LHelp::HCScaleUp) : 1.0};
    std::shared_ptr<schema::MetaGame> table = schema::MetaGame::LoadServerOrDefaultValues(*assets, scale);
    table->ApplyTimeDebugs(Game::isDebugBuild());
    return table;
}
void NotifyShopChanged(schema::MetaGame& table) {
    if (table._Shop) ui::MPBehaviour<>::NotifyChange(table._Shop);
}
std::shared_ptr<schema::Localization> LoadTexts() {
    return schema::Localization::LoadServerOrDefaultValues();
}
void SetCurrentLanguage(schema::Localization& texts, schema::Localization::Lang language) {
    texts.currentLanguage = language;
    // A language out of range (a damaged or newer profile's) reads as the settings' default.
    texts.defaultLanguage = Game::settings().DefaultLanguange;
}
std::string Text(std::string_view keyName) {
    return Game::localization ? Game::localization->Get(keyName) : std::string(keyName);
}

std::shared_ptr<const SpriteSet> LoadSpriteSet(const std::string& resource) {
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    return assets ? assets->Load<SpriteSet>(ArtSetFolder + resource) : nullptr;
}
std::shared_ptr<const ColorSet> LoadColorSet(const std::string& resource) {
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    return assets ? assets->Load<ColorSet>(ArtSetFolder + resource) : nullptr;
}
std::shared_ptr<const LeagueProgress> LoadLeagueProgress() {
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    return assets ? assets->Load<LeagueProgress>(LeagueProgress::ResourceName) : nullptr;
}
// Null entries are skipped, so positions can shift: settings holding A, null, B give A, B, with B
// at index 1 instead of 2. Do not use an index from this list in the settings.
std::vector<std::string> EmojiNames() {
    std::vector<std::string> names;
    for (const std::shared_ptr<EmojiData>& emoji : Game::settings().emojis)
        if (emoji) names.push_back(emoji->EmojiName);
    return names;
}

void PrepareAnimationChains() {
    UIAnim::Init();
}
void StopAllAnimationChains() {
    UIAnim::StopAll();
}
bool ShowingPopup() {
    return PopupSystem::ShowingPopup();
}
bool InTutorialMode() {
    return LoadingUI::Mode == LoadingUI::GameMode::TUTORIAL;
}
bool InChallengeMode() {
    return LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE;
}
// A HUD that is loaded but hidden, itself or through a parent, does not count as racing. Resuming
// uses this answer to hold back the cloud save check.
bool IsRacing() {
    const CoreDrivingUI* hud = CoreDrivingUI::Instance();
    return hud && hud->GetObject().ActiveInHierarchy() && hud->IsReadyToStartRace();
}
// If there is no car selection screen, the lambda does not run and the answer stays false. With a
// screen that is Ready, the answer is true until PlayerCarFinished reports the finish. Resuming
// asks this before it interrupts a race.
bool IsInRace() {
    bool inRace = false;
    ui::Singleton<CoreCarSelectionUI>::DoIfNotNull(
        [&](CoreCarSelectionUI& selection) { inRace = selection.Ready && !PlayerCarFinished(selection); });
    return inRace;
}
// Zone1 is passed whichever zone was being raced. After an interrupted race this comes last, once
// the time scale is back at 1 and the animation chains are stopped.
void LoadMetaScene() {
    LoadingUI::LoadLevel(LoadingUI::MetaScene, schema::MetaGame::Zone1);
}
void UpdateSeasonInfo() {
    SeasonData::UpdateSeasonInfo();
}

} // namespace neighbours
