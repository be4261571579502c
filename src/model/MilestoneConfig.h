#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GamePlayer;
class RewardUIHelper;
class TrophyHuntReward;
enum class RewardClaim;

/// A one-time reward at a total trophy count.
class MilestoneStep {
public:
    int32_t Requirement = 0; ///< Total trophies; also the milestone's id in the profile's `CollectedMilestones`.
    std::shared_ptr<TrophyHuntReward> Reward;
    bool HideLine = false; ///< Not stored: the league list draws no line to the item.

    /// The player's trophies are below the requirement.
    bool IsLocked(const GamePlayer& player) const;
    /// Collected, or its cosmetic is owned already (which counts as collected without pay).
    bool IsCollected(const GamePlayer* player) const;
    /// Records and grants the milestone, unless it is collected or locked.
    RewardClaim Collect(GamePlayer& player, RewardUIHelper* rui) const;
    /// "MS " + requirement + " " + the reward's description.
    std::string ToString() const;
};

/// The milestones over total trophies: the settings' `Milestones`.
class MilestoneConfig {
public:
    std::vector<std::shared_ptr<MilestoneStep>> Steps;

    /// The milestone the main page shows next: the lowest one waiting to be claimed, else the lowest still out of
    /// reach; none once every one is collected.
    std::shared_ptr<MilestoneStep> NextFor(const GamePlayer& player) const;
};
