#pragma once

#include "model/MetaGame.h"
#include "model/UserAdditionalData.h"

#include <cstdint>
#include <memory>
#include <string>

template <class Score = void>
class LeaderboardData;

/// One row of a leaderboard list, without its score.
template <>
class LeaderboardData<void> {
public:
    /// A received row with this plate is a section break, not a player; the servers send it so.
    static constexpr const char* SeparatorPlate = "separator";

    int32_t Id = 0;     ///< Position, from 1.
    int32_t BaseId = 0; ///< `Id` of the last separator above; the place within its section is `Id - BaseId`.
    bool isMe = false;
    bool isEmpty = false; ///< A blank filler row.
    std::string userID;
    std::string name;
    std::string plate;
    bool hasCar = true;
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
    int32_t level = 0; ///< Car level.
    std::shared_ptr<UserAdditionalData> uad;

    virtual ~LeaderboardData() = default;

    bool IsSeparator() const { return plate == SeparatorPlate; }
};

/// A leaderboard row with its score: whole trophies, or a daily challenge's race time.
template <class Score>
class LeaderboardData : public LeaderboardData<void> {
public:
    Score score{};
};

/// A section heading of a leaderboard list.
class LeaderboardSeparatorData {
public:
    int32_t id = 0;
    std::string data; ///< The heading's text.

    LeaderboardSeparatorData(int32_t id, std::string data) : id(id), data(std::move(data)) {}
};
