#include "net/AdsManager.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "net/InterstitialConfig.h"
#include "profile/GamePlayer.h"
#include "raceui/CoreResultUI.h"
#include "raceui/league/LeagueWidgetUI.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(AdsManager, BASE(ui::MPBehaviour<>));

bool AdsManager::ShowingVideo = false;

namespace {

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

const InterstitialConfig* Rules() {
    return Game::settings().InterstitialConfig().Get();
}

/// Interstitial adverts are loaded only for players whose league has a rule.
constexpr const char* InterstitialUnit = "interstitial";
constexpr const char* RewardedUnit = "rewarded";

} // namespace

bool AdsManager::IsAvailable() {
    if (!Game::AdsAllowed) return false;
    const host::Host* phone = TheHost();
    return phone && phone->Adverts.IsReady(host::AdKind::Rewarded);
}

bool AdsManager::IsAvailable(RewardType) {
    return IsAvailable();
}

void AdsManager::ShowAd(engine::Object* source, RewardType reward) {
    type = reward;
    flySource = engine::Ref<engine::Object>(source);
    startedWatching = true;
    ShowingVideo = true;
    if (host::Host* phone = TheHost())
        phone->Adverts.Show(host::AdKind::Rewarded, boost::describe::enum_to_string(reward, "Gem"));
}

void AdsManager::HandleShowResult() {
    const bool paid = startedWatching;
    startedWatching = false;
    switch (type) {
    case RewardType::RetrySoloChallenge:
        if (paid) ui::Singleton<CoreResultUI>::DoIfNotNull([](CoreResultUI& result) { result.RetryByAds(); });
        break;
    case RewardType::DoubleRaceRewards:
        if (paid) ui::Singleton<LeagueWidgetUI>::DoIfNotNull([](LeagueWidgetUI& widget) { widget.DoubleRewards(); });
        break;
    default:
        break;
    }
    if (Game::gamePlayer)
        if (const InterstitialConfig* rules = Rules())
            rules->AddCleanRaces(*Game::gamePlayer, InterstitialConfig::RewardedVideo, schema::MetaGame::HCTier::Tier1,
                                 true);
    engine::Log::Info("ads", "Video completed - Offer a reward to the player");
}

void AdsManager::PrepareInterstitial() {}

void AdsManager::ShowInterstitial(InterstitialType placement) {
    host::Host* phone = TheHost();
    if (!phone || !phone->Adverts.IsReady(host::AdKind::Interstitial)) return;
    phone->Adverts.Show(host::AdKind::Interstitial, boost::describe::enum_to_string(placement, "LeagueRaceEnd"));
}

void AdsManager::LoadInterstitial() {
    const InterstitialConfig* rules = Rules();
    host::Host* phone = TheHost();
    if (!phone || !rules || !Game::gamePlayer || !rules->ShouldLoadInterstatial(Game::gamePlayer->League())) return;
    phone->Adverts.Load(host::AdKind::Interstitial, InterstitialUnit);
}

void AdsManager::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    host::Host* phone = TheHost();
    // A refused second manager must not take the advert service's listener.
    if (!phone || ui::Singleton<AdsManager>::Instance().Get() != this) return;
    engine::Ref<AdsManager> self(this);
    host::AdListener listener;
    listener.Displayed = [](host::AdKind kind) {
        if (kind == host::AdKind::Rewarded) ShowingVideo = true;
    };
    listener.RewardReceived = [self] {
        if (AdsManager* manager = self.Get()) manager->HandleShowResult();
    };
    listener.Hidden = [self](host::AdKind kind) {
        Game::An(Game::FinishedAd);
        AdsManager* manager = self.Get();
        host::Host* host = TheHost();
        if (!manager || !host) return;
        // A closed advert is replaced at once, so the next one is ready.
        if (kind == host::AdKind::Rewarded) {
            host->Adverts.Load(host::AdKind::Rewarded, RewardedUnit);
            return;
        }
        if (Game::gamePlayer)
            if (const InterstitialConfig* rules = Rules())
                rules->AddCleanRaces(*Game::gamePlayer, InterstitialConfig::Interstitial,
                                     schema::MetaGame::HCTier::Tier1, true);
        manager->LoadInterstitial();
    };
    listener.DisplayFailed = [self](host::AdKind kind, const std::string&) {
        if (AdsManager* manager = self.Get(); manager && kind == host::AdKind::Interstitial)
            manager->LoadInterstitial();
    };
    phone->Adverts.SetListener(std::move(listener));
    phone->Adverts.Initialize([self] {
        if (host::Host* ready = TheHost()) ready->Adverts.Load(host::AdKind::Rewarded, RewardedUnit);
        if (AdsManager* manager = self.Get()) manager->LoadInterstitial();
    });
}
