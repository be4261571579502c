#pragma once

#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>

namespace engine {
class Image;
class Object;
class Slider;
class Text;
} // namespace engine

/// The popup of one car card: the car's picture, name, rarity and level, the cards collected towards the next step,
/// and the step itself: prepare a collected car for the garage, or upgrade an owned one for cards and coins. The
/// garage's tiles assign a card and show it; the tutorial's hand points at its prepare and upgrade buttons.
class PopupCardDetails : public ui::MPBehaviour<Card> {
public:
    class PopupCardDetailsPopup : public PopupCapability<PopupCardDetails> {
    public:
        using PopupCapability::PopupCapability;
    };
    /// The popup's pages; the details page carries the card's own actions.
    enum class Page { None, Details, Skin, Smoke, Emoji, Parts };

    ui::Singleton<PopupCardDetails> Singleton{*this};
    PopupCardDetailsPopup popup{*this};

    engine::Ref<engine::Text> NameText, RarityText, LevelText, CountText;
    engine::Ref<engine::Image> CarIcon, Frame;
    engine::Ref<engine::Slider> CountSlider;
    /// Shown for an owned card below its top level, with its coin price.
    engine::Ref<engine::Object> UpgradeButton;
    engine::Ref<engine::Text> UpgradePriceText;
    /// Shown for a card still collected towards its car.
    engine::Ref<engine::Object> PrepareButton;
    /// Lit when the step can be taken now. Optional.
    engine::Ref<engine::Object> UpgradeBadge, ReadyBadge;

    /// The page on show.
    static Page DetailPage;
    /// Coins the next upgrade costs, as shown.
    int64_t UpgradePrice = 0;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<Card>::Assign;

    void OnUpgrade();
    void Prepare();

    /// The bound card is one of the player's owned cards.
    bool IsOwned() const;
};
