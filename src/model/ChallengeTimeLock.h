#pragma once

#include <cstdint>
#include <string>

/// A challenge kind the player may not join again until a time.
class ChallengeTimeLock {
public:
    std::string type;    ///< Name of the challenge configuration.
    int64_t endTime = 0; ///< Date value.
};
