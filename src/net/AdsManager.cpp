#include "net/AdsManager.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "host/Host.h"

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
    phone->Adverts.SetListener(std::move(listener));
    phone->Adverts.Initialize([] {
        if (host::Host* ready = TheHost()) ready->Adverts.Load(host::AdKind::Rewarded, "rewarded");
    });
}
