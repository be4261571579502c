#include "net/AdsManager.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "model/BBState.h"
#include "model/CardPurchase.h"
#include "net/CloudKit.h"
#include "net/InterstitialConfig.h"
#include "net/UAEvents.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "raceui/CoreResultUI.h"
#include "raceui/league/LeagueWidgetUI.h"
#include "shop/PopupSpecialOffer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupSystem.h"

#include <boost/describe/enum_to_string.hpp>

#include <cmath>
#include <map>

COMPONENT(AdsManager, BASE(ui::MPBehaviour<>),
          FIELDS(interstitialAdUnitIdGlobal, interstitialAdUnitIdCN, interstitialAdUnitIdGlobalAndroid,
                 rewardedAdUnitIdGlobal, rewardedAdUnitIdCN, rewardedAdUnitIdGlobalAndroid, sdkKey, rewardedEventGlobal,
                 rewardedEventCN, interstitialEventGlobal, interstitialEventCN));

bool AdsManager::ShowingVideo = false;
bool AdsManager::pausedRendering = false;
int32_t AdsManager::targetFrameRate = 60;
float AdsManager::timeScale = 1.0f;

namespace {

constexpr const char* LogCategory = "ads";

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

const InterstitialConfig* Rules() {
    return Game::settings().InterstitialConfig().Get();
}

bool IsChineseEdition() {
    return Game::settings().CNVersion;
}

std::map<AdsManager::RewardType, AdsManager::ScreenReward>& ScreenRewards() {
    static std::map<AdsManager::RewardType, AdsManager::ScreenReward> rewards;
    return rewards;
}

/// The running fail-safe of a freeze, started on the hub.
engine::RoutineHandle failSafe;

const char* Placement(AdsManager::RewardType reward) {
    return boost::describe::enum_to_string(reward, "Gem");
}

} // namespace

const std::string& AdsManager::interstitialAdUnitId() const {
    if (host::Platform::IsAndroid()) return interstitialAdUnitIdGlobalAndroid;
    return IsChineseEdition() ? interstitialAdUnitIdCN : interstitialAdUnitIdGlobal;
}

const std::string& AdsManager::rewardedAdUnitId() const {
    if (host::Platform::IsAndroid()) return rewardedAdUnitIdGlobalAndroid;
    return IsChineseEdition() ? rewardedAdUnitIdCN : rewardedAdUnitIdGlobal;
}

void AdsManager::SetScreenReward(RewardType reward, ScreenReward pay) {
    ScreenRewards()[reward] = std::move(pay);
}

// Start-up -----------------------------------------------------------------------------------------------------

void AdsManager::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
}

void AdsManager::OnFirstFrame() {
    // A refused second manager must not take the advert service's listener.
    if (ui::Singleton<AdsManager>::Instance().Get() != this) return;
    StartRoutine(StartUp());
}

engine::Routine AdsManager::StartUp() {
    const engine::Ref<AdsManager> self(this);
    while (!Game::gamePlayer)
        co_await engine::NextFrame();
    // Players in the EU see no advert service before they agreed to it.
    while (Game::IsEUCountry() && !(Game::gamePlayer && Game::gamePlayer->GDPR))
        co_await engine::NextFrame();
    if (IsChineseEdition()) co_return;
    host::Host* phone = TheHost();
    AdsManager* manager = self.Get();
    if (!phone || !manager) co_return;
    phone->Adverts.Configure(manager->sdkKey, Game::isDebugBuild());
    phone->Adverts.Initialize([self] {
        if (AdsManager* ready = self.Get()) ready->OnSdkInitialized();
    });
}

void AdsManager::OnSdkInitialized() {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    if (Game::isDebugBuild()) StartRoutine(ShowDebugger());
}

void AdsManager::InitializeInterstitialAds() {
    host::Host* phone = TheHost();
    if (!phone) return;
    const engine::Ref<AdsManager> self(this);
    auto onFailure = [self](void (AdsManager::*event)()) {
        return [self, event](host::AdKind kind, const std::string& reason) {
            AdsManager* manager = self.Get();
            if (!manager) return;
            engine::Log::Info(LogCategory, "{} advert: {}",
                              kind == host::AdKind::Rewarded ? "Rewarded" : "Interstitial", reason);
            (manager->*event)();
        };
    };
    host::AdListener listener;
    // One listener serves both kinds; each event goes to the kind's handler.
    listener.Loaded = [self](host::AdKind kind) {
        if (AdsManager* manager = self.Get())
            kind == host::AdKind::Rewarded ? manager->OnRewardedAdLoadedEvent() : manager->OnInterstitialLoadedEvent();
    };
    listener.LoadFailed = [self, onFailure](host::AdKind kind, const std::string& reason) {
        onFailure(kind == host::AdKind::Rewarded ? &AdsManager::OnRewardedAdFailedEvent
                                                 : &AdsManager::OnInterstitialFailedEvent)(kind, reason);
    };
    listener.DisplayFailed = [self, onFailure](host::AdKind kind, const std::string& reason) {
        onFailure(kind == host::AdKind::Rewarded ? &AdsManager::OnRewardedAdFailedToDisplayEvent
                                                 : &AdsManager::InterstitialFailedToDisplayEvent)(kind, reason);
    };
    listener.Hidden = [self](host::AdKind kind) {
        if (AdsManager* manager = self.Get())
            kind == host::AdKind::Rewarded ? manager->OnRewardedAdDismissedEvent()
                                           : manager->OnInterstitialDismissedEvent();
    };
    listener.Displayed = [self](host::AdKind kind) {
        if (AdsManager* manager = self.Get(); manager && kind == host::AdKind::Rewarded)
            manager->OnRewardedAdDisplayedEvent();
    };
    listener.Clicked = [self](host::AdKind kind) {
        if (AdsManager* manager = self.Get(); manager && kind == host::AdKind::Rewarded)
            manager->OnRewardedAdClickedEvent();
    };
    listener.RewardReceived = [self] {
        if (AdsManager* manager = self.Get()) manager->OnRewardedAdReceivedRewardEvent();
    };
    phone->Adverts.SetListener(std::move(listener));
    LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
    // The listener set with the interstitials serves the rewarded adverts too.
    LoadRewardedAd();
}

engine::Routine AdsManager::ShowDebugger() {
    while (!CloudKit::Instance() || CloudKit::status == CloudKit::Status::UNKNOWN ||
           CloudKit::status == CloudKit::Status::CHECKING)
        co_await engine::NextFrame();
    if (host::Host* phone = TheHost()) phone->Adverts.ShowDebugger();
}

// Loading ------------------------------------------------------------------------------------------------------

void AdsManager::LoadInterstitial() {
    const InterstitialConfig* rules = Rules();
    host::Host* phone = TheHost();
    if (!phone || !rules || !Game::gamePlayer || !rules->ShouldLoadInterstatial(Game::gamePlayer->League())) return;
    phone->Adverts.Load(host::AdKind::Interstitial, interstitialAdUnitId());
}

void AdsManager::LoadRewardedAd() {
    if (host::Host* phone = TheHost()) phone->Adverts.Load(host::AdKind::Rewarded, rewardedAdUnitId());
}

void AdsManager::RetryLoad(bool rewarded) {
    int32_t& attempts = rewarded ? retryAttemptRewarded : retryAttempt;
    ++attempts;
    // 2, 4, 8, 16 s and on, without a ceiling; in floating point, as the count may grow large.
    StartRoutine(LoadAfter(rewarded, std::pow(2.0, double(attempts))));
}

engine::Routine AdsManager::LoadAfter(bool rewarded, double seconds) {
    const engine::Ref<AdsManager> self(this);
    co_await engine::RealSeconds(float(seconds));
    if (AdsManager* manager = self.Get()) rewarded ? manager->LoadRewardedAd() : manager->LoadInterstitial();
}

void AdsManager::OnInterstitialLoadedEvent() {
    retryAttempt = 0;
}

void AdsManager::OnInterstitialFailedEvent() {
    RetryLoad(false);
}

void AdsManager::InterstitialFailedToDisplayEvent() {
    LoadInterstitial();
    ResumeRendering();
}

void AdsManager::OnInterstitialDismissedEvent() {
    LoadInterstitial();
    ResumeRendering();
    PlayedInterstitial();
}

void AdsManager::OnRewardedAdLoadedEvent() {
    retryAttemptRewarded = 0;
}

void AdsManager::OnRewardedAdFailedEvent() {
    RetryLoad(true);
}

void AdsManager::OnRewardedAdFailedToDisplayEvent() {
    // Nothing shows, so nothing holds the game: it runs on at once.
    LoadRewardedAd();
    ResumeRendering();
}

void AdsManager::OnRewardedAdClickedEvent() {
    ResumeRendering();
}

void AdsManager::OnRewardedAdDismissedEvent() {
    LoadRewardedAd();
    ResumeRendering();
}

void AdsManager::OnRewardedAdReceivedRewardEvent() {
    HandleShowResult();
    ResumeRendering();
}

// Availability -------------------------------------------------------------------------------------------------

bool AdsManager::IsAvailable(RewardType) {
    if (!Game::AdsAllowed) return false;
    LowImportantData* statistics = Game::lowImportantData.get();
    if (statistics) ++statistics->AdRequests;
    bool ready = false;
    if (!IsChineseEdition() && ui::Singleton<AdsManager>::Instance())
        if (const host::Host* phone = TheHost()) ready = phone->Adverts.IsReady(host::AdKind::Rewarded);
    if (statistics) {
        if (ready) ++statistics->AdRequestsSuccessful;
        statistics->Save();
    }
    return ready;
}

// Showing ------------------------------------------------------------------------------------------------------

void AdsManager::ShowAd(engine::Object* source, RewardType reward) {
    type = reward;
    flySource = engine::Ref<engine::Object>(source);
    startedWatching = true;
    bool started = false;
    if (Game::settings().IsReviewBuild()) {
        StartRoutine(MockAd());
        started = true;
    } else if (!IsChineseEdition()) {
        host::Host* phone = TheHost();
        if (phone && phone->Adverts.IsReady(host::AdKind::Rewarded)) {
            phone->Adverts.Show(host::AdKind::Rewarded, Placement(reward));
            started = true;
        } else {
            engine::Log::Info(LogCategory, "No rewarded advert is ready for {}", Placement(reward));
            LoadRewardedAd();
        }
    }
    // Frozen only while something shows: a freeze without an advert would hold the game for nothing.
    if (!started) return;
    ShowingVideo = true;
    PauseRendering();
}

engine::Routine AdsManager::MockAd() {
    const engine::Ref<AdsManager> self(this);
    // The review build's stand-in for an advert is the compliance notice, in the edition's own words.
    co_await BBState::ShowPopupCo(false, "ADMOCKUP", false);
    if (AdsManager* manager = self.Get()) manager->HandleShowResult();
}

void AdsManager::HandleShowResult() {
    ResumeRendering();
    // One advert pays once: a repeated report finds the flag cleared.
    const bool watching = startedWatching;
    switch (type) {
    case RewardType::MergeTakeout:
    case RewardType::MergeParachute:
        break;
    default:
        startedWatching = false;
        break;
    }
    if (!watching) {
        engine::Log::Info(LogCategory, "The advert for {} was paid already", Placement(type));
        return;
    }
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    switch (type) {
    case RewardType::Gem:
        if (player && Game::settings().VideoAdReward > 0) {
            player->HardCurrency += Game::settings().VideoAdReward;
            player->AddActionCounter(100);
            ui::MPBehaviour<GamePlayer>::NotifyChange(player);
        }
        break;
    case RewardType::DoubleRaceRewards:
        ui::Singleton<LeagueWidgetUI>::DoIfNotNull([](LeagueWidgetUI& widget) { widget.DoubleRewards(); });
        break;
    case RewardType::RefreshCarShop:
        if (player) {
            ++player->CPRefreshedCount;
            for (const auto& purchase : player->CardPurchases)
                if (purchase) purchase->countBought = 0;
            player->CPRefreshTime = GamePlayer::Now(true).ToBinary();
            ui::MPBehaviour<GamePlayer>::NotifyChange(player);
        }
        PopupSystem::HideAllPopupsEverywhere();
        break;
    case RewardType::RetrySoloChallenge:
        ui::Singleton<CoreResultUI>::DoIfNotNull([](CoreResultUI& result) { result.RetryByAds(); });
        break;
    case RewardType::FreeSpin:
        if (player) {
            ++player->Spintokens;
            ui::MPBehaviour<GamePlayer>::NotifyChange(player);
        }
        break;
    case RewardType::SpecialOffer:
        ui::Singleton<PopupSpecialOffer>::DoIfNotNull([](PopupSpecialOffer& offer) { offer.Reward(); });
        break;
    case RewardType::AnotherFreeChest:
    case RewardType::ShortenUnlock:
    case RewardType::TrophyHunt:
    case RewardType::SpecialDeal:
        // The screens that act on these pay them; a screen closed meanwhile pays nothing.
        if (const auto pay = ScreenRewards().find(type); pay != ScreenRewards().end() && pay->second)
            pay->second(flySource.Get());
        break;
    case RewardType::MergeDouble:
    case RewardType::MergeTakeout:
    case RewardType::MergeParachute:
        break;
    }

    if (player) {
        if (const InterstitialConfig* rules = Rules())
            rules->AddCleanRaces(*player, InterstitialConfig::RewardedVideo, schema::MetaGame::HCTier::Tier1, true);
        ++player->WA;
    }
    if (host::Host* phone = TheHost()) {
        if (phone->AppEvents.IsInitialized()) phone->AppEvents.LogAppEvent("WatchedAd", 1.0);
        if (phone->Attribution.IsStarted())
            phone->Attribution.TrackEvent(IsChineseEdition() ? rewardedEventCN : rewardedEventGlobal,
                                          {{"type", Placement(type)}});
    }
    Game::An(Game::FinishedAd);
    UAEvents::Update();
    engine::Log::Info(LogCategory, "Video completed - Offer a reward to the player");
}

void AdsManager::PrepareInterstitial() {}

void AdsManager::ShowInterstitial(InterstitialType placement) {
    host::Host* phone = TheHost();
    if (!phone || IsChineseEdition()) return;
    if (!phone->Adverts.IsReady(host::AdKind::Interstitial)) {
        // Nothing to show: the game runs on, and the next race may find one.
        LoadInterstitial();
        return;
    }
    PauseRendering();
    phone->Adverts.Show(host::AdKind::Interstitial, boost::describe::enum_to_string(placement, "LeagueRaceEnd"));
}

void AdsManager::PlayedInterstitial() {
    if (Game::gamePlayer)
        if (const InterstitialConfig* rules = Rules())
            rules->AddCleanRaces(*Game::gamePlayer, InterstitialConfig::Interstitial, schema::MetaGame::HCTier::Tier1,
                                 true);
    if (host::Host* phone = TheHost(); phone && phone->Attribution.IsStarted())
        phone->Attribution.TrackEvent(IsChineseEdition() ? interstitialEventCN : interstitialEventGlobal);
}

// Freezing -----------------------------------------------------------------------------------------------------

void AdsManager::PauseRendering() {
    Game* hub = ui::Singleton<Game>::Instance().Get();
    if (pausedRendering || !hub) return;
    pausedRendering = true;
    targetFrameRate = engine::Time::TargetFrameRate();
    engine::Time::SetTargetFrameRate(1);
    if (engine::World* world = engine::World::TryCurrent())
        if (engine::AudioSystem* audio = world->Get<engine::AudioSystem>()) audio->SetPaused(true);
    timeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    if (failSafe.IsRunning()) hub->StopRoutine(failSafe);
    failSafe = hub->StartRoutine(ResumeRenderingCo());
}

engine::Routine AdsManager::ResumeRenderingCo() {
    co_await engine::RealSeconds(FailSafeSeconds);
    engine::Log::Info(LogCategory, "No advert reported for {} s: the game runs on", FailSafeSeconds);
    ResumeRendering();
}

void AdsManager::ResumeRendering() {
    if (!pausedRendering) return;
    pausedRendering = false;
    engine::Time::SetTargetFrameRate(targetFrameRate);
    if (engine::World* world = engine::World::TryCurrent())
        if (engine::AudioSystem* audio = world->Get<engine::AudioSystem>()) audio->SetPaused(false);
    engine::Time::SetTimeScale(timeScale);
    if (failSafe.IsRunning()) ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StopRoutine(failSafe); });
    failSafe = {};
}
