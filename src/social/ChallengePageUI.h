#pragma once

#include <cstdint>

/// The challenge page of the main screen. So far it holds which challenge the player is racing.
class ChallengePageUI {
public:
    /// The views of the page; stored in launch links, so the numbers stay.
    enum class View : int32_t { OFFERS = 0, CHALLENGE = 1, INDIVIDUAL = 2, DAILY = 3 };

    /// The view the page shows; a duel is raced from `CHALLENGE`.
    static View CurrentView;
    /// Index of the challenge being raced: into the profile's duels and its solo challenges alike.
    static int32_t CurrentViewID;
    /// The servers reported an error for the player's challenges; the page shows it.
    static bool Error;
};
