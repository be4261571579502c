#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"

#include <vector>

namespace engine {
class Object;
class Slider;
class Text;
} // namespace engine
class RewardUIHelper;
class TrophyHuntStep;

/// The main page's trophy-hunt button: the week's score towards its next step, the time to the next week once the
/// ladder is done, or the league that opens the hunt. Its badge counts the rewards waiting to be claimed.
class TrophyHuntButton : public ui::MPBehaviour<GamePlayer> {
public:
    /// Marks of the free and the sponsor side, shown while rewards wait (the sponsor's) and hidden otherwise.
    std::vector<engine::Ref<engine::Object>> UndergroundObjects, SponsorObjects;
    engine::Ref<engine::Object> CollectingGroup, CommingSoonGroup, NextInGroup, ClaimGroup;
    /// The backgrounds of the plain button and of one with rewards to claim.
    engine::Ref<engine::Object> NormalBG, ClaimBG;
    /// One reward of the step ahead; unbound and hidden here. Optional.
    engine::Ref<RewardUIHelper> SingleReward;
    /// The step ahead's free reward (0) and sponsor reward (1); with the week done, next week's top step.
    std::vector<engine::Ref<RewardUIHelper>> MultiReward;
    engine::Ref<engine::Slider> Count;
    engine::Ref<engine::Text> CountText, UnlocksAtText, NextInText;
    /// The number of unclaimed rewards. Optional.
    engine::Ref<engine::Object> Badge;
    engine::Ref<engine::Text> BadgeText;

    /// The countdown to the week's end runs.
    bool ticking = false;

    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    void OnClick();

    /// The number of set bits of a mask.
    static int CountBits(uint32_t mask);

private:
    /// The step the button previews, or none: hides or fills the reward views.
    void ShowRewards(const TrophyHuntStep* step);
    /// Switches the claim look: background, shine and side marks.
    void ShowClaimable(bool claimable);
    static engine::Routine TimeTick(engine::Ref<TrophyHuntButton> self);
};
