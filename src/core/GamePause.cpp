// Pause, focus and resume: save and close on the way out, re-read what may have changed on the way back.
#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "model/Card.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "net/GameNetwork.h"

namespace {

constexpr const char* LogCategory = "game";
/// The balance table's text resource, read again on every resume.
constexpr const char* BalanceTableResource = "tables/MetaGame";

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

void CancelAllNotifications() {
    if (host::Host* phone = TheHost()) {
        phone->Notifications.CancelAll();
        phone->Notifications.CancelDisplayed();
    }
}

bool InternetReachable() {
    const host::Host* phone = TheHost();
    return phone && phone->Device.IsInternetReachable();
}

} // namespace

void Game::OnAppPause(bool paused) {
    if (!paused) {
        ResumeFromBackground();
        return;
    }
    pauseTime = engine::Time::RealTimeSinceStartup();
    if (GameNetwork* network = GameNetwork::Instance().Get()) network->Close();
    engine::Log::Info(LogCategory, "Application paused");
    ServerTimeSkip = true;
    GameNetwork::SkipTimeCorrection = true;
    if (gamePlayer) {
        neighbours::SaveProfile(*gamePlayer, true);
        // Resuming cancels every scheduled notification; the player's reminders must be back before we go.
        neighbours::RescheduleNotifications(*gamePlayer);
    }
    if (CloudKit* bridge = CloudKit::Instance().Get()) bridge->StopReplayRecording();
    (void)settings();
}

void Game::ResumeFromBackground() {
    if (AdsManager::ShowingVideo) {
        // Back from an advert: the network client restarts by itself, and nothing else has changed.
        AdsManager::ShowingVideo = false;
        return;
    }
    CancelAllNotifications();
    ProcessSchema();
    ReloadSensitiveData();

    const float pausedFor = engine::Time::RealTimeSinceStartup() - pauseTime;
    engine::Log::Info(LogCategory, "Paused for {}", pausedFor);

    const bool isRacing = neighbours::IsRacing();
    CloudKit* bridge = CloudKit::Instance().Get();
    if (bridge && CloudKit::status != CloudKit::Status::CHECKING && !isRacing && CloudKit::TriedToLoadProfile &&
        pausedFor > CloudLoadingWait)
        bridge->CheckCloudkitSave();

    const bool isInRace = neighbours::IsInRace();
    const bool leftTooLong = TimeToInterruptRace > 0 && pausedFor > TimeToInterruptRace;
    const bool wentOffline = MustBeOnlineToRace && !InternetReachable();
    if (isInRace && !neighbours::InChallengeMode() && (wentOffline || leftTooLong))
        StartRoutine(ShowRaceInterruptedPopup());

    neighbours::UpdateSeasonInfo();
    if (GameNetwork* network = GameNetwork::Instance().Get()) network->Restart(true);

    if (gamePlayer) {
        for (const std::shared_ptr<Card>& card : neighbours::OwnedCards(*gamePlayer))
            if (card) neighbours::CheckDurability(*card);
        ui::MPBehaviour<>::NotifyChange(gamePlayer);
    }
    (void)settings();
}

void Game::ReloadSensitiveData() {
    engine::Log::Info(LogCategory, "Reloading sensitive data");
    ResetSettings();
    metaGame.reset();
    if (engine::Assets* assets = engine::Assets::OfCurrentWorld()) assets->Unload(BalanceTableResource);
    metaGame = neighbours::LoadBalanceTable();
    neighbours::FillProfileGameData();
    // The live profile stays the hub's: it is saved at every change, so the stored copy holds nothing newer.
}

engine::Routine Game::ShowRaceInterruptedPopup() {
    engine::Time::SetTimeScale(0);
    if (CloudKit* bridge = CloudKit::Instance().Get()) {
        const std::string title = neighbours::Text("RACEINTERUPTED");
        const std::string ok = neighbours::Text("POPUP_OK");
        co_await bridge->SystemPopup(CloudKit::CriticalAlertStyle, title, "", ok, "", "", "", "", nullptr, false);
    }
    engine::Time::SetTimeScale(1);
    neighbours::StopAllAnimationChains();
    neighbours::LoadMetaScene();
}

void Game::OnAppFocus(bool focused) {
    if (!focused) return;
    if (gamePlayer) neighbours::SaveProfile(*gamePlayer, true);
}
