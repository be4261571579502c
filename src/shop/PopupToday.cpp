#include "shop/PopupToday.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/GemSale.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HSnapSwiping.h"

#include <cmath>

COMPONENT(PopupToday, BASE(ui::MPBehaviour<>),
          FIELDS(popup, GemSale, OPTIONAL(SpecialDeal), OPTIONAL(GemSaleBonus), OPTIONAL(GemSaleTime)),
          HANDLERS(OnGotoStore));

bool PopupToday::shown = false;

namespace {

constexpr const char* ShopPage = "ShopPage";
/// Scroll time that makes the pager take its own.
constexpr float PagerScrollTime = -1;

bool SaleRuns() {
    return Game::GemSale && Game::GemSale->IsActive();
}

std::string WithValue(std::string_view key, const std::string& value) {
    std::string text = ui::widgetlinks::LocalizedText(key);
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

void ShowObject(const engine::Ref<engine::Object>& object, bool on) {
    if (engine::Object* alive = object.Get()) alive->SetActive(on);
}

} // namespace

bool PopupToday::ShouldBeShown() {
    const GameSettings& settings = Game::settings();
    if (settings.CNVersion && settings.CNVersionWithIAP) return false;
    if (shown || !Game::gamePlayer) return false;
    // The shop's deal cards come with the shop page; until it is loaded only a gem sale is worth the popup.
    return SaleRuns();
}

void PopupToday::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    engine::Ref<PopupToday> self(this);
    popup.ShowDelegate = [self] {
        if (PopupToday* alive = self.Get()) alive->OnShow();
    };
}

void PopupToday::OnShow() {
    const bool sale = SaleRuns();
    ShowObject(GemSale, sale);
    ShowObject(SpecialDeal, false);
    if (!sale) return;
    const int bonus = int(std::lround((Game::GemSale->GetRatio() - 1.0f) * 100.0f));
    if (GemSaleBonus) CodeExtensions::SetText(GemSaleBonus.Get(), "+" + std::to_string(bonus) + "%");
    if (GemSaleTime)
        CodeExtensions::SetText(GemSaleTime.Get(),
                                WithValue("SALEENDSIN", LHelp::FormatTimeLeft(Game::GemSale->GetEndTime())));
}

void PopupToday::OnGotoStore() {
    PopupSystem::HideAllPopupsEverywhere();
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { pager.ScrollTo(ShopPage, PagerScrollTime, true); });
}
