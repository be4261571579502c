#pragma once

#include "model/TrophyHuntReward.h"

#include <cstdint>
#include <memory>

/// One segment of the player's lucky wheel.
class LuckyWheelState {
public:
    /// The tier index of a reward segment; -1 for the gem segment; -2 while the segment is replaced during a claim.
    int32_t Tier = 0;
    /// Exactly one of coins, cards or gems.
    std::shared_ptr<TrophyHuntReward> Reward = std::make_shared<TrophyHuntReward>();
};
