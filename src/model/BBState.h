#pragma once

#include <cstdint>

/// Play-time and spending counters of the age-based limits of the Chinese edition. The limits themselves come with
/// the compliance screens.
class BBState {
public:
    int32_t PacksToday = 0; ///< Packs opened today; reset at the day's roll-over.
};
