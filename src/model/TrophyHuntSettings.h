#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <vector>

class GamePlayer;
class RewardUIHelper;
class TrophyHuntReward;

/// One step of a weekly ladder: reached at a score, paying a free-track and a second-track reward.
class TrophyHuntStep {
public:
    int32_t Requirement = 0;                       ///< Trophy-hunt score at which the step is reached.
    std::shared_ptr<TrophyHuntReward> Underground; ///< The free track's reward.
    std::shared_ptr<TrophyHuntReward> Sponsor;     ///< The second track's reward.

    /// The step before this one in the ladder that holds it (searched by identity in the hub's settings); none
    /// for a first step or a step found nowhere.
    const TrophyHuntStep* GetPrevStep() const;
    /// The previous step's requirement: where this step's score range starts; 0 without one.
    int32_t GetLowRequirement() const;
    /// The step's index in its ladder, the bit number of its claim bits; 0 when found nowhere.
    int GetStepID() const;
};

/// A weekly ladder and the week numbers (the server's season ids) it serves.
class TrophyHuntWeek {
public:
    std::vector<uint32_t> ForWeeks;
    std::vector<std::shared_ptr<TrophyHuntStep>> Steps; ///< Ascending requirements.

    /// The ladder that serves the week, from the hub's settings; none. Debug builds look up `TestWeek` first and
    /// fall back on the debug ladder.
    static const TrophyHuntWeek* GetCurrentWeek(uint32_t week);
    /// The step whose score range holds the player's score; the last step at or above every requirement; none for
    /// a ladder without steps.
    const TrophyHuntStep* GetStep(const GamePlayer& player) const;
    /// The step whose range holds a score, by the same rule.
    const TrophyHuntStep* StepForScore(int32_t score) const;
    /// Steps whose requirement the score has reached: the steps whose rewards can be claimed.
    uint32_t ReachedMask(int32_t score) const;
    /// The largest requirement; 0 without steps.
    int32_t TopRequirement() const;

    /// The week the player is in: the id of the profile's remote season, 0 without one.
    static uint32_t WeekOf(const GamePlayer& player);
    /// The date value of that week's end: the remote season's end, 0 without one.
    static int64_t WeekEndOf(const GamePlayer& player);
};

/// What claiming a trophy-hunt or milestone reward came to; each refusal has its toast.
enum class RewardClaim { Granted, AlreadyCollected, NeedMore, NeedAdvert, NoAdvert };

/// The weekly trophy hunt: trophies won from `UnlocksAt` on fill the week's score, and each step of the week's
/// ladder pays two rewards. The settings' `TrophyHunt`.
class TrophyHuntSettings {
public:
    schema::MetaGame::League UnlocksAt = schema::MetaGame::League1; ///< First league whose trophies count.
    std::vector<std::shared_ptr<TrophyHuntWeek>> Weeks;
    bool UseDebugWeek = false; ///< Debug builds: use `DebugWeek` when no ladder serves `TestWeek`.
    uint32_t TestWeek = 0;     ///< Debug builds: the week looked up instead of the real one.
    std::shared_ptr<TrophyHuntWeek> DebugWeek;
    bool Scaled = false; ///< Not stored: `ApplyScale` has run in this run.

    /// Scales every step's rewards for the edition (`regional`: the Chinese one), once.
    void ApplyScale(bool regional);
    /// The ladder for a week in these settings, as `TrophyHuntWeek::GetCurrentWeek` describes.
    const TrophyHuntWeek* WeekFor(uint32_t week, bool debugBuild) const;
    /// Logs every step reward that does not carry exactly one kind.
    void Check() const;

    /// Claims a step's reward on one track: it must be unclaimed and reached. In the Chinese edition without
    /// store purchases the second track first needs a watched advert (`advertAvailable` says whether one can be
    /// shown). Grants with the trophy-hunt popup stepping aside (currencies fly from `rui`), sets the claim bit,
    /// rolls the week over when due and notifies.
    static RewardClaim Claim(GamePlayer& player, const TrophyHuntStep& step, bool sponsor, bool advertAvailable,
                             RewardUIHelper* rui);
};
