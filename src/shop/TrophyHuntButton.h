#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"

namespace engine {
class Object;
class Slider;
class Text;
} // namespace engine

/// The main page's trophy-hunt button: the week's score towards its next step, the time to the next week once the
/// ladder is done, or the league that opens the hunt. Its badge counts the rewards waiting to be claimed.
class TrophyHuntButton : public ui::MPBehaviour<GamePlayer> {
public:
    engine::Ref<engine::Object> CollectingGroup, CommingSoonGroup, NextInGroup, ClaimGroup;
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
    static engine::Routine TimeTick(engine::Ref<TrophyHuntButton> self);
};
