/*
 * Starts the game and holds shared state such as the settings, texts, balance table and art sets.
 * `OnCreate` runs the start-up mostly as named steps; `Step` logs a failure and goes on, so later
 * code must allow for a field that stayed null. Each hub chooses the pipeline and fetches remote
 * settings, while the social SDK, store and data loading are left to the first hub. The shared
 * state is static and so does not end with a hub object. Attribution and the bridge's language are
 * handled by routines, which can wait for later frames without holding up the start.
 */
#include "core/Game.h"

#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "net/CloudKit.h"
#include "render/GroundBounceLight.h"
#include "render/RenderPipeline.h"
#include "shop/StoreProduct.h"
#include "ui/ColorSet.h"
#include "ui/SpriteSet.h"

#include <algorithm>
#include <cctype>

// An art field left unset makes `LoadArtSets` fall back to a named resource; an unset
// `LowEndPipeline` leaves the pipeline as it is.
COMPONENT(Game, BASE(ui::MPBehaviour<>),
          FIELDS(SpawnAtCreate, OPTIONAL(LowEndPipeline), OPTIONAL(CardArt), OPTIONAL(PackArt), OPTIONAL(CurrencyArt),
                 OPTIONAL(LeagueArt), OPTIONAL(ZoneArt), OPTIONAL(CardTypeArt), OPTIONAL(RarityBGs),
                 OPTIONAL(RarityPopupBGs), OPTIONAL(RarityDecorations), OPTIONAL(PartBGs), OPTIONAL(PartMods),
                 OPTIONAL(RarityColors), OPTIONAL(ChestWideGlows), OPTIONAL(TireSmokes), OPTIONAL(LeagueGradients),
                 OPTIONAL(Emojis), OPTIONAL(SeasonArt), OPTIONAL(SeasonGlow)));

namespace {

/// The prepared settings copy; rebuilt on the first read after `Game::ResetSettings`.
std::shared_ptr<GameSettings> preparedSettings;

constexpr const char* HubObjectName = "Game";

constexpr const char* LogCategory = "game";
/// The highest system API level on which the social SDK does not run.
constexpr int MinimumSocialApiLevel = 23;

// Null when there is no world yet or no host is installed in it, so each caller tests the result
// before use.
host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

/// The editor's art set when it is set, otherwise the named resource (none when that does not exist either).
template <class Set, class Loader>
std::shared_ptr<const Set> ArtSet(const engine::Asset<Set>& editorField, const std::string& resource, Loader load) {
    if (editorField) return editorField.Shared();
    return load(resource);
}

} // namespace

// While this is false, a first hub loads the game data; once true, `OnCreate` skips that load.
bool Game::Ready = false;
std::shared_ptr<schema::Localization> Game::localization;
std::shared_ptr<schema::MetaGame> Game::metaGame;
std::shared_ptr<GamePlayer> Game::gamePlayer;
std::shared_ptr<LowImportantData> Game::lowImportantData;
std::shared_ptr<const LeagueProgress> Game::leagueProgress;
std::shared_ptr<const ColorSet> Game::rarityColors, Game::chestWideGlows;
std::shared_ptr<const SpriteSet> Game::cardArt, Game::packArt, Game::currencyArt, Game::leagueArt, Game::cardTypeArt,
    Game::rarityBGs, Game::rarityPopupBGs, Game::zoneArt, Game::rarityDecorations, Game::tireSmokes, Game::seasonArt,
    Game::seasonGlow, Game::leagueGradients, Game::partBGs, Game::partMods;
std::vector<std::shared_ptr<const SpriteSet>> Game::emojis;
std::string Game::APNToken;
// GB is in the list, so a British player is treated like one in the EU.
const std::vector<std::string> Game::EUCodes = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI",
                                                "FR", "GB", "GR", "HR", "HU", "IE", "IT", "LT", "LU", "LV",
                                                "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};
float Game::TempABGroup = 0;
std::vector<std::string> Game::ProcessedClipboards;

// ---- Settings and device ----

const GameSettings& Game::settings() {
    // The reference belongs to the prepared copy: don't keep it across `SetSettings` or
    // `ResetSettings`, which may free that copy.
    if (!preparedSettings) preparedSettings = GameSettings::Prepare();
    return *preparedSettings;
}

void Game::SetSettings(std::shared_ptr<GameSettings> replacement) {
    // Passing null works like `ResetSettings`: the next read prepares a fresh copy.
    preparedSettings = std::move(replacement);
}

void Game::ResetSettings() {
    preparedSettings.reset();
}

bool Game::isDebugBuild() {
    return host::Platform::IsDebugBuild();
}

bool Game::IsLowEnd() {
    const host::Host* phone = TheHost();
    return phone && phone->Device.IsLowEnd();
}

bool Game::IsEUCountry() {
    const std::string country = CloudKit::GetLocaleCountry();
    // The match is exact, so only upper-case two-letter codes are found; an empty or unlisted
    // country counts as outside the EU.
    return std::find(EUCodes.begin(), EUCodes.end(), country) != EUCodes.end();
}

bool Game::IsIpad() {
    const host::Host* phone = TheHost();
    if (!phone) return false;
    std::string model = phone->Device.Model();
    // Lower case lets "iPad" match the search below. The lambda takes an unsigned char because
    // `tolower` is undefined for negative values other than EOF.
    std::transform(model.begin(), model.end(), model.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return model.find("ipad") != std::string::npos;
}

bool Game::HasNotifications() {
    return CloudKit::AndroidNotificationsEnabled();
}

// ---- Binding to the profile ----

void Game::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    // Unbinding stops here: nothing is saved and the volumes keep their last values.
    if (!conf) return;
    neighbours::SaveProfile(*conf, false);
    if (engine::AudioSystem* audio = engine::World::Current().Get<engine::AudioSystem>()) {
        audio->SetMasterVolume(neighbours::SoundOn(*conf) ? 1.0f : 0.0f);
        audio->Music().SetMasterVolume(neighbours::MusicOn(*conf) ? 1.0f : 0.0f);
    }
}

// ---- Creation ----

void Game::OnCreate() {
    // Asked before the base class's `OnCreate`, so the answer concerns a hub that was there before
    // this one was set up.
    const bool firstHub = !ui::Singleton<Game>::Instance().IsSet();
    ui::MPBehaviour<GamePlayer>::OnCreate();

    Step("render pipeline", [this] { ChoosePipeline(); });
    Step("remote settings", [this] { FetchRemoteSettings(); });
    if (firstHub) {
        TempABGroup = engine::Random::Range(0.0f, 1.0f);
        engine::Log::Info(LogCategory, "Game Version: {}", CloudKit::GetVersionDescription());
        engine::Log::Info(LogCategory, "Graphic Device: {}", engine::RenderWorld::Current() ? "OpenGLES3" : "Null");
        Step("social SDK", [this] { StartSocialSdk(); });
        GetObject().Name = HubObjectName;
        GroundBounceLight::CleanUp();
        if (CloudKit* bridge = CloudKit::Instance().Get()) bridge->GetPointScreenSize();
        Step("statistics", [] { lowImportantData = neighbours::LoadStatistics(); });
        // From here a release build logs errors alone, so the version and device lines must come
        // earlier. Failed steps still show, since `Step` logs them as errors.
        if (!isDebugBuild()) engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        if (!Ready) LoadGameData();
        Step("store", [] { StoreProduct::OpenStore(); });
        Step("word filter", [] { LoadWordFilter(); });
        // Also for a hub made after the meta screen started: the values of an earlier run apply at once.
        Step("cached remote settings", [] { RemoteSettingsUpdated(ConfigOrigin::Cached); });
    }
}

// The step runs before this returns, so a lambda may capture locals by reference, as
// `SpawnServices` does. Only exceptions derived from `std::exception` are held back, and work a
// step hands to a later callback is not covered.
void Game::Step(const char* name, const std::function<void()>& step) {
    // One failing step must not keep the game from starting: the others still run.
    try {
        step();
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "start-up step \"{}\" failed: {}", name, error.what());
    }
}

void Game::ChoosePipeline() {
    // Both are needed, a weak device and a pipeline set for it; otherwise the current one stays in
    // use.
    if (IsLowEnd() && LowEndPipeline) {
        LowEndPipeline->Apply();
        engine::Log::Info(LogCategory, "Low End Pipeline used");
    }
    engine::Log::Info(LogCategory, "Current Pipeline: {}", RenderPipeline::InUseName());
}

// The order matters: the language is applied to the loaded texts, so "texts" must precede
// "language". Services are spawned before either, and on a first load code that runs during the
// spawn finds the texts, balance table and art still null.
void Game::LoadGameData() {
    Step("notifications", [] {
        if (host::Host* phone = TheHost()) {
            phone->Notifications.CancelAll();
            phone->Notifications.CancelDisplayed();
        }
    });
    Step("animation chains", [] { neighbours::PrepareAnimationChains(); });
    SpawnServices();
    // If loading throws, the assignment never happens and `localization` keeps its former value,
    // null on a first load; `ChooseLanguage` tests for that.
    Step("texts", [] { localization = neighbours::LoadTexts(); });
    Step("balance table", [] { metaGame = neighbours::LoadBalanceTable(); });
    Step("language", [] { ChooseLanguage(); });
    Step("art sets", [this] { LoadArtSets(); });
    Step("profile data", [] { neighbours::FillProfileGameData(); });
    StartRoutine(StartAttribution());
}

void Game::SpawnServices() {
    engine::Templates* templates = engine::World::Current().Get<engine::Templates>();
    if (!templates) return;
    // Every service is a step of its own, so one template that fails to spawn does not hold back
    // those after it.
    for (const std::string& service : SpawnAtCreate)
        Step(service.c_str(), [&] { templates->Spawn(service); });
}

void Game::ChooseLanguage() {
    // The profile's choice wins over the edition, and the edition over the phone. With `CNVersion`
    // set on a German phone the game is Chinese, unless the profile names another language.
    schema::Localization::Lang language =
        settings().CNVersion ? schema::Localization::Chinese : neighbours::SystemLanguage();
    if (gamePlayer)
        if (std::optional<schema::Localization::Lang> chosen = neighbours::ProfileLanguage(*gamePlayer))
            language = *chosen;
    if (localization) neighbours::SetCurrentLanguage(*localization, language);
    // Must follow the language change above, so that the text is fetched after the player's
    // language has been set.
    CloudKit::SetProcessingLocalization(neighbours::Text("CHALLENGEPROCESSING"));
}

void Game::LoadArtSets() {
    auto sprites = [](const std::string& name) { return neighbours::LoadSpriteSet(name); };
    auto colours = [](const std::string& name) { return neighbours::LoadColorSet(name); };
    cardArt = ArtSet(CardArt, "Cards", sprites);
    rarityColors = ArtSet(RarityColors, "RarityPalette", colours);
    chestWideGlows = ArtSet(ChestWideGlows, "ChestWideGlowPalette", colours);
    packArt = ArtSet(PackArt, "Packs", sprites);
    currencyArt = ArtSet(CurrencyArt, "Currencies", sprites);
    leagueArt = ArtSet(LeagueArt, "Leagues", sprites);
    cardTypeArt = ArtSet(CardTypeArt, "CardTypes", sprites);
    rarityBGs = ArtSet(RarityBGs, "RarityBGs", sprites);
    rarityPopupBGs = ArtSet(RarityPopupBGs, "RarityPopupBGs", sprites);
    zoneArt = ArtSet(ZoneArt, "Zones", sprites);
    leagueProgress = neighbours::LoadLeagueProgress();
    rarityDecorations = ArtSet(RarityDecorations, "RarityDecorations", sprites);
    seasonArt = ArtSet(SeasonArt, "SeasonArt", sprites);
    seasonGlow = ArtSet(SeasonGlow, "SeasonGlow", sprites);
    leagueGradients = ArtSet(LeagueGradients, "LeagueGradients", sprites);
    partBGs = ArtSet(PartBGs, "PartBGs", sprites);
    partMods = ArtSet(PartMods, "PartMods", sprites);
    // Emptied first, or a second load would append the same sets again.
    emojis.clear();
    // One entry in the field replaces the whole named list; the two are never mixed. Either way
    // the sets keep the order of their source.
    if (!Emojis.empty()) {
        for (const engine::Asset<SpriteSet>& set : Emojis)
            emojis.push_back(set.Shared());
    } else {
        for (const std::string& name : neighbours::EmojiNames())
            emojis.push_back(neighbours::LoadSpriteSet("Emoji/" + name));
    }
    tireSmokes = ArtSet(TireSmokes, "TireSmokes", sprites);
}

namespace {

/// The social SDK reports the app's start, except where the player's consent rules or a test install forbid it.
void ActivateSocialSdk() {
    if (Game::settings().CNVersion) return;
    // Both must hold: the flag alone does not stop reporting outside the sandbox.
    if (Game::SkipReportingTFIAPs && CloudKit::IsSandbox()) return;
    // `StartSocialSdk` has no such test, so for an EU player the SDK may still be initialised;
    // only automatic logging and the activation are left out here.
    if (Game::IsEUCountry()) return;
    host::Host* phone = TheHost();
    if (!phone) return;
    phone->AppEvents.SetAutoLogging(true);
    phone->AppEvents.ActivateApp();
}

} // namespace

void Game::StartSocialSdk() {
    if (settings().CNVersion) return;
    if (host::Platform::IsAndroid()) {
        // Older systems lack what the SDK needs; a phone that reports no level is taken as new enough.
        const int apiLevel = CloudKit::GetAndroidAPILevel();
        // Level 23 stops here, while 24 goes on, and so does 0, the unknown level.
        if (apiLevel != 0 && apiLevel <= MinimumSocialApiLevel) return;
    }
    host::Host* phone = TheHost();
    if (!phone) return;
    // An SDK that is already running is activated directly; otherwise activation waits for
    // `InitCallback`. Both ways end in `ActivateSocialSdk`, so its consent rules apply to each.
    if (phone->AppEvents.IsInitialized()) {
        ActivateSocialSdk();
        return;
    }
    // The callback is static and uses no hub, so it does not matter whether this one still exists
    // when the answer comes.
    phone->AppEvents.Initialize(&Game::InitCallback);
}

void Game::InitCallback(bool initialized) {
    if (initialized)
        ActivateSocialSdk();
    else
        engine::Log::Warning(LogCategory, "Failed to initialize the social SDK");
}

engine::Routine Game::StartAttribution() {
    // Waiting a frame lets the rest of `OnCreate` finish first. The host is looked up after the
    // wait, so the pointer is fresh.
    co_await engine::NextFrame();
    host::Host* phone = TheHost();
    if (!phone) co_return;
    const bool debug = isDebugBuild();
    phone->Attribution.Start({settings().Attribution(), debug, true, debug});
    engine::Log::Info(LogCategory, "Attribution started");
}

void Game::OnFirstFrame() {
    StartRoutine(WaitForBridgeLanguage());
}

engine::Routine Game::WaitForBridgeLanguage() {
    while (true) {
        // The bridge may appear later than the hub, so it is looked for once a frame. When found,
        // it is told once and the routine ends; until then the routine keeps waiting, with no
        // limit.
        if (CloudKit* bridge = CloudKit::Instance().Get()) {
            bridge->SetSystemLanguage();
            co_return;
        }
        co_await engine::NextFrame();
    }
}
