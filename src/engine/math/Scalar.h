#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

/// Scalar helpers shared by gameplay, animation and UI. All angles are in degrees.
/// They are written out instead of taken from <algorithm> because their edge cases are part of the game's
/// rules: a NaN loses in Max and Min, a clamped factor never extrapolates, and conversions to integers
/// never invoke undefined behaviour.

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float DegreesToRadians = Pi / 180.0f;
inline constexpr float RadiansToDegrees = 180.0f / Pi;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

/// a > b ? a : b. A NaN first argument therefore loses; std::max would keep it.
inline constexpr float Max(float a, float b) {
    return a > b ? a : b;
}
/// a < b ? a : b. A NaN first argument loses.
inline constexpr float Min(float a, float b) {
    return a < b ? a : b;
}
inline constexpr int Max(int a, int b) {
    return a > b ? a : b;
}
inline constexpr int Min(int a, int b) {
    return a < b ? a : b;
}

/// Comparisons are written so that NaN bounds leave the value as it is.
inline constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline constexpr int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

/// +1 for zero and positive values, -1 for negative values (and NaN).
inline constexpr float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

/// Linear blend with the factor clamped to [0, 1].
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
inline constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

/// Wraps value into [0, length). A length of 0 gives 0.
float Repeat(float value, float length);
/// Runs value back and forth between 0 and length.
float PingPong(float value, float length);
/// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
/// Blends two angles the short way round, with the factor clamped to [0, 1].
float LerpAngle(float a, float b, float t);
/// Steps current toward target by at most maxDelta; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);

/// Nearest integral value, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> -0).
float RoundHalfEven(float value);
double RoundHalfEven(double value);

/// Truncation toward zero into the integer range: NaN gives 0, values beyond the range give its end.
int32_t SaturatingInt32(double value);
int64_t SaturatingInt64(double value);
/// Nearest integer (halves to even), floor and ceiling, each saturating like SaturatingInt32.
int32_t RoundToInt(float value);
int32_t FloorToInt(float value);
int32_t CeilToInt(float value);

/// True when a and b differ by less than a few float steps relative to their size.
bool Approximately(float a, float b);

} // namespace engine
