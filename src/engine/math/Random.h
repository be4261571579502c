#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// A seedable random generator whose draws are the same bits on every machine and compiler: its own
/// algorithm (xoshiro128**, seeded through splitmix64) and its own range reductions, no standard-library
/// distributions. Seeds that differ only in their high bits (dates a day apart have their low 14 bits
/// zero) still give unrelated sequences, since the seed is mixed before use.
///
/// Ranges:
/// - Range(int min, int max) draws from [min, max). When min equals max it returns min and consumes no
///   draw, so callers that draw from empty ranges leave the sequence where it was. Reversed bounds
///   (max < min) draw from (max, min].
/// - Range(float min, float max) and Value() include both ends.
/// Changing any of this changes every seeded track, chest and replay: pin it with tests.
class RandomState {
public:
    /// The whole state; restoring it repeats the draws that followed the save.
    struct State {
        std::array<uint32_t, 4> Words{};
        bool operator==(const State&) const = default;
    };

    RandomState() : RandomState(0) {}
    explicit RandomState(int32_t seed) { Seed(seed); }

    void Seed(int32_t seed);
    State Save() const { return state; }
    void Restore(const State& saved) { state = saved; }

    /// 32 fresh bits.
    uint32_t NextBits();
    int32_t Range(int32_t min, int32_t max);
    float Range(float min, float max);
    /// A float in [0, 1], both ends included.
    float Value();

private:
    State state;

    uint32_t Below(uint32_t bound);
};

/// The one shared generator of the game. Seeded draws (tracks, chests, daily picks) save its state, seed
/// it, draw and restore it with nothing in between; independent choices use a RandomState of their own.
/// Main thread only. It starts seeded with 0; the application seeds it at start-up.
class Random {
public:
    static RandomState& Global();

    static void Seed(int32_t seed) { Global().Seed(seed); }
    static RandomState::State GetState() { return Global().Save(); }
    static void SetState(const RandomState::State& state) { Global().Restore(state); }
    static int32_t Range(int32_t min, int32_t max) { return Global().Range(min, max); }
    static float Range(float min, float max) { return Global().Range(min, max); }
    static float Value() { return Global().Value(); }
};

} // namespace engine
