#pragma once

#include <cstdint>

/// The challenge page of the main screen. So far it holds which challenge the player is racing.
class ChallengePageUI {
public:
    /// Index of the challenge being raced: into the profile's duels and its solo challenges alike.
    static int32_t CurrentViewID;
};
