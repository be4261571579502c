#pragma once

/// The player's state of one map challenge. Its fields come with the map challenge; the profile already keeps the list.
class MapChallenge {
public:
};
