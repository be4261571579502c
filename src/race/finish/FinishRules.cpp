/*
 * Decides finish-line questions from the arguments alone, without keeping state.
 */
#include "race/finish/FinishRules.h"

#include "engine/math/Scalar.h"
#include "ui/LHelp.h"

#include <cmath>

// Compares the texts players see, so times that differ only beyond the shown digits count as
// equal.
bool FinishRules::ShowSameTime(float raceTime, float otherRaceTime) {
    return LHelp::FormatRaceTime(raceTime) == LHelp::FormatRaceTime(otherRaceTime);
}

int32_t FinishRules::UploadSlot(int32_t drawnSlot, float raceTime, const UploadHints* hints,
                                std::string_view ownVersion) {
    if (!hints) return drawnSlot;
    // A preferred slot of 1 or more wins before any times are compared.
    if (hints->preferredUploadSlot >= 1) return hints->preferredUploadSlot;
    // A best time of a newer version stands: this run is slower on the road that version drives.
    if (raceTime < hints->bestTime && !(ownVersion < hints->bestTimeVersion)) return 0;
    return drawnSlot;
}

bool FinishRules::IsRacePair(const RacePairFacts& facts, int32_t lowestLeague, int32_t leastOvertakes,
                             int32_t delayMinutes) {
    // The time window includes its limit, the delay does not: with 10 minutes set, exactly 10 is
    // too soon.
    return facts.league >= lowestLeague && facts.overtakes >= leastOvertakes && !facts.sameCarType &&
           std::abs(facts.raceTime - facts.opponentRecordedTime) <= RacePairTimeWindow &&
           facts.minutesSinceLastPair > double(delayMinutes);
}

int32_t FinishRules::SoloScore(float score) {
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4.
    return int32_t(engine::RoundHalfEven(score));
}

bool FinishRules::SoloStepFailed(float score, int32_t requirement) {
    // Judges the rounded score: 99.5 rounds to 100 and meets a requirement of 100.
    return SoloScore(score) < requirement;
}
