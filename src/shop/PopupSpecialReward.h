#pragma once

#include "engine/scene/Ref.h"
#include "model/TrophyHuntReward.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

namespace engine {
class Image;
class Object;
class RectTransform;
class Text;
} // namespace engine

/// The one popup through which a single plate, emoji, smoke, skin, card or timed effect reaches the player. Its
/// assignment credits the reward at once (an item already owned turns into gems or coins), so a reward shown is a
/// reward kept whatever happens to the popup afterwards.
class PopupSpecialReward : public ui::MPBehaviour<TrophyHuntReward>, public IPlateHolder {
public:
    class PopupSpecialRewardPopup : public PopupCapability<PopupSpecialReward> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSpecialReward> Singleton{*this};
    PopupSpecialRewardPopup popup{*this};
    /// What kind of thing was won ("New skin").
    engine::Ref<engine::Text> Title;
    /// The reward's own name or amount ("x3 Safari").
    engine::Ref<engine::Text> Description;
    engine::Ref<engine::Image> Picture;
    /// An item already owned comes as gems or coins: the area shows the amount with its currency's icon.
    engine::Ref<engine::Object> ConversionObject, ConversionResultHC, ConversionResultSC;
    engine::Ref<engine::Text> ConvesionResult;
    /// A card reward shows as a card: the car on its rarity's frame, and the count.
    engine::Ref<engine::Object> CarFrame;
    engine::Ref<engine::Image> CarFrameImage, CarIcon, CarDecoration;
    engine::Ref<engine::Text> CarCount;
    /// A plate reward shows the plate itself, with its emblem and title, here.
    engine::Ref<engine::RectTransform> PlateParent;

    bool CreateWhileInactive() const override { return true; }
    /// Credits the reward to the hub's player and shows it.
    void Assign(Data conf) override;
    using ui::MPBehaviour<TrophyHuntReward>::Assign;
    /// A redraw (a language change) shows the reward again without granting it again.
    void ReAssign() override;
    /// The OK button: closes the popup.
    void OnOk();
    /// Shows the amount an owned item turned into; none hides the area.
    void BindConversion(int64_t count, bool gems);
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    void Show(const TrophyHuntReward& reward);
    /// The reward this popup granted last: drawing it again grants nothing.
    std::shared_ptr<TrophyHuntReward> granted;
    engine::Ref<NamePlate> plate;
};
