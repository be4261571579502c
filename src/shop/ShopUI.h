#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"
#include "ui/Singleton.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class LayoutElement;
class Object;
class RectTransform;
class ScrollArea;
class Text;
} // namespace engine
class AdSpecialDeal;
class GameSettings;
class ShopCardItem;
class SinkEffect;
class SpriteSet;
class UIParticles;
class ShopChestItemSection;
class SpecialDealData;
class SpecialDealUI;

/// A slot of today's card shop: the prices of its rarity, the player's card of the drawn car, the slot index.
using CardSlotValue = ui::MultiAssignment<schema::MetaGame::Shop::Card, Card, int>;

/// A coin pack of the shop: coins for gems. A tap opens the coin popup.
class ShopSCItem : public ui::MPBehaviour<schema::MetaGame::Shop::SC> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> NameText, AmountText, PriceText;
    engine::Ref<UIParticles> TierParticles;
    schema::MetaGame::SCTier Tier = schema::MetaGame::SCTier::Tier1;

    void Assign(Data conf) override;
    using ui::MPBehaviour<schema::MetaGame::Shop::SC>::Assign;
    void OnBuy();
};

/// A gem pack of the shop, or the free-gem video row. Nothing is sold for money: a pack's price text stays empty
/// and its button does nothing once the gem shop is unlocked.
class ShopHCItem : public ui::MPBehaviour<schema::MetaGame::Shop::HC> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> NameText, AmountText, PriceText;
    engine::Ref<engine::Image> VideoAd;
    engine::Ref<UIParticles> TierParticles;
    engine::Ref<engine::Object> PurchaseInProgress;
    engine::Ref<engine::Button> SelfButton;
    engine::Ref<engine::Object> AmountNormal, AmountDiscount;
    engine::Ref<engine::Text> AmountTextDiscount, AmountTextDiscounted;
    engine::Ref<engine::Object> PricePlate; ///< Optional: the plate under `PriceText`, shown with it.
    /// Optional: the picture and amount, anchored to the top; `BodyDrop` canvas units taller when the pack shows
    /// neither price line nor video mark, so that no empty band stays under them.
    engine::Ref<engine::RectTransform> Body;
    float BodyDrop = 0.0f;
    schema::MetaGame::HCTier Tier = schema::MetaGame::HCTier::Tier1;

    void Assign(Data conf) override;
    using ui::MPBehaviour<schema::MetaGame::Shop::HC>::Assign;
    void OnBuy();
    bool IsVideoRow() const;

private:
    /// The designed height of `Body`, read at the first fit; below 0 until then.
    float bodyHeight = -1.0f;

    void FitBody(bool withoutPriceLine);

public:
    /// The gem fly-in to the top bar after `amount` gems were credited: from `start`, else from the shop's pack of
    /// that product id (its first pack when none matches). False, and nothing flies, with neither.
    static bool FlyCurrency(const std::string& id, int64_t amount, engine::Object* start);
    /// One uncancellable chain on the gem display: `count` icons fly from `start` into `target`, then the text
    /// counts from `fromValue` up to `toValue` and gives a punch, and the profile's views are told.
    static void FlyCurrencyAction(int count, engine::Object* start, SinkEffect* target,
                                  const std::shared_ptr<const SpriteSet>& sprites, engine::Text* targetText,
                                  float timeLengthOffset, int64_t fromValue, int64_t toValue);
    /// Icons that fly for an amount of gems: amount^0.3, 1 to 15.
    static int IconCount(int64_t amount);
};

/// The shop page of the main screen: the lucky-wheel tile, the gem packs, the coin packs, today's car cards, the
/// card packs and the part packs, rebuilt from the profile at every change notice. The top bar's counters lead here
/// and scroll the page to their section.
class ShopUI : public ui::MPBehaviour<GamePlayer> {
public:
    using DealList = std::vector<std::shared_ptr<SpecialDealData>>;

    ui::Singleton<ShopUI> Singleton{*this};

    /// The page's vertical scroll area and the sections it scrolls to.
    engine::Ref<engine::ScrollArea> scroll;
    engine::Ref<engine::RectTransform> hcSection, hcSaleSection, scSection, specialSection, packSection;
    engine::Ref<engine::LayoutElement> HCSectionElement;
    float normalHCSectionHeight = 0, disabledHCSectionHeight = 0;
    engine::Ref<engine::RectTransform> partScrollSection;
    /// The special-deal cards of the page, in page order, each active while its deal is offered.
    std::vector<engine::Ref<SpecialDealUI>> specialDealInternal;
    float singleLineCardSection = 0, doubleLineCardSection = 0;
    engine::Ref<engine::LayoutElement> CardSectionElement;
    engine::Ref<engine::Text> RefreshCount;
    engine::Ref<engine::Object> RefreshGroup;
    engine::Ref<engine::Object> LuckyWheelObject;
    engine::Ref<engine::Text> LuckyWheelActionText;
    engine::Ref<engine::Image> LuckyWheelVideoIcon;
    engine::Ref<engine::Object> LuckyWheelPriceGroup, LuckyWheelBadge;
    engine::Ref<engine::Text> LuckyWheelBadgeText;
    engine::Ref<engine::Image> LuckyWheelCar;
    engine::Ref<engine::Text> GemSaleTimer;
    engine::Ref<engine::RectTransform> GemSaleItemsParent, GemNormalItemsParent;
    engine::Ref<ShopChestItemSection> NormalChests, PartChests;
    engine::Ref<engine::Object> PartSection;
    std::vector<engine::Ref<ShopHCItem>> hcItems;
    std::vector<engine::Ref<ShopSCItem>> scItems;
    std::vector<engine::Ref<ShopCardItem>> cardItems;
    /// One watch-ads deal widget per slot of the profile, in slot order.
    std::vector<engine::Ref<AdSpecialDeal>> adSpecialDealItems;
    /// Product id of the free-gem video row.
    static std::string videoAdId;
    /// The rotating deal bought while this page lives.
    std::string boughtRotating;
    bool ticking = false;

    bool CreateWhileInactive() const override { return true; }
    /// The page binds itself to the profile once the main screen is ready, unless the start-up bound it first.
    void OnFirstFrame() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    void OnDeactivate() override;

    void ScrollToSC();
    void ScrollToHC();
    void ScrollToPacks();
    void ScrollToParts();
    /// Where a "Go to shop" for missing cards or parts leads: every popup closes and the main pager brings the shop
    /// on screen, scrolled to its card packs or to its part packs.
    static void ShowPacks();
    static void ShowParts();
    /// A free part pack is ready.
    bool HasFreeBadge() const;
    /// The lucky wheel opens from the shop's wheel tile and from the top bar's tokens.
    void OnLuckyWheel();
    void OnAccount();
    /// The list's scroll handler: a moving list asks for the raised frame rate.
    void ScrollChanged(float position);
    /// The card shop's refresh button: other cars and fresh counts, for gems or an advert.
    void OnRefresh();
    /// Some special-deal card of the page is active.
    bool AnySpecialDealActive() const;
    /// Some active deal card lists that deal: the shop sells it now.
    bool SpecialDealVisible(const std::string& id) const;
    /// Scrolls to the first active card of one of the deals, else to the first active card, else to the deal
    /// section; a time of 0 jumps.
    void ScrollToSpecialDeal(const std::vector<std::string>& ids, float scrollTime);
    /// Scrolls the list so that the section's top shows, over `seconds`.
    void ScrollToCo(const engine::Ref<engine::RectTransform>& section, float seconds);
    /// The first active deal card; none.
    SpecialDealUI* specialSectionInternal() const;

    /// Today's deals: league offers and featured deals of the player's league, one rotating deal and the deals whose
    /// pack still waits. Marks the cards of featured deals. Remote switches and hidden ids apply.
    static std::vector<std::shared_ptr<SpecialDealData>>
    SelectDeals(GamePlayer& player, const std::vector<std::shared_ptr<SpecialDealData>>& deals,
                const std::vector<engine::Ref<SpecialDealUI>>& cards, const std::string& boughtRotating);
    /// The rotation of one day: each deal of exactly the player's league mixed into the others so that it fills
    /// about half of the list.
    static std::vector<std::shared_ptr<SpecialDealData>>
    RotationList(std::vector<std::shared_ptr<SpecialDealData>> others,
                 const std::vector<std::shared_ptr<SpecialDealData>>& same);
    /// The entry of the rotation a player gets on a day: the same all day, other players another.
    static size_t RotatingIndex(int64_t day, int32_t accountHash, size_t count);

    /// Today's card-shop slots: the slot's prices, the player's card of the drawn car and the slot index. The same
    /// day and refresh count draw the same cars; the engine's shared generator is left as it was found.
    static std::vector<std::shared_ptr<CardSlotValue>> DrawCardSlots(GamePlayer& player, const schema::MetaGame& table,
                                                                     const GameSettings& settings, engine::Date today);
    /// Drops yesterday's card purchases and the refresh count of an earlier day; true when anything changed.
    static bool DropStalePurchases(GamePlayer& player, engine::Date now, engine::Date today);
    /// The refresh paid by gems or an advert: one refresh more, every slot's count back to 0.
    static void ApplyRefresh(GamePlayer& player, engine::Date now);
    /// The pack rows that cost gems in that league: those with cards, then those with parts only.
    static void SplitPacks(const schema::MetaGame& table, schema::MetaGame::League league,
                           std::vector<std::shared_ptr<schema::MetaGame::Chest>>& cardPacks,
                           std::vector<std::shared_ptr<schema::MetaGame::Chest>>& partPacks);

    /// The normalised vertical position (1 at the top) that brings a section's top to the top of the view, for a
    /// section `offset` units below the content's top, with `range` units of content beyond the view.
    static float SectionPosition(float offset, float range);

private:
    void AssignWheelTile(GamePlayer& player);
    void AssignGems(GamePlayer& player);
    void AssignCardShop(GamePlayer& player);
    void AssignSpecialDeals(GamePlayer& player);
    void BindGemSaleTimer();
    static engine::Routine TimeTick(engine::Ref<ShopUI> page);
    static engine::Routine AssignWhenReady(engine::Ref<ShopUI> page);
    void ScrollToSection(const engine::Ref<engine::RectTransform>& section, float seconds = 1.0f);
    static engine::Routine ScrollCo(engine::Ref<engine::ScrollArea> area, float target, float seconds);
};
