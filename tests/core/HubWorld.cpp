/*
 * Assembles a game world around a held clock, a data folder and the phone host, and clears the
 * static hub state on both construction and destruction. That state belongs to the process, not to
 * a world, so creating or destroying a second world also clears it for the first. Remote settings,
 * scenes and the hub are added on request, and time moves on through frames of fixed length.
 */
#include "HubWorld.h"

#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/RenderWorld.h"

#include "core/ForceSingleInstance.h"
#include "core/GameSettings.h"
#include "engine/assets/Scenes.h"
#include "engine/base/Date.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileGameData.h"

#include <fstream>
#include <limits>
#include <sstream>

namespace testsupport {
namespace {

// 3600 seconds put local time an hour ahead, so the clock's noon UTC reads as 13:00 locally.
constexpr int64_t ZoneOffsetSeconds = 3600;

void ResetHubState() {
    Game::Ready = false;
    Game::gamePlayer.reset();
    GamePlayer::gameData = ProfileGameData();
    Game::lowImportantData.reset();
    Game::localization.reset();
    Game::metaGame.reset();
    Game::leagueProgress.reset();
    for (auto* set :
         {&Game::cardArt, &Game::packArt, &Game::currencyArt, &Game::leagueArt, &Game::cardTypeArt, &Game::rarityBGs,
          &Game::rarityPopupBGs, &Game::zoneArt, &Game::rarityDecorations, &Game::tireSmokes, &Game::seasonArt,
          &Game::seasonGlow, &Game::leagueGradients, &Game::partBGs, &Game::partMods})
        set->reset();
    Game::rarityColors.reset();
    Game::chestWideGlows.reset();
    Game::emojis.clear();
    Game::ServerTimeCorrection = 0;
    Game::ServerTimeSkip = false;
    Game::ResetSettings();
    Game::MainCameraChangables.clear();
    Game::LoadingMainCamera = {};
    Game::_mainCamera = {};
    Game::_mainCameraFrame = -1;
    Game::indepedentRandomStateInited = false;
    CloudKit::status = CloudKit::Status::UNKNOWN;
    CloudKit::TriedToLoadProfile = false;
    CloudKit::HasSystemPopup = false;
    CloudKit::ProcessingSave = false;
    CloudKit::indicator = CloudKit::Indicator::Off;
    // lowest() is the most negative float, so the last check lies far in the past; min() would be
    // a tiny positive number instead.
    CloudKit::lowPowerLastTimeCheck = std::numeric_limits<float>::lowest();
    CloudKit::versionDescription.clear();
    CloudKit::schemaUrl.clear();
    CloudKit::clipboard.clear();
    AdsManager::pausedRendering = false;
    AdsManager::ShowingVideo = false;
    GameNetwork::SkipTimeCorrection = false;
    ForceSingleInstance::InstanceMap.clear();
}

host::HostOptions PhoneOptions(const HubWorld::Options& options) {
    host::HostOptions phone{options.Locale, options.Account};
    phone.CloudFolder = options.Cloud;
    return phone;
}

} // namespace

// Members initialise in the order the header declares them: Scratch must exist before Folder asks
// for its path, and World before the services put into it. Assets, Templates and Stored are
// references to objects that World holds.
HubWorld::HubWorld(const Options& options)
    : Folder(engine::DataFolder::Open(options.Data.empty() ? Scratch.Path() : options.Data)),
      Clock(engine::Date(2026, 3, 1, 12, 0, 0).Ticks(), ZoneOffsetSeconds),
      Assets(World.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}))),
      Templates(World.Set(std::make_shared<engine::Templates>(World, Assets))),
      Stored(World.Set(std::make_shared<engine::KeyValueStore>(Folder))),
      Phone((engine::WallClock::SetCurrent(&Clock), host::Host::Install(World, Folder, PhoneOptions(options)))) {
    World.Set(std::make_shared<engine::DataFolder>(Folder));
    ResetHubState();
}

// This body runs before any member is destroyed, so the static pointers let go of their objects
// while the world still exists, and the clock pointer is cleared before Clock itself goes.
HubWorld::~HubWorld() {
    ResetHubState();
    engine::WallClock::SetCurrent(nullptr);
}

// Fetch gets an empty callback, so the last line applies the result by hand once Pump has run.
// This works without a spawned hub.
void HubWorld::ApplyRemoteSettings(const std::string& document) {
    Folder.Replace("remote-settings.json", document);
    Phone.RemoteSettings.Fetch({});
    Phone.Pump();
    Game::RemoteSettingsUpdated(Game::ConfigOrigin::Remote);
}

void HubWorld::Frames(int count) {
    for (int frame = 0; frame < count; ++frame)
        World.Frame(1.0f / 60.0f);
}

// The renderer goes in before the scene loads, because cameras register only when there is one.
void HubWorld::LoadScene(const std::string& name, int frames) {
    engine::RenderWorld::Install(World, engine::graphicstest::SharedGraphicsPointer());
    World.Set(std::make_shared<engine::Scenes>(World, Assets, Templates)).Load(name);
    Frames(frames);
}

Game& HubWorld::SpawnHub() {
    engine::Object* hub = Templates.Spawn("Game");
    Frames(1);
    return *hub->GetComponent<Game>();
}

// Matches a case-sensitive substring, so an empty fragment returns every line. If the log cannot
// be opened, the loop does not run and the result is empty.
std::vector<std::string> HubWorld::AnalyticsLines(const std::string& fragment) const {
    std::vector<std::string> found;
    std::ifstream log(Scratch.Path() / "analytics.log");
    std::string line;
    while (std::getline(log, line))
        if (line.find(fragment) != std::string::npos) found.push_back(line);
    return found;
}

} // namespace testsupport
