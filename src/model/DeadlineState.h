#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <vector>

/// One run of the Deadline challenge: a time budget driven down car after car. The profile keeps the runs; only the
/// first counts.
class DeadlineState {
public:
    /// Stored date of the run's creation; its low 32 bits seed the lineup.
    int64_t ID = 0;
    /// Cars already driven in this run; the lineup never offers them again.
    std::vector<schema::MetaGame::ECard> UsedCards;
    float TimeLeft = 0; ///< Seconds left of the run; a crash takes the time driven, a donut stage adds its bonus.
    int32_t Stage = 0;  ///< The stage the run has reached; a new stage starts with a countdown.

    /// Seconds of a new run.
    static constexpr float StartingTime = 30.0f;

    /// A new run created now.
    static DeadlineState Generate();
};
