/*
 * Sends a player who is short of gems to the shop: going on closes the popups, turns the main
 * pager to the shop page and scrolls to the gem packs.
 */
#include "shop/PopupNotEnoughHC.h"

#include "engine/reflect/Reflect.h"
#include "shop/ShopUI.h"
#include "ui/PopupSystem.h"
#include "ui/pages/HSnapSwiping.h"

COMPONENT(PopupNotEnoughHC, BASE(ui::MPBehaviour<>), FIELDS(popup), HANDLERS(OnGo));

namespace {

/// The main pager's own scroll time.
constexpr float DefaultScrollTime = -1;

} // namespace

void PopupNotEnoughHC::OnGo() {
    PopupSystem::HideAllPopupsEverywhere();
    HSnapSwiping::DoOnMain(
        [](HSnapSwiping& pager) { pager.ScrollTo(std::string("ShopPage"), DefaultScrollTime, false); });
    ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) { shop.ScrollToHC(); });
}

void PopupNotEnoughHC::Open() {
    ui::Singleton<PopupNotEnoughHC>::DoIfNotNull([](PopupNotEnoughHC& popup) {
        // Hiding comes first, because afterwards it would close this popup too.
        PopupSystem::HideAllPopupsEverywhere();
        popup.popup.Show();
    });
}
