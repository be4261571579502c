#include "net/AdsManager.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "meta/MainUI.h"
#include "raceui/league/LeagueWidgetUI.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(AdsManager, BASE(ui::MPBehaviour<>));

bool AdsManager::ShowingVideo = false;

namespace {

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

} // namespace

bool AdsManager::IsAvailable() {
    if (!Game::AdsAllowed) return false;
    const host::Host* phone = TheHost();
    return phone && phone->Adverts.IsReady(host::AdKind::Rewarded);
}

void AdsManager::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    host::Host* phone = TheHost();
    // A refused second manager must not take the advert service's listener.
    if (!phone || ui::Singleton<AdsManager>::Instance().Get() != this) return;
    host::AdListener listener;
    listener.Displayed = [](host::AdKind kind) {
        if (kind == host::AdKind::Rewarded) ShowingVideo = true;
    };
    listener.Hidden = [](host::AdKind) { Game::An(Game::FinishedAd); };
    listener.RewardReceived = [] {
        ui::Singleton<AdsManager>::DoIfNotNull([](AdsManager& ads) { ads.HandleShowResult(); });
    };
    phone->Adverts.SetListener(std::move(listener));
    phone->Adverts.Initialize([] {
        if (host::Host* ready = TheHost()) ready->Adverts.Load(host::AdKind::Rewarded, "rewarded");
    });
}

void AdsManager::ShowAd(engine::Object* source, RewardType reward) {
    host::Host* phone = TheHost();
    if (!phone || !IsAvailable()) return;
    type = reward;
    flySource = engine::Ref<engine::Object>(source);
    startedWatching = true;
    ShowingVideo = true;
    phone->Adverts.Show(host::AdKind::Rewarded, boost::describe::enum_to_string(reward, "Gem"));
}

void AdsManager::HandleShowResult() {
    startedWatching = false;
    if (type == RewardType::DoubleRaceRewards)
        ui::Singleton<MainUI>::DoIfNotNull([](MainUI& main) {
            if (LeagueWidgetUI* widget = main.leagueWidget.Get()) widget->DoubleRewards();
        });
}
