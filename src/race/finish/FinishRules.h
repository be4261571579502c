#pragma once

#include <cstdint>
#include <string_view>

/// The rules of the finish that decide on plain numbers: the tie between two cars, where a league run is stored on
/// the servers, whether a race qualifies as a race pair, and whether a solo challenge step was reached.
class FinishRules {
public:
    /// Two race times that read the same on screen (to the hundredth): the later car is given 0.01 s more, so the
    /// result never shows a tie.
    static bool ShowSameTime(float raceTime, float otherRaceTime);
    static constexpr float TieBreakSeconds = 0.01f;

    /// The first slot a random draw may give, and the share of draws that may also give slot 0: slot 0 holds the
    /// best run of the race and is rarely overwritten by chance.
    static constexpr int32_t LowestRandomSlot = 1;
    static constexpr int32_t PercentReachingSlotZero = 5;

    /// The upload hints of the league replay the race was run against (none: the opponent was no replay).
    struct UploadHints {
        float bestTime = 0;
        std::string_view bestTimeVersion;
        int32_t preferredUploadSlot = -1;
    };
    /// The slot a valid league run goes to: a slot of the player's own account when one holds a run, else slot 0
    /// for a new best of a current version, else the randomly drawn slot.
    static int32_t UploadSlot(int32_t drawnSlot, float raceTime, const UploadHints* hints, std::string_view ownVersion);

    /// What decides whether a league race becomes a race pair.
    struct RacePairFacts {
        int32_t league = 0;             ///< The player's league, 0-based.
        int32_t overtakes = 0;          ///< Changes of the lead.
        bool sameCarType = false;       ///< Both cars of one type.
        float raceTime = 0;             ///< The player's.
        float opponentRecordedTime = 0; ///< The replayed opponent's race time.
        double minutesSinceLastPair = 0;
    };
    /// Close races of different cars from the race-pair league on, at most one per delay.
    static bool IsRacePair(const RacePairFacts& facts, int32_t lowestLeague, int32_t leastOvertakes,
                           int32_t delayMinutes);
    static constexpr float RacePairTimeWindow = 1.0f; ///< Seconds between the two race times at most.

    /// A solo step is failed when its rounded score (halves to even) stays below the requirement.
    static bool SoloStepFailed(float score, int32_t requirement);
    static int32_t SoloScore(float score);
};
