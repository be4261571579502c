#pragma once

#include <cstdint>

/// The challenge page. The race reads which of the profile's challenges is being raced from it.
class ChallengePageUI {
public:
    /// Index of the challenge being raced in the profile's duels (`CurrentChallenge`) and solo challenges
    /// (`CurrentIndividualChallenge`).
    static int32_t CurrentViewID;
};
