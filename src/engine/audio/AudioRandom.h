#pragma once

#include <cstdint>

namespace engine {

/// A small fixed generator for noise, copy phases and the variation between plays. Audio never draws from the
/// game's shared generator: whether sound is on must not change a seeded race or a replay.
class AudioRandom {
public:
    explicit AudioRandom(std::uint64_t seed) : state(seed * 2 + 1) { Next(); }

    std::uint32_t Next() {
        const std::uint64_t old = state;
        state = old * 6364136223846793005ull + 1442695040888963407ull;
        const auto shifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
        const auto rotation = std::uint32_t(old >> 59u);
        return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
    }
    /// Uniform in [-1, 1).
    float Bipolar() { return float(double(Next()) / 2147483648.0 - 1.0); }
    /// Uniform in [0, 1).
    double Unit() { return double(Next()) / 4294967296.0; }

private:
    std::uint64_t state;
};

} // namespace engine
