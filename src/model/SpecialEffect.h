#pragma once

#include <cstdint>

/// A running timed effect of the profile; it runs while its end lies ahead of the game clock.
class SpecialEffect {
public:
    /// Stored as numbers.
    enum Type : int32_t { MAGNET, DOUBLING };

    Type type = MAGNET;
    int64_t end = 0; ///< Game-clock date value of the end.
};
