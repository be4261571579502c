#include "engine/particles/ParticleRandom.h"

namespace engine {
namespace {

constexpr uint64_t Multiplier = 6364136223846793005ull;
constexpr uint64_t Increment = 1442695040888963407ull;

} // namespace

void ParticleRandom::Seed(uint32_t seed) {
    state = 0;
    NextBits();
    state += seed;
    NextBits();
}

// A permuted congruential step: 64 bits of state, 32 well-mixed bits out; the same on every machine.
uint32_t ParticleRandom::NextBits() {
    uint64_t old = state;
    state = old * Multiplier + Increment;
    uint32_t shifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rotation = uint32_t(old >> 59u);
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

float ParticleRandom::Unit() {
    return float(NextBits() >> 8) * (1.0f / 16777216.0f);
}

float ParticleRandom::Range(float min, float max) {
    return min + (max - min) * (float(NextBits() >> 8) * (1.0f / 16777215.0f));
}

} // namespace engine
