#pragma once

#include "model/LeaderboardData.h"
#include "model/MetaGame.h"
#include "model/UserAdditionalData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One row of the daily challenge's board.
class DailyChallengeRecord {
public:
    std::string userID;
    std::string name;
    std::string plate;
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
    std::shared_ptr<UserAdditionalData> uad = std::make_shared<UserAdditionalData>();
    float score = 0.0f; ///< Whatever is not above 0 means no run.
};

/// The player's daily challenge; the profile keeps at most one.
class DailyChallengeData {
public:
    int64_t ID = 0;      ///< The server timestamp of the day's challenge.
    int64_t EndTime = 0; ///< Date value of that timestamp.
    float myResult = 0.0f;
    std::vector<std::shared_ptr<DailyChallengeRecord>> records; ///< The cached board.
    bool SawAfterEnd = false;
    bool Updated = false;
    bool UpdatedAfterEnd = false;
    bool SawResult = false;
    std::string Version; ///< Profile format version at creation.

    /// Past its end, or made by another profile format version.
    bool Finished() const;
    bool ShowBadge() const { return Updated || (Finished() && !SawAfterEnd); }
    /// The daily challenge has no error state of its own.
    bool Error() const { return false; }
    /// A daily challenge pays out once it is over, whatever the place.
    bool Win() const { return Finished(); }
    /// The cached board as list rows: the fastest first, players without a run last, numbered from 1. The row whose
    /// user is the player's account is marked as the player.
    std::vector<std::shared_ptr<LeaderboardData<float>>> GetCachedData() const;
    /// Replaces the cached board; marks the record updated when the board changed.
    void SetCachedData(const std::vector<std::shared_ptr<LeaderboardData<float>>>& rows);
};
