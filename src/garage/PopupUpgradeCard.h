#pragma once

#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

namespace engine {
class Animator;
class Image;
struct PointerEvent;
class RawImage;
class Slider;
class Text;
} // namespace engine
class CardDetail;
class CarView3D;

/// Celebrates a card upgrade: the car with its old level and stats, the cards being spent from the bar, the new
/// level, and the stats counting up to their gains. A tap hurries the show to its end; the next tap closes it.
/// The card details show it right after the upgrade, so the bound card already carries the new level.
class PopupUpgradeCard : public ui::MPBehaviour<Card> {
public:
    class PopupUpgradeCardPopup : public PopupCapability<PopupUpgradeCard> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupUpgradeCard> Singleton{*this};
    PopupUpgradeCardPopup popup{*this};

    engine::Ref<engine::Text> NameText;
    engine::Ref<CarView3D> view3D; ///< Optional: the scene's one preview is used when unset.
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Image> LevelBG; ///< Optional; the layout's own.
    engine::Ref<engine::Slider> Count;
    engine::Ref<engine::Text> CountText;
    engine::Ref<CardDetail> HorsePower, MaxSpeed;
    engine::Ref<engine::Text> UpgradedHorsePower, UpgradedMaxSpeed;
    engine::Ref<engine::RawImage> Image3D;
    engine::Ref<engine::Image> RarityBG, TypeIcon;
    engine::Ref<engine::Text> RarityText, TypeText;
    engine::Ref<engine::Animator> animator;
    bool finished = false; ///< The show has ended or was hurried.

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<Card>::Assign;

    void OnTap();
    /// Called by the animation when the power, and the top speed, count up.
    void CountAcceleration();
    void CountMaxSpeed();
    void HoldChanged(engine::PointerEvent& pointer);
    void OnDrag(engine::PointerEvent& pointer);

private:
    CarView3D* Preview() const;
    void CountStat(const engine::Ref<CardDetail>& row, bool power);
    void SetTriggers(const char* set);
    std::string LevelLine(int level) const;
};
