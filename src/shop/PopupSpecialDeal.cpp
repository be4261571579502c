/*
 * Picks a deal from the shop's active cards, fills a popup with it and, on a tap, hands the
 * purchase back to a card that shows it. Control starts in Show, whose routine waits for other
 * popups to close, looks the deal up and assigns it before showing. Assign and ReAssign share
 * Fill, which writes the view from the deal, the player's league and the chest table. The popup
 * takes no payment itself: Buy finds the card again by the deal's id, so the shop must still hold
 * that card.
 */
#include "shop/PopupSpecialDeal.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "profile/GamePlayer.h"
#include "shop/ShopUI.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/pages/HSnapSwiping.h"

#include <boost/describe/enum_to_string.hpp>

#include <cmath>

COMPONENT(PopupSpecialDeal, BASE(ui::MPBehaviour<>),
          FIELDS(popup, TitleText, OPTIONAL(DescriptionText), ChestImage, GemImage, CoinImage, GemText, CoinText,
                 SeasonIcon, ContainsText, FirstGuaranteedIcon, FirstGuaranteedText, SecondGuaranteedIcon,
                 SecondGuaranteedText, CardImages, OPTIONAL(PriceText), OPTIONAL(FullPriceText), OPTIONAL(DiscountText),
                 OPTIONAL(Skin)),
          HANDLERS(Buy));

namespace {

using MetaGame = schema::MetaGame;

constexpr const char* ShopPage = "ShopPage";

// Gives empty text while no localization is loaded, so callers can pass the result to a label
// unchecked.
std::string TextOf(schema::Localization::EKey key) {
    return Game::localization ? Game::localization->Get(key) : std::string();
}

template <class Enum>
std::string NameOf(Enum value) {
    return boost::describe::enum_to_string(value, "");
}

bool IsOpen(const PopupSpecialDeal& popup) {
    return popup.popup.canvas && popup.popup.canvas->Enabled();
}

} // namespace

// The routine runs on the main screen rather than on the popup, which may still be inactive.
// Without a main screen the request is dropped.
void PopupSpecialDeal::Show(bool season) {
    ui::Singleton<MainUI>::DoIfNotNull([season](MainUI& main) { main.StartRoutine(ShowCo(season)); });
}

std::shared_ptr<SpecialDealData> PopupSpecialDeal::DealOnOffer(bool season) {
    std::shared_ptr<SpecialDealData> found;
    // The return after a match ends the card loop, so card order decides between several fitting
    // deals. A hidden card is skipped even if it still has a deal assigned.
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) {
        for (const engine::Ref<SpecialDealUI>& card : shop.specialDealInternal) {
            if (!card || !card->GetObject().ActiveSelf()) continue;
            const std::shared_ptr<SpecialDealData> deal = card->AssignedTo();
            if (!deal || !deal->subDeals.empty() || deal->season != season || deal->unlimited || deal->resetsAfter)
                continue;
            found = deal;
            return;
        }
    });
    return found;
}

engine::Routine PopupSpecialDeal::ShowCo(bool season) {
    while (PopupSystem::ShowingPopup())
        co_await engine::NextFrame{};
    // Looked up after the wait, not before: the cards may have changed while another popup was
    // open, and a deal that is gone by then must not be advertised.
    const std::shared_ptr<SpecialDealData> deal = DealOnOffer(season);
    PopupSpecialDeal* popup = ui::Singleton<PopupSpecialDeal>::Instance().Get();
    if (!deal || !popup) co_return;
    popup->Assign(deal);
    popup->popup.Show();
}

void PopupSpecialDeal::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (!conf) return;
    Fill(*conf);
    ScrollToDeal();
}

void PopupSpecialDeal::ReAssign() {
    const Data deal = AssignedTo();
    if (!deal) return;
    Fill(*deal);
    // A closed popup keeps its deal: redrawing it must not move the pages under the player.
    if (IsOpen(*this)) ScrollToDeal();
}

// Parts are switched off here as well as on, since one popup is filled for deal after deal: gems
// left over from the last deal would otherwise stay visible on a deal that has none.
void PopupSpecialDeal::Fill(const SpecialDealData& deal) {
    ui::SetText(TitleText, TextOf(deal.titleText));
    ui::SetText(DescriptionText, TextOf(deal.descriptionText));
    ui::SetSpriteFrom(ChestImage, Game::packArt, NameOf(deal.chest));
    ui::Show(ChestImage, deal.givesChest);
    ui::Show(GemImage, deal.gems > 0);
    ui::Show(GemText, deal.gems > 0);
    ui::SetText(GemText, LHelp::FormatCurrency(deal.gems));
    ui::Show(CoinImage, deal.coins > 0);
    ui::Show(CoinText, deal.coins > 0);
    ui::SetText(CoinText, LHelp::FormatCurrency(deal.coins));
    // There is room for one skin: of a deal with two, the first is shown.
    const std::vector<std::string> skins = deal.Skins();
    Skin.Bind(skins.empty() ? std::string() : skins.front());
    ui::Show(SeasonIcon, deal.season);
    if (deal.season) ui::SetSpriteFrom(SeasonIcon, Game::leagueArt, NameOf(deal.seasonLevel));
    BindGuaranteed(deal);
    ui::SetText(DiscountText, ui::LocalizedFormat("DISCOUNT", std::to_string(SpecialDealUI::Discount(deal))));
    // No store sells anything here: both price texts stay empty.
    ui::SetText(PriceText, "");
    ui::SetText(FullPriceText, "");
}

void PopupSpecialDeal::BindGuaranteed(const SpecialDealData& deal) {
    const GamePlayer* player = Game::gamePlayer.get();
    const MetaGame* table = Game::metaGame.get();
    // A slot's icon and count share a holder in the row, which makes way for the other slot when both hide.
    auto showHolder = [](const engine::Ref<engine::Image>& icon, bool shown) {
        // Looks up the icon's parent through a live pointer, so an unset or destroyed icon is
        // skipped.
        if (engine::Image* alive = icon.Get())
            if (engine::Object* holder = alive->GetObject().Parent()) holder->SetActive(shown);
    };
    auto hideSlot = [showHolder](const engine::Ref<engine::Image>& icon, const engine::Ref<engine::Text>& text) {
        ui::Show(icon, false);
        ui::Show(text, false);
        showHolder(icon, false);
    };
    // The chest value is used as an index, so its range and its row are checked before GetChest.
    // Without a player, a table or a row no count can be given, and both slots and the total are
    // cleared.
    if (!player || !table || size_t(deal.chest) >= table->_Chest.size() || !table->_Chest[size_t(deal.chest)]) {
        hideSlot(FirstGuaranteedIcon, FirstGuaranteedText);
        hideSlot(SecondGuaranteedIcon, SecondGuaranteedText);
        ui::SetText(ContainsText, "");
        return;
    }
    const MetaGame::Chest& row = table->GetChest(deal.chest);
    // A season deal is valued at its own league, any other at the league the player's current
    // trophies give, so the same pack can show different counts after the player changes league.
    const MetaGame::League league = deal.season ? deal.seasonLevel : GamePlayer::GetLeague(player->Trophies);
    const int64_t legendary = row.GetLegendary(league);
    const int64_t epics = row.GetEpics(league);
    const int64_t rares = row.GetRares(league);
    auto showSlot = [this, showHolder](const engine::Ref<engine::Image>& icon, const engine::Ref<engine::Text>& text,
                                       MetaGame::Rarity rarity, int64_t count) {
        showHolder(icon, true);
        ui::Show(icon, true);
        ui::Show(text, true);
        if (icon && size_t(rarity) < CardImages.size()) icon->SetSprite(CardImages[size_t(rarity)]);
        ui::SetText(text, std::to_string(count));
    };
    auto slot = [&](const engine::Ref<engine::Image>& icon, const engine::Ref<engine::Text>& text,
                    MetaGame::Rarity rarity, int64_t count) {
        if (count > 0)
            showSlot(icon, text, rarity, count);
        else
            hideSlot(icon, text);
    };
    // The best rarity present takes the first slot and the one just below it the second. With 0
    // legendary, 2 epics and 10 rares the slots read 2 epics and 10 rares. With 1 legendary, 0
    // epics and 10 rares the second slot hides, as rares are not moved up into it.
    if (legendary >= 1) {
        slot(FirstGuaranteedIcon, FirstGuaranteedText, MetaGame::Tier4, legendary);
        slot(SecondGuaranteedIcon, SecondGuaranteedText, MetaGame::Tier3, epics);
    } else if (epics >= 1) {
        slot(FirstGuaranteedIcon, FirstGuaranteedText, MetaGame::Tier3, epics);
        slot(SecondGuaranteedIcon, SecondGuaranteedText, MetaGame::Tier2, rares);
    } else if (rares >= 1) {
        slot(FirstGuaranteedIcon, FirstGuaranteedText, MetaGame::Tier2, rares);
        hideSlot(SecondGuaranteedIcon, SecondGuaranteedText);
    } else {
        hideSlot(FirstGuaranteedIcon, FirstGuaranteedText);
        hideSlot(SecondGuaranteedIcon, SecondGuaranteedText);
    }
    // A season deal counts half of the row's cards, rounded down: 25 cards give 12.5, shown as 12.
    // Another deal with that row shows 25.
    const double cards = double(row.GetCards(league)) / (deal.season ? 2.0 : 1.0);
    ui::SetText(ContainsText, ui::LocalizedFormat("CONTAINSATLEAST", std::to_string(int64_t(std::floor(cards)))));
}

void PopupSpecialDeal::ScrollToDeal() {
    // The pager moves even when no deal is assigned; only the second step, finding the card within
    // the shop, needs one.
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { pager.ScrollTo(ShopPage, 0.0f, true); });
    const Data deal = AssignedTo();
    if (!deal) return;
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) { shop.ScrollToSpecialDeal({deal->id}, 0.0f); });
}

void PopupSpecialDeal::Buy() {
    PopupSystem::HideAllPopupsEverywhere();
    const Data deal = AssignedTo();
    if (!deal) return;
    // Matched by id rather than by pointer, so a card that was given a fresh object for the same
    // deal still counts. The return stops at the first match, so two cards with one id cannot both
    // buy.
    ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) {
        for (const engine::Ref<SpecialDealUI>& card : shop.specialDealInternal) {
            if (!card || !card->AssignedTo() || card->AssignedTo()->id != deal->id) continue;
            card->Buy();
            return;
        }
    });
}
