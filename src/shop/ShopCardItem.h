#pragma once

#include "engine/scene/Ref.h"
#include "shop/ShopUI.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <array>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class Object;
class Slider;
class Text;
} // namespace engine
class CardPurchase;
class UIAnim;

/// The card-shop rules both the slot and its popup read: the slot's purchase record, the next card's price and
/// whether the car can take no more cards.
struct CardSlotState {
    std::shared_ptr<CardPurchase> purchase;
    int64_t price = 0;
    int64_t bought = 0;
    bool soldOut = false;
    bool maxedOut = false;

    static CardSlotState Of(const GamePlayer& player, const schema::MetaGame::Shop::Card& prices, const Card& card,
                            int slot);
};

/// One slot of today's card shop: the car's card picture in its rarity frame, its bar of cards, the coins for the
/// next card, or the sold-out, maxed-out or locked state.
class ShopCardItem : public ui::MPBehaviour<CardSlotValue> {
public:
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::Slider> CardCount;
    engine::Ref<engine::Text> CardCountText;
    engine::Ref<engine::Image> Frame, CarTypeIcon, Glow, Decoration;
    glm::vec4 OwnedColor{1.0f}, NonOwnedColor{1.0f};
    engine::Ref<engine::Image> CountFill;
    engine::Ref<engine::Object> SoldOut, MaxedOut, PriceGroup, NonLockedGroup, Lock;
    engine::Ref<engine::Image> LockLeague;
    engine::Ref<engine::Text> LockText;
    schema::MetaGame::Rarity Rarity = schema::MetaGame::Tier1;
    int32_t Price = 0;

    void Assign(Data conf) override;
    using ui::MPBehaviour<CardSlotValue>::Assign;
    void OnBuy();

private:
    bool hasMaxLevel = false;
    bool Locked() const;
};

/// Buys one card of a card-shop slot for coins; with too few coins it offers them for gems and then buys.
class PopupBuyCard : public ui::MPBehaviour<CardSlotValue> {
public:
    class PopupBuyCardPopup : public PopupCapability<PopupBuyCard> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupBuyCard> Singleton{*this};
    PopupBuyCardPopup popup{*this};
    std::vector<engine::Ref<engine::Image>> Icon, Frame, Decoration;
    /// One card picture per card left to buy today.
    std::vector<engine::Ref<engine::Object>> Cards;
    engine::Ref<engine::Slider> CardCount;
    engine::Ref<engine::Text> CardCountText, QuestionText, CommentText, PriceText;
    engine::Ref<engine::Button> Confirm;
    glm::vec4 OwnedColor{1.0f}, NonOwnedColor{1.0f};
    engine::Ref<engine::Image> CountFill;
    engine::Ref<engine::Animator> animator;
    glm::vec4 NoLeftColor{1.0f}, NormalColor{1.0f};
    schema::MetaGame::Rarity Rarity = schema::MetaGame::Tier1;
    int32_t Price = 0;
    int32_t LeftToBuy = 0;

    PopupBuyCard();
    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<CardSlotValue>::Assign;
    void OnBuy();
    /// The retry after the missing coins were bought: opens the popup again and buys.
    void ShowAndBuy();

private:
    std::array<std::shared_ptr<UIAnim>, 2> uiAnims;
};
