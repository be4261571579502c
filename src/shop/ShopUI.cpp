#include "shop/ShopUI.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "shop/StoreProduct.h"
#include "ui/LHelp.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HSnapSwiping.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(ShopSCItem, BASE(ui::MPBehaviour<>), FIELDS(AmountText, PriceText, OPTIONAL(Icon)), HANDLERS(OnBuy));
COMPONENT(ShopHCItem, BASE(ui::MPBehaviour<>), FIELDS(AmountText, PriceText, OPTIONAL(Icon)));
COMPONENT(ShopUI, BASE(ui::MPBehaviour<>),
          FIELDS(scroll, SCSection, HCSection, OPTIONAL(SpecialDealSection), OPTIONAL(specialDealInternal)),
          HANDLERS(OnLuckyWheel));

std::string ShopUI::videoAdId = "skarvole.gems.video";

namespace {

/// Seconds a jump to a section takes.
constexpr float SectionScrollSeconds = 1.0f;
constexpr const char* ShopPage = "ShopPage";
/// Scroll time that makes the pager take its own.
constexpr float PagerScrollTime = -1;

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

/// Top edge of a rectangle in world units.
float TopOf(const engine::RectTransform& rect) {
    const std::array<glm::vec3, 4> corners = rect.WorldCorners();
    return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
}

float HeightOf(const engine::RectTransform& rect) {
    const std::array<glm::vec3, 4> corners = rect.WorldCorners();
    const auto [low, high] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return high - low;
}

/// The pack's picture grows with its tier; a table with more tiers than pictures shows the largest.
void ShowTierArt(const engine::Ref<engine::Image>& icon, const std::string& prefix, int tier, int pictures) {
    ui::SetSpriteFrom(icon, Game::currencyArt, prefix + "_Tier" + std::to_string(std::min(tier, pictures - 1) + 1));
}

} // namespace

void ShopSCItem::Assign(Data conf) {
    ui::MPBehaviour<schema::MetaGame::Shop::SC>::Assign(conf);
    if (!conf) return;
    ui::SetText(AmountText, LHelp::FormatCurrency(conf->Count));
    ui::SetText(PriceText, LHelp::FormatCurrency(conf->HCPrice));
    ShowTierArt(Icon, "SC", Tier, 3);
}

void ShopSCItem::OnBuy() {
    const std::shared_ptr<schema::MetaGame::Shop::SC> pack = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!pack || !player) return;
    if (player->HardCurrency < pack->HCPrice) {
        ToastSystem::Show(Text("NOTENOUGHHC"));
        return;
    }
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= pack->HCPrice;
    player->SoftCurrency += pack->Count;
    player->AddActionCounter(1);
    ui::MPBehaviour<>::NotifyChange(player);
}

void ShopHCItem::Assign(Data conf) {
    ui::MPBehaviour<schema::MetaGame::Shop::HC>::Assign(conf);
    if (!conf) return;
    ui::SetText(AmountText, LHelp::FormatCurrency(conf->Count));
    const StoreProduct* listed = StoreProduct::Find(StoreProduct::Listed(), conf->IosId);
    ui::SetText(PriceText, listed && listed->HasStoreData() ? listed->localizedPriceString : std::string("-"));
    ShowTierArt(Icon, "HC", Tier, 6);
}

void ShopUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Shop) return;
    const schema::MetaGame::Shop& shop = *Game::metaGame->_Shop;
    AssignSubArray<schema::MetaGame::Shop::HC, ShopHCItem>(shop._HC, hcItems, -1);
    for (size_t index = 0; index < hcItems.size(); ++index)
        if (ShopHCItem* item = hcItems[index].Get()) {
            item->Tier = int(index);
            item->ReAssign();
        }
    AssignSubArray<schema::MetaGame::Shop::SC, ShopSCItem>(shop._SC, scItems, -1);
    for (size_t index = 0; index < scItems.size(); ++index)
        if (ShopSCItem* item = scItems[index].Get()) {
            item->Tier = int(index);
            item->ReAssign();
        }
}

bool ShopUI::AnySpecialDealActive() const {
    return std::ranges::any_of(specialDealInternal,
                               [](const engine::Ref<engine::Object>& deal) { return deal && deal->ActiveSelf(); });
}

float ShopUI::SectionPosition(float offset, float range) {
    if (range <= 0) return 1.0f;
    return std::clamp(1.0f - offset / range, 0.0f, 1.0f);
}

void ShopUI::ScrollToSC() {
    ScrollToSection(SCSection);
}

void ShopUI::ScrollToHC() {
    ScrollToSection(HCSection);
}

void ShopUI::OnLuckyWheel() {
    // The wheel's banner heads the page: bring the page and its top into view.
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { pager.ScrollTo(ShopPage, PagerScrollTime, true); });
    if (scroll) StartRoutine(ScrollCo(scroll, 1.0f, SectionScrollSeconds));
}

void ShopUI::ScrollToSection(const engine::Ref<engine::RectTransform>& section) {
    engine::ScrollArea* area = scroll.Get();
    engine::RectTransform* target = section.Get();
    if (!area || !target || !area->Content) return;
    const engine::RectTransform& content = *area->Content;
    const auto* view = area->GetObject().GetComponent<engine::RectTransform>();
    if (!view) return;
    const float scale = std::abs(content.GetObject().LossyScale().y);
    if (scale <= 0) return;
    const float offset = (TopOf(content) - TopOf(*target)) / scale;
    const float range = (HeightOf(content) - HeightOf(*view)) / scale;
    StartRoutine(ScrollCo(scroll, SectionPosition(offset, range), SectionScrollSeconds));
}

engine::Routine ShopUI::ScrollCo(engine::Ref<engine::ScrollArea> area, float target, float seconds) {
    if (!area) co_return;
    area->StopMovement();
    const float start = area->VerticalNormalizedPosition();
    for (float elapsed = 0; elapsed < seconds; elapsed += engine::Time::DeltaTime()) {
        if (!area) co_return;
        const float progress = elapsed / seconds;
        const float eased = progress * progress * (3.0f - 2.0f * progress);
        area->SetVerticalNormalizedPosition(start + (target - start) * eased);
        co_await engine::NextFrame{};
    }
    if (area) area->SetVerticalNormalizedPosition(target);
}

void ShopUI::OnFirstFrame() {
    StartRoutine(AssignWhenReady(engine::Ref<ShopUI>(this)));
}

engine::Routine ShopUI::AssignWhenReady(engine::Ref<ShopUI> page) {
    while (page && !(Game::Ready && Game::gamePlayer))
        co_await engine::NextFrame{};
    if (page && !page->AssignedTo()) page->Assign(Game::gamePlayer);
}
