#pragma once

#include <cstdint>

namespace engine {

/// A particle system's own random stream, so that effects never draw from (and so never disturb) the game's
/// generator, and a fixed seed replays an effect exactly.
class ParticleRandom {
public:
    explicit ParticleRandom(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextBits();
    /// Evenly in [0, 1).
    float Unit();
    /// Evenly in [min, max].
    float Range(float min, float max);

private:
    uint64_t state = 0;
};

} // namespace engine
