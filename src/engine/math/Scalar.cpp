/*
 * Wraps, steps, rounds and compares scalars. The angle helpers rest on Repeat through DeltaAngle,
 * and the float-to-int helpers round first, then saturate.
 */
#include "engine/math/Scalar.h"

namespace engine {

float Repeat(float value, float length) {
    if (length == 0.0f) return 0.0f;
    // floor, unlike truncation, also wraps negatives upward: -30 with length 360 gives -30 + 360 =
    // 330.
    const float wrapped = Clamp(value - std::floor(value / length) * length, 0.0f, length);
    // A value just below a multiple of length rounds up to length itself; the range is half-open.
    return wrapped == length ? 0.0f : wrapped;
}

float PingPong(float value, float length) {
    const float wrapped = Repeat(value, length * 2.0f);
    // With length 3, value 4 wraps to 4 within 6 and folds back to 3 - 1 = 2.
    return length - std::fabs(wrapped - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns target as given, not wrapped near current. A negative maxDelta never passes this
    // test, so the step away still happens.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// nearbyint follows the current rounding mode; the engine never leaves the default, round-to-nearest-even.
float RoundHalfEven(float value) {
    return std::nearbyint(value);
}
double RoundHalfEven(double value) {
    return std::nearbyint(value);
}

int32_t SaturatingInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    // Values between -2147483649 and -2147483648 truncate to the minimum, so only -2147483649 and
    // below need catching before the cast.
    if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int64_t SaturatingInt64(double value) {
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    if (value >= twoToThe63) return std::numeric_limits<int64_t>::max();
    // Strict, since -2^63 itself fits; doubles of that size have no fractions to truncate.
    if (value < -twoToThe63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

int32_t RoundToInt(float value) {
    return SaturatingInt32(RoundHalfEven(value));
}
int32_t FloorToInt(float value) {
    return SaturatingInt32(std::floor(value));
}
int32_t CeilToInt(float value) {
    return SaturatingInt32(std::ceil(value));
}

bool Approximately(float a, float b) {
    constexpr float relativeTolerance = 1e-6f;
    constexpr float absoluteFloor = 8.0f * std::numeric_limits<float>::denorm_min();
    // The floor lets two zeros compare equal, since the relative term is then 0 and the comparison
    // is strict.
    return std::fabs(b - a) < Max(relativeTolerance * Max(std::fabs(a), std::fabs(b)), absoluteFloor);
}

} // namespace engine
