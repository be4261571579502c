#pragma once

#include "model/IndividualConfig.h"
#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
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

    /// The settings row of this run's kind; null when the settings no longer hold it.
    std::shared_ptr<IndividualConfig> config() const;
    /// The stage being played: the number of finished stages, or 0 once every stage has a score (or without
    /// configuration).
    int32_t currentStepNumber() const;
    /// The stage being played; null once every stage has a score or without configuration.
    std::shared_ptr<ICStep> currentStep() const;
    /// Whether the stage being played may be raced again: retries are left for the run and for that stage.
    bool CanRetry();
};

/// When a solo kind was last started; it can start again its refresh time later.
class LastIndividualChallenge {
public:
    IndividualConfig::Type type = IndividualConfig::Style;
    int64_t time = 0; ///< Date value of the last start.
};
