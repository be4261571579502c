#pragma once

#include "engine/storage/DataFolder.h"
#include "host/Account.h"
#include "host/Adverts.h"
#include "host/Analytics.h"
#include "host/Device.h"
#include "host/Links.h"
#include "host/LoadingPage.h"
#include "host/MainThreadQueue.h"
#include "host/MarketingSdks.h"
#include "host/Notifications.h"
#include "host/PushRelay.h"
#include "host/RemoteSettings.h"
#include "host/SavedGames.h"
#include "host/SdlClipboard.h"
#include "host/SystemDialog.h"
#include "host/WallClock.h"
#include "host/WordFilter.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace host {

/// Command-line choices that reach the stand-ins.
struct HostOptions {
    std::string Locale;     ///< language_COUNTRY, as "de_DE"; empty takes the environment's.
    std::string Account;    ///< Local account name; empty keeps the one made up on the first run.
    std::string LaunchLink; ///< The link the game is opened with; empty for none.
    WallClock Clock = SystemWallClock();
    /// The accounts' cloud saved games; empty keeps them in the data folder's "cloud" folder.
    std::filesystem::path CloudFolder;
    bool SignInFails = false; ///< Every sign-in is refused.
    bool SavesFail = false;   ///< Every saved-game call fails.
    bool AdsNoFill = false;   ///< No advert is on offer.
    bool LowPower = false;    ///< The phone saves power.
    int MemoryMb = 0;         ///< The phone's memory; 0 for this machine's.
};

/// Everything the phone and its vendors supply, as desktop stand-ins on one data folder. The World calls Pump once a
/// frame, which hands every result that arrived since back to the game. The services are reached through their
/// interfaces by the game and through the local types by the interface that draws them and by tests.
class Host {
public:
    Host(const engine::DataFolder& folder, HostOptions options);
    /// Makes a host the world's service: the world pumps it at the end of every frame, and adverts pause and resume
    /// the world.
    static Host& Install(engine::World& world, const engine::DataFolder& folder, HostOptions options);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// Hands back the results that arrived since the last pump, on the calling (main) thread, and moves the push
    /// relay on.
    void Pump();
    /// Who hears the game going to the background and back (adverts do that); the World routes it to the pause hooks.
    void SetAppPauseHandler(std::function<void(bool paused)> handler) { appPause = std::move(handler); }

    MainThreadQueue Queue;
    /// The phone's account and its cloud: the made-up account id and the saved games, kept apart from the data
    /// folder as a phone keeps them apart from the app's storage.
    engine::DataFolder Cloud;
    /// The phone's temporary cache: files the game can make again (rendered car pictures, downloads).
    engine::DataFolder Cache;
    LocalSystemDialog Dialog;
    LocalLoadingPage Loading;
    SdlClipboard Clipboard;
    LocalLinks Links;
    LocalDevice Device;
    LocalNotifications Notifications;
    /// Brings pushed notices into `Notifications` once the game names its push service.
    PushRelay Push;
    LocalAccount Account;
    LocalSavedGames SavedGames;
    LocalRemoteSettings RemoteSettings;
    LocalAnalytics Analytics;
    LocalAppEvents AppEvents;
    LocalAttribution Attribution;
    AdPlaceholder Adverts;
    LocalWordFilter Words;

private:
    std::function<void(bool paused)> appPause;
    WallClock clock; ///< The phone's clock, which paces the push relay.
};

} // namespace host
