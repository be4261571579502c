#pragma once

#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/SpecialDealData.h"
#include "shop/SpecialDealUI.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

namespace engine {
struct Sprite;
class Image;
class Object;
class Text;
} // namespace engine

/// Advertises one special deal of the shop in a popup, after the player moved to another league or opened a season
/// chest: its pack with its guaranteed cards, gems, coins and skin, and the discount. It only offers a deal that a
/// card of the shop shows now, and its button takes the deal through that card.
class PopupSpecialDeal : public ui::MPBehaviour<SpecialDealData> {
public:
    class PopupSpecialDealPopup : public PopupCapability<PopupSpecialDeal> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSpecialDeal> Singleton{*this};
    PopupSpecialDealPopup popup{*this};
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> DescriptionText;
    engine::Ref<engine::Image> ChestImage;
    engine::Ref<engine::Image> GemImage, CoinImage;
    engine::Ref<engine::Text> GemText, CoinText;
    engine::Ref<engine::Image> SeasonIcon; ///< League emblem of a season deal.
    engine::Ref<engine::Text> ContainsText;
    /// The best guaranteed rarity of the pack and the next one, each an icon with its count.
    engine::Ref<engine::Image> FirstGuaranteedIcon, SecondGuaranteedIcon;
    engine::Ref<engine::Text> FirstGuaranteedText, SecondGuaranteedText;
    /// Rarity icons by rarity: 1 rare, 2 epic, 3 legendary.
    std::vector<engine::Asset<engine::Sprite>> CardImages;
    engine::Ref<engine::Text> PriceText, FullPriceText, DiscountText;
    SpecialDealUI::SkinObject Skin;

    bool CreateWhileInactive() const override { return true; }
    /// Asks the main screen to show, once no popup shows, the first deal on offer that fits the season flag.
    static void Show(bool season);
    static engine::Routine ShowCo(bool season);
    /// Fills the popup and brings the deal's card on screen behind it.
    void Assign(Data conf) override;
    using ui::MPBehaviour<SpecialDealData>::Assign;
    /// A redraw (a language change) fills the popup again; only an open popup moves the pages behind it.
    void ReAssign() override;
    /// The main pager jumps to the shop and the shop to the deal's card.
    void ScrollToDeal();
    /// The buy button: closes the popups and takes the deal on the shop's card that shows it.
    void Buy();

    /// The deal of the first active shop card that this popup may advertise: no bundle of other deals, neither
    /// unlimited nor resetting, of the asked kind. None without the shop or such a card.
    static std::shared_ptr<SpecialDealData> DealOnOffer(bool season);

private:
    void Fill(const SpecialDealData& deal);
    void BindGuaranteed(const SpecialDealData& deal);
};
