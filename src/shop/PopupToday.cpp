/*
 * Decides whether the start-up advert is worth showing and fills its two halves whenever it opens.
 * The lower half takes a running gem sale or else the first advertised deal on the shop's cards;
 * the upper half takes a deal from the settings that fits the player's league. The lower half is
 * filled first, because its poster name goes to ShowFeatured, which avoids showing the same poster
 * twice. OnCreate ties this filling to the popup's show delegate.
 */
#include "shop/PopupToday.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/GemSale.h"
#include "profile/GamePlayer.h"
#include "shop/ShopUI.h"
#include "shop/SpecialDealPoster.h"
#include "shop/SpecialDealUI.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HSnapSwiping.h"

#include <cmath>

COMPONENT(PopupToday, BASE(ui::MPBehaviour<>),
          FIELDS(popup, GemSale, OPTIONAL(SpecialDeal), OPTIONAL(GemSaleBonus), OPTIONAL(GemSaleTime),
                 OPTIONAL(DiscountTop), OPTIONAL(DiscountBottom), OPTIONAL(PosterTop), OPTIONAL(PosterBottom),
                 OPTIONAL(NameTop), OPTIONAL(NameBottom), OPTIONAL(Posters)),
          HANDLERS(OnGotoStore));

// ShouldBeShown only reads this flag; whoever shows the popup has to call SetShown, or the check
// keeps passing.
bool PopupToday::shown = false;

namespace {

constexpr const char* ShopPage = "ShopPage";
/// Scroll time that makes the pager take its own.
constexpr float PagerScrollTime = -1;

/// A poster alone does not say what is sold: its deal's name goes over it.
void ShowName(const engine::Ref<engine::Text>& label, const SpecialDealData& deal) {
    if (label && Game::localization) CodeExtensions::SetText(label.Get(), Game::localization->Get(deal.titleText));
}

// A missing sale object counts as no sale, so code that got true here may use Game::GemSale
// without a test of its own.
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

/// The shop's first card, in card order, that shows a deal worth the popup: no league offer.
std::shared_ptr<SpecialDealData> FirstAdvertisedDeal() {
    // Stays null when there is no shop or no card qualifies, which makes OnShow hide the lower
    // deal.
    std::shared_ptr<SpecialDealData> found;
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) {
        for (const engine::Ref<SpecialDealUI>& card : shop.specialDealInternal) {
            // Cards that are unset, switched off or support no deals are passed over, as in
            // ShouldBeShown.
            if (!card || !card->GetObject().ActiveSelf() || card->SupportedDeals.empty()) continue;
            const std::shared_ptr<SpecialDealData> deal = card->AssignedTo();
            if (!deal || deal->leagueOffer) continue;
            found = deal;
            return;
        }
    });
    return found;
}

/// The discount line; a gift, with no discount, hides the badge it sits on.
void ShowDiscount(const engine::Ref<engine::Text>& text, int discount) {
    engine::Text* alive = text.Get();
    if (!alive) return;
    CodeExtensions::SetText(alive, WithValue("DISCOUNT", std::to_string(discount)));
    // The badge is the text's direct parent, so the layout must keep that nesting. It is switched
    // both ways because the popup is reused: 30 shows it, 0 hides it again.
    if (engine::Object* badge = alive->GetObject().Parent()) badge->SetActive(discount > 0);
}

/// A deal without a poster leaves its half's image empty.
void SetPoster(const engine::Ref<engine::Image>& image, const std::string& sprite) {
    engine::Image* alive = image.Get();
    if (!alive) return;
    alive->SetSprite(SpecialDealPoster::PosterSprite(sprite));
    alive->GetObject().SetActive(!sprite.empty());
}

} // namespace

bool PopupToday::ShouldBeShown() {
    const GameSettings& settings = Game::settings();
    // Only the two flags together rule the popup out; the Chinese edition without store purchases
    // goes on to the checks below.
    if (settings.CNVersion && settings.CNVersionWithIAP) return false;
    if (shown || !Game::gamePlayer) return false;
    // A running sale settles the question before the shop is looked at, so it counts even if there
    // is no ShopUI.
    if (SaleRuns()) return true;
    const GamePlayer& player = *Game::gamePlayer;
    bool worth = false;
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) {
        for (const engine::Ref<SpecialDealUI>& card : shop.specialDealInternal) {
            if (!card || !card->GetObject().ActiveSelf() || card->SupportedDeals.empty()) continue;
            const std::shared_ptr<SpecialDealData> deal = card->AssignedTo();
            // One such card is enough. The record id is worked out for this player, and it is that
            // id, not the deal's own, that is looked up among the purchases.
            if (deal && !deal->leagueOffer && !player.HasBoughtSpecialDeal(deal->GetRecordID(player))) worth = true;
        }
    });
    return worth;
}

void PopupToday::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    // The delegate holds a Ref instead of the bare pointer and tests it on each call, so a call
    // after the popup is gone does nothing.
    engine::Ref<PopupToday> self(this);
    popup.ShowDelegate = [self] {
        if (PopupToday* alive = self.Get()) alive->OnShow();
    };
}

void PopupToday::OnShow() {
    const bool sale = SaleRuns();
    ShowObject(GemSale, sale);
    // Remains empty during a sale or without a deal. ShowFeatured then skips only the deals that
    // have no poster themselves.
    std::string lowerPoster;
    if (sale) {
        ShowObject(SpecialDeal, false);
        // A ratio of 1.5 gives "+50%". Rounding matters: 1.15 as a float yields slightly less than
        // 15, which a plain cast would cut to 14.
        const int bonus = int(std::lround((Game::GemSale->GetRatio() - 1.0f) * 100.0f));
        if (GemSaleBonus) CodeExtensions::SetText(GemSaleBonus.Get(), "+" + std::to_string(bonus) + "%");
        if (GemSaleTime)
            CodeExtensions::SetText(GemSaleTime.Get(),
                                    WithValue("SALEENDSIN", LHelp::FormatTimeLeft(Game::GemSale->GetEndTime())));
    } else if (const std::shared_ptr<SpecialDealData> deal = FirstAdvertisedDeal()) {
        ShowObject(SpecialDeal, true);
        ShowDiscount(DiscountBottom, SpecialDealUI::Discount(*deal));
        ShowName(NameBottom, *deal);
        lowerPoster = PosterConfig::GetSprite(Posters, deal->id);
        SetPoster(PosterBottom, lowerPoster);
    } else {
        ShowObject(SpecialDeal, false);
    }
    // ShowFeatured reads the player's trophies without a test, so this check has to stay ahead of
    // it.
    if (!Game::gamePlayer) return;
    ShowFeatured(lowerPoster);
}

void PopupToday::ShowFeatured(const std::string& lowerPoster) {
    const schema::MetaGame::League league = GamePlayer::GetLeague(Game::gamePlayer->Trophies);
    std::shared_ptr<SpecialDealData> featured;
    for (const std::shared_ptr<SpecialDealData>& deal : Game::settings().SpecialDeals()) {
        // The lower league bound is inclusive and the upper one exclusive: a deal from 2 to 4 fits
        // leagues 2 and 3 but not 4.
        if (!deal || !deal->FeaturedAtTop || deal->minLeague > league || league >= deal->maxLeague) continue;
        if (PosterConfig::GetSprite(Posters, deal->id) == lowerPoster) continue;
        featured = deal;
    }
    // Without a featured deal of another poster the upper half keeps what it showed.
    if (!featured) return;
    SetPoster(PosterTop, PosterConfig::GetSprite(Posters, featured->id));
    // SetPoster switches only the image itself, so the half around it has to be switched on
    // separately.
    if (engine::Image* poster = PosterTop.Get())
        if (engine::Object* half = poster->GetObject().Parent()) half->SetActive(true);
    ShowDiscount(DiscountTop, SpecialDealUI::Discount(*featured));
    ShowName(NameTop, *featured);
}

void PopupToday::OnGotoStore() {
    PopupSystem::HideAllPopupsEverywhere();
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { pager.ScrollTo(ShopPage, PagerScrollTime, true); });
}
