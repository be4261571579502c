#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "model/MilestoneConfig.h"
#include "ui/MPBehaviour.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine
class TrophyHuntReward;

/// One trophy milestone on the league list: the trophies that reach it and what it pays, dimmed while the player
/// is below it and ticked once collected. Tapping it closes the list, so the trophy road behind it shows.
class MilestoneItem : public ui::MPBehaviour<MilestoneStep> {
public:
    engine::Ref<engine::Text> RequirementText;
    engine::Ref<engine::Image> RewardIcon;
    engine::Ref<engine::Text> RewardText; ///< The amount; hidden for a reward without one.
    engine::Ref<engine::Object> Line;     ///< The road's line up to the item; hidden with `HideLine`.
    engine::Ref<engine::Object> Locked;   ///< Shown while the player is below the requirement.
    engine::Ref<engine::Object> Collected;
    /// Icons of the rewards that have no picture of their own; a chest shows its pack picture.
    engine::Asset<engine::Sprite> GemsIcon, CoinsIcon, SpintokensIcon, ItemIcon;

    void Assign(Data conf) override;
    void OnClick();

private:
    void ShowRewardIcon(const TrophyHuntReward& reward);
};
