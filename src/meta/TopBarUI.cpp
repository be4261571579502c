/*
 * Paints the three balances of the bound `GamePlayer` and turns taps on them into moves through
 * the shop. `Assign` repaints from the profile but passes over a counter while `UIAnim` reports
 * its currency as blocked. `OnCreate` hands the same references to the static
 * `LeagueWidgetAnimationHelper::displays`, so they must be bound by then.
 */
#include "meta/TopBarUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "profile/GamePlayer.h"
#include "raceui/league/LeagueWidgetAnimationHelper.h"
#include "shop/ShopUI.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/SinkEffect.h"
#include "ui/UIAnim.h"
#include "ui/effects/UIHighlightable.h"
#include "ui/pages/HSnapSwiping.h"

COMPONENT(TopBarUI, BASE(ui::MPBehaviour<>),
          FIELDS(HardCurrency, SoftCurrency, Spinktokens, SpintokensVideo, OPTIONAL(SpintokenHL), SCTarget, HCTarget,
                 SpintokensTarget),
          HANDLERS(OnSC, OnHC, OnSpintoken));

namespace {

constexpr const char* ShopPage = "ShopPage";
/// Scroll time that makes the pager take its own.
constexpr float PagerScrollTime = -1;

void ScrollToShop() {
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { pager.ScrollTo(ShopPage, PagerScrollTime, true); });
}

} // namespace

// Zero never reaches `FormatCurrency`; every other amount, negative ones included, does.
std::string TopBarUI::CounterText(int64_t amount) {
    return amount == 0 ? "0" : LHelp::FormatCurrency(amount);
}

void TopBarUI::OnCreate() {
    ui::MPBehaviour<GamePlayer>::OnCreate();
    // Shared static state: a bar created later overwrites what an earlier one stored here.
    LeagueWidgetAnimationHelper::RewardDisplays& displays = LeagueWidgetAnimationHelper::displays;
    displays.SCTarget = SCTarget;
    displays.HCTarget = HCTarget;
    displays.SpintokensTarget = SpintokensTarget;
    displays.SoftCurrency = SoftCurrency;
    displays.HardCurrency = HardCurrency;
    displays.Spinktokens = Spinktokens;
    displays.SpintokensVideo = SpintokensVideo;
}

void TopBarUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    // A blocked counter keeps its old text; the new balance appears at the next `Assign` after the
    // block ends.
    if (!UIAnim::IsBlocking(UIAnim::BlockingType::HC))
        CodeExtensions::SetText(HardCurrency.Get(), CounterText(conf->HardCurrency));
    if (!UIAnim::IsBlocking(UIAnim::BlockingType::SC))
        CodeExtensions::SetText(SoftCurrency.Get(), CounterText(conf->SoftCurrency));
    if (!UIAnim::IsBlocking(UIAnim::BlockingType::Spintoken)) {
        // With a maximum of 5, a balance of 3 shows "3/5" and hides the video object; 0 hides the
        // text and shows the video object.
        const bool none = conf->Spintokens <= 0;
        if (Spinktokens) {
            Spinktokens->GetObject().SetActive(!none);
            if (!none)
                CodeExtensions::SetText(Spinktokens.Get(), std::to_string(conf->Spintokens) + "/" +
                                                               std::to_string(Game::settings().SpinTokensMaxCount));
        }
        if (SpintokensVideo) SpintokensVideo->SetActive(none);
    }
    // Outside the block check, so the highlight follows the real balance even while the count is
    // held back.
    if (UIHighlightable* highlight = SpintokenHL.Get()) highlight->SetEnabled(conf->Spintokens > 0);
}

void TopBarUI::OnSC() {
    ScrollToShop();
    ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) { shop.ScrollToSC(); });
}

void TopBarUI::OnHC() {
    const GameSettings& settings = Game::settings();
    // Leaves before the pager moves, so in this configuration the tap has no effect at all.
    if (settings.CNVersion && !settings.CNVersionWithIAP) return;
    ScrollToShop();
    ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) { shop.ScrollToHC(); });
}

void TopBarUI::OnSpintoken() {
    ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) { shop.OnLuckyWheel(); });
}
