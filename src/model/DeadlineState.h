#pragma once

#include <cstdint>

/// One run of the Deadline challenge sub-mode. Its other fields come with the sub-mode; the profile already keeps
/// the list.
class DeadlineState {
public:
    int32_t Stage = 0;  ///< The stage the run has reached; a new stage starts with a countdown.
    float TimeLeft = 0; ///< Seconds left of the run; a donut stage adds its bonus.
};
