#pragma once

/// One run of the Deadline challenge sub-mode. Its fields come with the sub-mode; the profile already keeps the list.
class DeadlineState {
public:
    float TimeLeft = 0; ///< Seconds left of the run; a donut stage adds its bonus.
};
