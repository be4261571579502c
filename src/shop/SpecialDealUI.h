#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/SpecialDealData.h"
#include "ui/MPBehaviour.h"
#include "ui/WatchedCoroutine.h"
#include "ui/plates/NamePlate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class Text;
} // namespace engine
class CarSelectionItem;
class EmojiItemUI;
class GamePlayer;
class SpecialDealState;
class UIParticles;

/// A special-deal card of the shop: the deal's title, description, limit line, the free marks or the discount, its
/// pack, gems, coins, plates, skins, smoke and emoji, and one row per sub-deal. The shop's selection assigns a card
/// for every deal it offers and hides the rest; the card's buttons take the deal. A taken deal pays its currencies
/// at once, queues its items as pending rewards and reveals its pack about two seconds later.
///
/// Nothing is sold for money: a priced deal is granted on the tap and its price texts stay empty.
class SpecialDealUI : public ui::MPBehaviour<SpecialDealData>, public IPlateHolder {
public:
    /// The skin display of every view that shows a skin reward. Bound to an empty name, it hides itself.
    struct SkinObject {
        engine::Ref<engine::Object> Go;
        engine::Ref<engine::Image> Skin;
        /// Shown for a skin that boosts its car's overdrive.
        engine::Ref<engine::Object> SkinBoostObject;
        engine::Ref<engine::Text> SkinName;

        void Bind(const std::string& skin);
    };

    /// One row of a deal made of sub-deals, each bought on its own.
    struct SubSpecialDeal {
        std::string id; ///< Editor note only.
        engine::Ref<engine::Object> Go;
        engine::Ref<engine::Image> ChestIcon;
        engine::Ref<engine::Object> PlateParent;
        engine::Ref<engine::Image> SmokeIcon;
        engine::Ref<EmojiItemUI> Emoji;
        SkinObject Skin;
        engine::Ref<engine::Text> PriceText, FullPriceText, DiscountText;
        engine::Ref<engine::Object> HC;
        engine::Ref<engine::Text> HCName;
        engine::Ref<engine::Image> HCICon;
        engine::Ref<engine::Text> HCCount;
        engine::Ref<engine::Object> SC;
        engine::Ref<engine::Text> SCName;
        engine::Ref<engine::Image> SCICon;
        engine::Ref<engine::Text> SCCount;
        std::vector<engine::Ref<CarSelectionItem>> Card; ///< Card slots, one per card reward.
    };

    bool Themed = false; ///< Editor flag.
    engine::Ref<engine::Text> NameText, DescText, PriceText, LimitText;
    engine::Ref<engine::Object> Plates;
    std::vector<engine::Ref<engine::Object>> PlaterParents; ///< One plate each.
    engine::Ref<engine::Object> Chest;
    engine::Ref<engine::Text> ChestName;
    engine::Ref<engine::Image> ChestIcon;
    engine::Ref<engine::Object> HC;
    engine::Ref<engine::Text> HCName, HCCount;
    engine::Ref<engine::Image> HCICon;
    /// Prepared gem icons: the one named after the amount's icon shows. Empty: `HCICon` takes the icon.
    std::vector<engine::Ref<engine::Image>> HCICons;
    engine::Ref<engine::Object> SC;
    engine::Ref<engine::Text> SCName, SCCount;
    engine::Ref<engine::Image> SCICon;
    std::vector<engine::Ref<engine::Image>> SCICons;
    /// Shown while the deal's purchase waits for its pack.
    engine::Ref<engine::Object> PurchaseInProgress;
    engine::Ref<UIParticles> particles;
    /// Ids of the deals this card can show.
    std::vector<std::string> SupportedDeals;
    engine::Ref<engine::Image> SmokeItem;
    engine::Ref<engine::Object> SmokeTile; ///< Optional: the panel that holds `SmokeItem`, shown with it.
    engine::Ref<engine::Object> PriceObject;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Object> DiscountObject;
    engine::Ref<EmojiItemUI> Emoji;
    std::vector<SubSpecialDeal> SubSpecialDeals;
    std::vector<SkinObject> SkinObjects;
    /// Shown between two sub-deal rows when exactly two can be taken.
    engine::Ref<engine::Object> MiddleBlock;
    std::vector<engine::Ref<engine::Object>> FreeGameObject; ///< Marks of a free deal.
    std::vector<engine::Ref<engine::Image>> LeagueImages;
    engine::Ref<engine::Text> DiscountText, FullPrice;
    /// A cover that the first tap removes; the next tap takes the deal.
    engine::Ref<engine::Object> EnvelopeObject;
    /// Set by the shop's selection for the card of a deal featured at the top.
    bool FeaturedAtTop = false;

    /// Shows the deal and starts the give-out of a pack that waits.
    void Assign(Data conf) override;
    using ui::MPBehaviour<SpecialDealData>::Assign;
    void OnDeactivate() override;
    void SetPlate(NamePlate* plate, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

    /// The card's buy button; also reached from the pack popup and the deal popup.
    void Buy();
    void BuySubDeal(int index);
    /// The pack picture: previews the pack in the chest popup, whose deal button buys.
    void OnChestDetails();
    /// Sub-deals of the card's deal that can still be taken.
    int ActiveSubs() const;

    /// The deal can still be taken. With `checkCondition` the deal it depends on must have been taken first.
    static bool CanBuy(const SpecialDealData& deal, bool checkCondition);
    /// The same by id; false for an id no deal has. Without `checkCondition` only whether it is not bought.
    static bool CanBuy(const std::string& id, bool checkCondition);
    /// The purchase of the deal, or of one of its sub-deals, that still waits for its pack; none.
    static std::shared_ptr<SpecialDealState> ShouldProcess(const SpecialDealData& deal);
    /// Grants a deal: currencies at once, items as pending rewards, and a record that waits for the pack.
    static void HandlePurchase(const SpecialDealData& deal);
    /// Gives a free deal's one emoji or smoke, drawn at random, through the special-reward popup; a free deal
    /// without either takes the grant path. False, and nothing is recorded, without the popup.
    static bool ClaimFree(const SpecialDealData& deal);
    /// The discount shown for a deal's value factor: whole percent, 0 for a factor of 1 or less.
    static int Discount(const SpecialDealData& deal);
    /// Gems a deal pays: its own plus those per friend, for at most the settings' friend cap.
    static int64_t GemAmount(const SpecialDealData& deal, const GamePlayer& player);

    /// Hands out the pack of a waiting purchase two seconds after it and once no popup shows, and marks it given.
    static engine::Routine GiveoutChest(engine::Ref<SpecialDealUI> card, std::shared_ptr<SpecialDealState> state);
    /// Rewrites the season deal's limit line every second until the season ends, then lets the shop drop it.
    static engine::Routine TickSeason(engine::Ref<SpecialDealUI> card);

private:
    /// Starts the season countdown of a season deal, then writes the limit line.
    void BindLimit(const SpecialDealData& deal);
    void WriteLimit(const SpecialDealData& deal);
    void BindCurrencies(const SpecialDealData& deal, const GamePlayer& player);
    void BindPlates(const SpecialDealData& deal);
    void BindParticles(const SpecialDealData& deal, const GamePlayer& player);
    void BindSubDeals(const SpecialDealData& deal, const GamePlayer& player);
    void FillSubDeal(SubSpecialDeal& row, const SpecialDealData& sub, const SpecialDealData& main,
                     const GamePlayer& player);
    /// The currency fly-in of a granted deal, from this card or its sub-deal row; true when something flew.
    bool FlyCurrencies(const SpecialDealData& deal, int64_t gems, int64_t coinsBefore);
    static void RevealPack(const SpecialDealData& deal, bool atSeasonLevel);

    std::map<const engine::Object*, engine::Ref<NamePlate>> namePlates;
    std::optional<ui::WatchedCoroutine> tickingSeason;
    /// Emoji shown in a sub-deal row before this assignment, by row.
    std::vector<bool> rowEmojiShown;
};
