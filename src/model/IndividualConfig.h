#pragma once

#include "model/MetaGame.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class GameSettings;

/// One stage of a solo challenge.
class ICStep {
public:
    int64_t scReward = 0; ///< Coins.
    schema::MetaGame::EChest chestReward = schema::MetaGame::Silver;
    int32_t requirement = 0; ///< Score to reach.
    float timeLimit = 0.0f;  ///< Seconds.
    schema::MetaGame::Zone zone = schema::MetaGame::Zone1;
};

/// The settings row of a solo challenge kind: a ladder of stages, started again once its refresh time has passed.
class IndividualConfig {
public:
    /// Stored as numbers.
    enum Type : int32_t { Style, Bowling };
    BOOST_DESCRIBE_NESTED_ENUM(Type, Style, Bowling)

    Type type = Style;
    schema::MetaGame::League UnlocksAt = schema::MetaGame::League1;
    int32_t refreshTime = 0; ///< Seconds between two starts; debug builds divide it by 60 once.
    std::vector<std::shared_ptr<ICStep>> steps;

    /// The settings row of that kind; null when none.
    static std::shared_ptr<IndividualConfig> Get(const GameSettings& settings, Type type);
};
