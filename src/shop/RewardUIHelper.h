#pragma once

#include "engine/scene/Ref.h"
#include "model/TrophyHuntReward.h"
#include "shop/SpecialDealUI.h"
#include "ui/MPBehaviour.h"
#include "ui/plates/NamePlate.h"

#include <functional>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Object;
class RectTransform;
class Text;
} // namespace engine
class EmojiItemUI;

/// One reward as the wheel, the watch-ads deal, the trophy hunt and the milestones show it: a chest, gems, coins,
/// spin tokens, cards of a car, a paint job, an emoji set, a tyre smoke or a name plate, with its count where it has
/// one. With a collect action a tap grants the reward and runs the action, once.
class RewardUIHelper : public ui::MPBehaviour<TrophyHuntReward>, public IPlateHolder {
public:
    engine::Ref<engine::Image> ChestIcon, GemIcon, CoinIcon, SpintokenIcon;
    engine::Ref<engine::Object> SmokeObject;
    engine::Ref<engine::Image> SmokeIcon;
    engine::Ref<EmojiItemUI> EmojiItem;
    SpecialDealUI::SkinObject SkinObject;
    engine::Ref<engine::Object> CarObject;
    engine::Ref<engine::Image> CarFrame, CarDecoration, CarIcon;
    engine::Ref<engine::RectTransform> PlateParent;
    engine::Ref<engine::Object> Count;
    engine::Ref<engine::Text> CountText;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::CanvasGroup> CanvasGroup;
    /// Runs once after a tap granted the reward; none: a tap does nothing.
    std::function<void()> CollectDelegate;
    /// Runs the plate's spawning; none: this view.
    engine::Ref<engine::Component> NamePlateController;

    void Assign(Data conf) override;
    using ui::MPBehaviour<TrophyHuntReward>::Assign;
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

    /// "x" and the count, or no count for 0.
    void SetCount(int n);
    void Collect();

private:
    engine::Ref<NamePlate> plate;
    void HideOthers();
};
