#pragma once

#include <cstdint>
#include <string>

/// A challenge kind the player may not join again until a time: left when the player dismisses a challenge whose own
/// entry had expired, and lasting until that challenge's end.
class ChallengeTimeLock {
public:
    std::string type;    ///< Name of the challenge configuration.
    int64_t endTime = 0; ///< Date value.

    /// Whether a lock of that kind still runs on the live profile. Removes every lock whose time is up.
    static bool IsChallengeExpireLocked(const std::string& name);
    /// The end of the first lock of that kind; 0 when none.
    static int64_t IsChallengeExpireLockedEndTime(const std::string& name);
};
