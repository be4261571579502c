// Small services of the hub: the repair watcher, the shop refresh and the one-time purchase notice.
#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "model/Card.h"
#include "net/CloudKit.h"

#include <algorithm>

namespace {

/// Seconds past the end of the longest repair at which the watcher looks again.
constexpr float RecheckMargin = 0.1f;

} // namespace

void Game::NotifyFixingCars() {
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StartRoutine(hub.NotifyFixingCarsCo()); });
}

engine::Routine Game::NotifyFixingCarsCo() {
    if (NotifyingFixingCars) co_return;
    NotifyingFixingCars = true;
    while (true) {
        float timeToCheckAgain = -1;
        if (gamePlayer) {
            for (const std::shared_ptr<Card>& card : neighbours::OwnedCards(*gamePlayer)) {
                if (!card) continue;
                neighbours::CheckDurability(*card);
                if (std::optional<float> left = neighbours::RepairSecondsLeft(*card))
                    timeToCheckAgain = std::max(timeToCheckAgain, *left);
            }
        }
        // Waiting for the longest repair: shorter ones finish at that check, as the cards' other checks allow.
        if (timeToCheckAgain <= 0) break;
        co_await engine::Seconds(timeToCheckAgain + RecheckMargin);
    }
    NotifyingFixingCars = false;
}

void Game::ShopReady() {
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StartRoutine(hub.ShopReadyNotifier()); });
}

engine::Routine Game::ShopReadyNotifier() {
    while (!Ready)
        co_await engine::NextFrame();
    while (!gamePlayer)
        co_await engine::NextFrame();
    if (metaGame) neighbours::NotifyShopChanged(*metaGame);
    ui::MPBehaviour<>::NotifyChange(gamePlayer);
}

engine::Routine Game::IAPNotice() {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    while (neighbours::ShowingPopup())
        co_await engine::NextFrame();
    // The bridge may have gone while a popup showed.
    bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    co_await bridge->SystemPopup(CloudKit::InformationalAlertStyle, "", neighbours::Text("IAPNOTICE"),
                                 neighbours::Text("POPUP_OK"), "", "", "", "", nullptr, false);
    if (gamePlayer) neighbours::MarkIAPNoticeShown(*gamePlayer);
}
