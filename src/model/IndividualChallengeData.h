#pragma once

#include "model/IndividualConfig.h"
#include "model/MetaGame.h"

#include <cstdint>
#include <vector>

/// The player's run of one solo challenge kind.
class IndividualChallengeData {
public:
    IndividualConfig::Type type = IndividualConfig::Style;
    std::vector<schema::MetaGame::ECard> carsUsed; ///< Cars already used in this run.
    std::vector<float> scores;                     ///< One per finished stage.
    bool finished = false;
    int32_t collected = 0; ///< -1 when the run starts.
    bool SawResult = false;
    int32_t totalRetryCount = 0;     ///< Retries used in this run.
    std::vector<int32_t> retryCount; ///< Retries used per stage.
};

/// When a solo kind was last started; it can start again its refresh time later.
class LastIndividualChallenge {
public:
    IndividualConfig::Type type = IndividualConfig::Style;
    int64_t time = 0; ///< Date value of the last start.
};
