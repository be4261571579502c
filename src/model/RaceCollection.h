#pragma once

#include <cstdint>

/// The rewards of the last league race, waiting for the league widget to collect them. A race is recorded as lost
/// before it starts and settled once at its result.
class RaceCollection {
public:
    /// Stored as numbers.
    enum RaceCollectionState : int32_t { Future, Won, Lost };

    RaceCollectionState state = Future;
    int32_t Trophies = 0;
    int32_t SC = 0;
    int32_t HC = 0;
    int32_t Rings = 0;
    int32_t Spintokens = 0;
    bool HCDrops = false; ///< The race paid out the timed gem drop.
    bool Doubled = false; ///< A doubling effect applies.
    bool Magnet = false;  ///< A magnet effect applies.

    /// Back to an unsettled race with nothing pending.
    void Reset();
};
