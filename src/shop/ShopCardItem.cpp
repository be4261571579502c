/*
 * Runs the shop's card slots: the small card and the popup that sells from it. Both bind a
 * CardSlotValue and draw from Read, which gathers the profile, the table row and the CardSlotState
 * together. ShopCardItem::OnBuy turns away taps on closed slots and otherwise opens the popup.
 * PopupBuyCard::OnBuy works the state out afresh, takes the coins, adds the card, records the
 * purchase, then notifies and rebinds. When coins are short it hands PopupNotEnoughSC a callback
 * that returns through ShowAndBuy.
 */
#include "shop/ShopCardItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "model/CardPurchase.h"
#include "model/ShopCarUnlocks.h"
#include "profile/LowImportantData.h"
#include "profile/ProfileCardOwner.h"
#include "shop/PopupNotEnoughSC.h"
#include "ui/ColorSet.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <fmt/format.h>
#include <optional>

COMPONENT(ShopCardItem, BASE(ui::MPBehaviour<>),
          FIELDS(NameText, Icon, PriceText, CardCount, CardCountText, Frame, OPTIONAL(CarTypeIcon), OPTIONAL(Glow),
                 OPTIONAL(Decoration), OwnedColor, NonOwnedColor, OPTIONAL(CountFill), SoldOut, MaxedOut, PriceGroup,
                 NonLockedGroup, Lock, OPTIONAL(LockLeague), LockText),
          HANDLERS(OnBuy));
COMPONENT(PopupBuyCard, BASE(ui::MPBehaviour<>),
          FIELDS(popup, Icon, Frame, OPTIONAL(Decoration), Cards, CardCount, CardCountText, QuestionText, CommentText,
                 PriceText, Confirm, OwnedColor, NonOwnedColor, OPTIONAL(CountFill), OPTIONAL(animator), NoLeftColor,
                 NormalColor),
          HANDLERS(OnBuy));

namespace {

template <class Enum>
std::string NameOf(Enum value) {
    return boost::describe::enum_to_string(value, "");
}

// Leagues count from 0 in the data and from 1 on screen: league 2 is shown as 3.
std::string LeagueNumber(int league) {
    return ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", league + 1);
}

// Compares by identity, not by car type: another Card object of the same type doesn't count as
// owned.
bool Owns(const GamePlayer& player, const Card& card) {
    return std::ranges::any_of(player.OwnedCards,
                               [&](const std::shared_ptr<Card>& owned) { return owned.get() == &card; });
}

/// The bar of cards: towards the next level of an owned car, towards preparing one still collected.
int64_t BarMaximum(const GamePlayer& player, const Card& card, const schema::MetaGame& table) {
    const schema::MetaGame::Cards::Card& row = table._Cards->GetCardSafe(card.type);
    if (!Owns(player, card)) return row.UnlockCount;
    const schema::MetaGame::Upgrading& upgrades = table.GetUpgrading(row.Rarity);
    // The level is held within the table: with 10 counts, level 9 stays 9 and level 12 is read as
    // 9. The table needs at least one count, or the clamp's upper bound would fall below its lower
    // one.
    return upgrades.GetCount(std::clamp<int64_t>(card.level, 0, int64_t(upgrades._Count.size()) - 1));
}

void SetFill(const engine::Ref<engine::Image>& fill, const glm::vec4& colour) {
    if (fill) fill->SetColor(colour);
}

/// What both views of a card slot show: the player, the slot's prices and car, the car's row and the slot's state
/// today; nothing while any is missing.
struct SlotShown {
    std::shared_ptr<GamePlayer> player;
    std::shared_ptr<schema::MetaGame::Shop::Card> prices;
    std::shared_ptr<Card> card;
    const schema::MetaGame::Cards::Card* row = nullptr;
    CardSlotState state;
    bool owned = false;
    int64_t barMaximum = 1;
};

std::optional<SlotShown> Read(const std::shared_ptr<CardSlotValue>& value) {
    // Fills the first three members from the value; the rest keep their defaults until the check
    // below has passed.
    SlotShown shown{Game::gamePlayer, value ? value->Get<0>() : nullptr, value ? value->Get<1>() : nullptr};
    if (!shown.player || !shown.prices || !shown.card || !Game::metaGame) return std::nullopt;
    const schema::MetaGame& table = *Game::metaGame;
    shown.row = &table._Cards->GetCardSafe(shown.card->type);
    shown.state = CardSlotState::Of(*shown.player, *shown.prices, *shown.card, value->Get<2>());
    shown.owned = Owns(*shown.player, *shown.card);
    // At least 1, so a count of 0 in the table can't give the slider an empty range.
    shown.barMaximum = std::max<int64_t>(1, BarMaximum(*shown.player, *shown.card, table));
    return shown;
}

/// The bar of the car's cards, in the owned or collecting colour; `full` fills it (a car at its top level).
void ShowCards(const SlotShown& shown, const engine::Ref<engine::Slider>& bar, const engine::Ref<engine::Image>& fill,
               const glm::vec4& ownedColour, const glm::vec4& collectingColour, bool full) {
    SetFill(fill, shown.owned ? ownedColour : collectingColour);
    if (engine::Slider* slider = bar.Get()) {
        slider->SetMaxValue(full ? 1.0f : float(shown.barMaximum));
        // Surplus cards stop at the end of the bar: 14 cards towards 10 fill it, while the
        // callers' text still reads 14/10.
        slider->SetValue(full ? 1.0f : float(std::min(shown.card->count, shown.barMaximum)), false);
    }
}

/// The small card's face: grey once nothing is left to buy today.
void ColourGraphics(const engine::Ref<engine::Object>& root, const glm::vec4& colour) {
    if (!root) return;
    if (engine::Graphic* face = root->GetComponent<engine::Graphic>()) face->SetColor(colour);
}

} // namespace

// Needs Game::metaGame loaded, which both callers test first, and a player held by a shared_ptr,
// since shared_from_this throws otherwise.
CardSlotState CardSlotState::Of(const GamePlayer& player, const schema::MetaGame::Shop::Card& prices, const Card& card,
                                int slot) {
    CardSlotState state;
    // The first record for the slot decides. Its date isn't compared here, so a record counts for
    // as long as the profile keeps it.
    for (const std::shared_ptr<CardPurchase>& purchase : player.CardPurchases)
        if (purchase && purchase->slot == slot) {
            state.purchase = purchase;
            break;
        }
    state.bought = state.purchase ? state.purchase->countBought : 0;
    // The price climbs by a fixed step with each card bought: from 100 with a step of 50, the
    // fourth card (3 bought) costs 250. The sum is done unsigned so that it wraps at 32 bits,
    // where signed overflow would be undefined.
    state.price =
        int64_t(int32_t(uint32_t(prices.FirstPrice) + uint32_t(prices.IncreasePrice) * uint32_t(state.bought)));
    // A slot without a record isn't sold out, whatever its limit. With a limit of 5, the fifth
    // purchase closes it.
    state.soldOut = state.purchase && state.bought >= prices.DailyLimit;
    const schema::MetaGame& table = *Game::metaGame;
    // Matches by type, unlike Owns, so a slot holding its own Card object for a car already at its
    // top level is recognised too.
    const bool ownedAtTop = std::ranges::any_of(player.OwnedCards, [&](const std::shared_ptr<Card>& owned) {
        return owned && owned->type == card.type && owned->IsMaxLevel(table);
    });
    ProfileCardOwner owner(std::const_pointer_cast<GamePlayer>(player.shared_from_this()));
    // A car below its top level is maxed out as well once CardsToMax gives 0 or less.
    state.maxedOut = ownedAtTop || card.CardsToMax(table, owner) < 1;
    return state;
}

// ---- Slot ----

bool ShopCardItem::Locked() const {
    const std::shared_ptr<CardSlotValue> value = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!value || !player) return false;
    const auto& cars = Game::settings().ShopCars;
    const int slot = value->Get<2>();
    // Slots past the end of the list have no league to wait for: with 4 entries, slot 4 is open in
    // any league.
    return slot < int(cars.size()) && int(player->League()) < int(ShopCarUnlocks::Get(cars, slot).League);
}

void ShopCardItem::Assign(Data conf) {
    // Comes first because Locked, called further down, reads the value back through AssignedTo.
    ui::MPBehaviour<CardSlotValue>::Assign(conf);
    const std::optional<SlotShown> shown = Read(conf);
    if (!shown) return;
    const auto& [player, prices, card, row, state, owned, maximum] = *shown;
    hasMaxLevel = state.maxedOut;
    Rarity = row->Rarity;
    Price = int32_t(state.price);
    ui::SetText(NameText, ui::Localized("Car_" + NameOf(card->type)));
    ui::SetSpriteFrom(CarTypeIcon, Game::cardTypeArt, NameOf(row->Type));

    // One of these three groups shows at a time, with maxed out winning over sold out. OnBuy reads
    // the first two back, so their conditions also decide which taps are refused.
    ui::Show(MaxedOut, hasMaxLevel);
    ui::Show(SoldOut, !hasMaxLevel && state.soldOut);
    ui::Show(PriceGroup, !hasMaxLevel && !state.soldOut);

    ShowCards(*shown, CardCount, CountFill, OwnedColor, NonOwnedColor, hasMaxLevel);
    ui::SetText(CardCountText, hasMaxLevel ? ui::Localized("MAXLEVEL") : fmt::format("{}/{}", card->count, maximum));
    ui::SetText(PriceText, LHelp::FormatCurrency(Price));

    ui::SetSpriteFrom(Icon, Game::cardArt, NameOf(card->type));
    if (Glow && Game::rarityColors) {
        const engine::Color colour = Game::rarityColors->Get(NameOf(Rarity));
        // The glow takes the rarity's hue but a fixed opacity; the alpha of the configured colour
        // isn't used.
        Glow->SetColor(glm::vec4(colour.R, colour.G, colour.B, 0.4f));
    }
    ui::SetSpriteFrom(Frame, Game::rarityBGs, NameOf(Rarity));
    ui::SetSpriteFrom(Decoration, Game::rarityDecorations, NameOf(Rarity));

    const bool locked = Locked();
    // Has to follow the normal drawing, because it replaces the car's icon set above. The rest of
    // the card is filled in either way and hidden through NonLockedGroup.
    if (locked) {
        const int league = int(ShopCarUnlocks::Get(Game::settings().ShopCars, conf->Get<2>()).League);
        ui::SetSpriteFrom(Icon, Game::cardArt, "COMINGSOON");
        ui::SetSpriteFrom(LockLeague, Game::leagueArt, NameOf(schema::MetaGame::League(league)));
        ui::SetText(LockText, ui::LocalizedFormat("UNLOCKSAT", LeagueNumber(league)));
    }
    ui::Show(Lock, locked);
    ui::Show(NonLockedGroup, !locked);
}

void ShopCardItem::OnBuy() {
    const std::shared_ptr<CardSlotValue> value = AssignedTo();
    if (!value) return;
    // Tested before the other two, since a locked slot can be sold out or maxed out underneath and
    // the league is the reason to give.
    if (Locked()) {
        const int league = int(ShopCarUnlocks::Get(Game::settings().ShopCars, value->Get<2>()).League);
        ToastSystem::Show(ui::LocalizedFormat("FEATUREUNLOCKS_0LEAGUE", LeagueNumber(league)));
        return;
    }
    // Goes by what Assign last drew, which may lag behind the profile; the popup checks the real
    // state again before it sells.
    if (SoldOut && SoldOut->ActiveSelf()) {
        ToastSystem::Show(ui::Localized("NOCARDSLEFTTOBUY"));
        return;
    }
    if (MaxedOut && MaxedOut->ActiveSelf()) {
        ToastSystem::Show(ui::Localized("TOASTMAXEDOUT"));
        return;
    }
    ui::Singleton<PopupBuyCard>::DoIfNotNull([&](PopupBuyCard& popup) {
        popup.Assign(value);
        popup.popup.Show();
    });
}

// ---- Purchase popup ----

PopupBuyCard::PopupBuyCard() : uiAnims{UIAnim::New(), UIAnim::New()} {}

void PopupBuyCard::Assign(Data conf) {
    ui::MPBehaviour<CardSlotValue>::Assign(conf);
    const std::optional<SlotShown> shown = Read(conf);
    if (!shown) return;
    const auto& [player, prices, card, row, state, owned, maximum] = *shown;
    ui::SetText(QuestionText, ui::Localized("Car_" + NameOf(card->type)));
    Rarity = row->Rarity;
    Price = int32_t(state.price);
    LeftToBuy = int32_t(prices->DailyLimit);
    // With a limit of 5 and 3 bought, 2 are left; without a record the whole limit is. A sold-out
    // slot gives 0, so a count above the limit doesn't turn negative.
    if (state.purchase) LeftToBuy = state.soldOut ? 0 : int32_t(prices->DailyLimit - state.bought);
    // A car that takes no more cards, or a slot sold out for today, sells nothing more.
    ui::Show(Confirm, LeftToBuy > 0 && !state.maxedOut);
    // Shows one picture per card left, as far as there are pictures: 2 left lights indexes 0 and
    // 1.
    for (size_t index = 0; index < Cards.size(); ++index)
        ui::Show(Cards[index], int32_t(index) < LeftToBuy);
    if (LeftToBuy <= 0) {
        ui::SetText(CommentText, ui::Localized("NOCARDSLEFTTOBUY"));
        // The loop has just hidden all the pictures, so the first is brought back in the sold-out
        // colour. The popup is reused between slots, which is why the other branch sets the normal
        // colour again.
        if (!Cards.empty()) {
            ui::Show(Cards[0], true);
            ColourGraphics(Cards[0], NoLeftColor);
        }
    } else {
        ui::SetText(CommentText,
                    state.maxedOut ? ui::Localized("TOASTMAXEDOUT") : ui::LocalizedFormat("CARDSLEFTTOBUY", LeftToBuy));
        if (!Cards.empty()) ColourGraphics(Cards[0], NormalColor);
    }
    ui::Show(CardCount, true);
    // Passes false for `full`, unlike the small card, so a maxed-out car still shows its real
    // count here.
    ShowCards(*shown, CardCount, CountFill, OwnedColor, NonOwnedColor, false);
    ui::SetText(CardCountText, fmt::format("{}/{}", card->count, maximum));
    ui::SetText(PriceText, LHelp::FormatCurrency(Price));
    for (const engine::Ref<engine::Image>& image : Icon)
        ui::SetSpriteFrom(image, Game::cardArt, NameOf(card->type));
    for (const engine::Ref<engine::Image>& image : Frame)
        ui::SetSpriteFrom(image, Game::rarityPopupBGs ? Game::rarityPopupBGs : Game::rarityBGs, NameOf(Rarity));
    for (const engine::Ref<engine::Image>& image : Decoration)
        ui::SetSpriteFrom(image, Game::rarityDecorations, NameOf(Rarity));
}

void PopupBuyCard::OnBuy() {
    const std::shared_ptr<CardSlotValue> value = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!value || !player || !Game::metaGame) return;
    const std::shared_ptr<schema::MetaGame::Shop::Card> prices = value->Get<0>();
    std::shared_ptr<Card> card = value->Get<1>();
    const int slot = value->Get<2>();
    if (!prices || !card) return;
    // Worked out again because the profile may have changed since the popup was drawn.
    const CardSlotState state = CardSlotState::Of(*player, *prices, *card, slot);
    if (state.soldOut || state.maxedOut) return;
    if (player->SoftCurrency < state.price) {
        // The callback may run much later, so it holds a Ref and tests it rather than relying on
        // `this`.
        engine::Ref<PopupBuyCard> self(this);
        // Asks for the shortfall alone: a price of 500 with 320 coins offers 180.
        PopupNotEnoughSC::Offer(SCAmount(state.price - player->SoftCurrency, [self] {
            if (self) self->ShowAndBuy();
        }));
        return;
    }
    // Past this point nothing backs out, so the coins, the card and the purchase record change
    // together.
    ui::sounds::Play("SpendCoin");
    player->SoftCurrency -= state.price;
    if (Game::lowImportantData) {
        Game::lowImportantData->TotalCoinsOnCards += state.price;
        Game::lowImportantData->Save();
    }
    Card bought(card->type, *Game::metaGame);
    bought.level = 1;
    bought.count = 1;
    // AddCard may hand back a different Card object. The slot must carry on with that one, because
    // Owns compares identity; on null the slot keeps its card.
    if (std::shared_ptr<Card> received = player->AddCard(bought)) card = received;
    if (state.purchase) {
        // The record is shared with the profile's list, so this updates the profile itself, and
        // the next price with it.
        state.purchase->countBought += 1;
    } else {
        auto purchase = std::make_shared<CardPurchase>();
        purchase->slot = slot;
        purchase->countBought = 1;
        purchase->date = GamePlayer::Today(true).ToBinary();
        player->CardPurchases.push_back(std::move(purchase));
    }
    player->AddActionCounter(1);
    auto rebound = std::make_shared<CardSlotValue>(prices, card, slot);
    // Sent after all the changes, so a view that redraws on it finds the new coins and counts.
    ui::MPBehaviour<>::NotifyChange(card);
    ui::MPBehaviour<>::NotifyChange(player);
    if (animator) animator->SetTrigger("Buy");
    // Redraws with the next price and one card fewer: after a first purchase at 100 with a step of
    // 50, the popup asks 150.
    Assign(rebound);
    // A punch still playing is left to finish, so quick taps don't stack a second one on the same
    // bar. The text below is guarded separately, as its punch is delayed.
    if (!uiAnims[0] || !uiAnims[0]->IsAnimating()) {
        uiAnims[0] = UIAnim::New();
        if (CardCount) uiAnims[0]->PunchScale(CardCount.Get());
    }
    if (!uiAnims[1] || !uiAnims[1]->IsAnimating()) {
        uiAnims[1] = UIAnim::New();
        if (CardCountText) uiAnims[1]->Delay().PunchScale(CardCountText.Get());
    }
}

// Finishes a purchase that was short of coins. The slot is redrawn first, and OnBuy repeats its
// checks, so a balance that is still too low leads to a new offer for the remaining gap.
void PopupBuyCard::ShowAndBuy() {
    if (const Data value = AssignedTo()) Assign(value);
    popup.Show();
    OnBuy();
}
