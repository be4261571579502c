#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameSettings;

/// One kind of duel or team challenge, a row of the settings' `Challenges`: who races, for how long and for what.
class ChallengeConfig {
public:
    /// Kind id; also the key of the player's record and of its time lock.
    std::string Name;
    schema::MetaGame::League UnlocksAt = schema::MetaGame::League1; ///< First league that offers the kind.
    int32_t CarCount = 1;                                           ///< Cars each side races.
    int64_t TimeLength = 0;                                         ///< Seconds from the join's server time to the end.
    int64_t JoinTimeBuffer = 5400; ///< Seconds before the end after which nobody joins.
    bool Archived = false;         ///< No longer offered; kept for players who still run one.
    bool WithFriends = false;      ///< Raced together with friends.
    bool AgainstFriend = false;    ///< Raced against a friend.
    bool StyleScore = false;       ///< Judged by style score instead of race time.
    bool WeekendOnly = false;      ///< Offered on Saturdays and Sundays (UTC) only.
    schema::MetaGame::EChest Reward = schema::MetaGame::Silver; ///< The chest won.
    bool HasReward = true;

    /// Not stored: set by the challenge page on the kind it shows.
    bool Active = false;

    /// Challenges of debug builds end after ten minutes, and their join buffer is five.
    static constexpr int64_t DebugTimeLength = 600;
    static constexpr int64_t DebugJoinTimeBuffer = 300;

    /// The first row of the settings with that name; null when none.
    static std::shared_ptr<ChallengeConfig> Get(const std::string& name);
    static std::shared_ptr<ChallengeConfig> Get(const GameSettings& settings, const std::string& name);

    int64_t GetTimeLength() const;
    int64_t GetJoinTimeBuffer() const;
    /// `WeekendOnly`, unless the remote settings offer weekend kinds every day.
    bool IsWeekendOnly() const;
};

/// The daily challenge: one board a day, paid out in coins by final position.
class DailyChallengeConfig {
public:
    std::string Name; ///< The name the server's replies carry.
    schema::MetaGame::League DailyChallengeUnlocksAt = schema::MetaGame::League1;
    /// Base coins by final position (index = position - 1); scaled as coins.
    std::vector<int32_t> DailyChallengeSCBasePerPosition;
    int32_t DailyChallengeSCPerPlayer = 0; ///< Scaled as coins.

    /// Coins for finishing at `position` (from 1) on a board of `players` rows; 0 outside the table.
    int64_t CoinsFor(int32_t position, int64_t players) const;
};
