#pragma once

class MapChallengeSettings;

/// The player's state of one map challenge. Its fields come with the map challenge; the profile already keeps the list.
class MapChallenge {
public:
    /// The layout of the player's current map challenge: the active entry of the settings' map challenges while the
    /// profile takes part in one; none otherwise.
    static const MapChallengeSettings* settings();
};
