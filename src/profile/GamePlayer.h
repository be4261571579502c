#pragma once

/// The player's whole saved state.
class GamePlayer {
public:
    // The profile's stored fields follow here.
};
