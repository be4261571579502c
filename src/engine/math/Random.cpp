#include "engine/math/Random.h"

#include <algorithm>
#include <bit>

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& counter) {
    counter += 0x9E3779B97F4A7C15ull;
    uint64_t mixed = counter;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    return mixed ^ (mixed >> 31);
}

} // namespace

// splitmix64 is a bijection of its counter, so its first two outputs are never both zero and the state
// can never be the all-zero one that xoshiro cannot leave.
void RandomState::Seed(int32_t seed) {
    uint64_t counter = static_cast<uint32_t>(seed);
    for (int half = 0; half < 2; ++half) {
        const uint64_t mixed = SplitMix64(counter);
        state.Words[2 * size_t(half)] = uint32_t(mixed);
        state.Words[2 * size_t(half) + 1] = uint32_t(mixed >> 32);
    }
}

uint32_t RandomState::NextBits() {
    std::array<uint32_t, 4>& s = state.Words;
    const uint32_t result = std::rotl(s[1] * 5u, 7) * 9u;
    const uint32_t shifted = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= shifted;
    s[3] = std::rotl(s[3], 11);
    return result;
}

// Multiply-and-reject: the high half of bits * bound is uniform in [0, bound) once the few low halves that
// would favour some results are redrawn.
uint32_t RandomState::Below(uint32_t bound) {
    uint64_t product = uint64_t(NextBits()) * bound;
    uint32_t low = uint32_t(product);
    if (low < bound) {
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = uint64_t(NextBits()) * bound;
            low = uint32_t(product);
        }
    }
    return uint32_t(product >> 32);
}

int32_t RandomState::Range(int32_t min, int32_t max) {
    if (min == max) return min;
    if (min < max) return int32_t(int64_t(min) + Below(uint32_t(int64_t(max) - min)));
    return int32_t(int64_t(min) - Below(uint32_t(int64_t(min) - max)));
}

float RandomState::Value() {
    constexpr float largest = 16777215.0f; // 2^24 - 1: every 24-bit draw maps to a distinct float.
    return float(NextBits() >> 8) / largest;
}

float RandomState::Range(float min, float max) {
    const float t = Value();
    if (t >= 1.0f) return max;
    const float value = float(double(min) + (double(max) - double(min)) * double(t));
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

RandomState& Random::Global() {
    static RandomState global;
    return global;
}

} // namespace engine
