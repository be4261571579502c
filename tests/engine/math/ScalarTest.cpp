/*
 * Checks the scalar helpers where plain C++ would be undefined or surprising: NaN, halves, values
 * too large for an integer, zero-length ranges and angles that cross 360. Most tests are tables of
 * input and exact result. Comparisons use EXPECT_EQ, since the chosen inputs have results that
 * must come out exactly.
 */
#include "engine/math/Scalar.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Scalar, MaxAndMinLetANaNFirstArgumentLose) {
    // Comparisons with NaN are false, so the second argument is returned whichever it is; swapping
    // the arguments changes the result.
    EXPECT_EQ(Max(nan, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Max(1.0f, nan)));
    EXPECT_EQ(Min(nan, 1.0f), 1.0f);
    // Infinity passes through: the largest float over itself is 1.
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(Max(0.0001f, largest / largest), 1.0f);
}

TEST(Scalar, RoundsHalvesToEven) {
    // Halves go to the even neighbour: 0.5 to 0 but 1.5 to 2. The inputs just below and above 2.5
    // are the neighbouring floats, and they must go to the nearer integer.
    const struct {
        float value;
        int expected;
    } cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},       {3.5f, 4},       {-0.5f, 0},
                 {-1.5f, -2}, {-2.5f, -2}, {2.4999998f, 2}, {2.5000002f, 3}, {7.0f, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
        EXPECT_EQ(RoundHalfEven(c.value), float(c.expected)) << c.value;
    }
    EXPECT_EQ(RoundHalfEven(12.5), 12.0);
    EXPECT_EQ(RoundHalfEven(13.5), 14.0);
}

TEST(Scalar, ConvertsToIntegersWithoutUndefinedBehaviour) {
    constexpr int32_t max32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t min32 = std::numeric_limits<int32_t>::min();
    // The inputs are doubles, so 2147483647.9 is held closely enough to test the edge. Fractions
    // are cut toward zero, values out of range stop at the limits and NaN gives 0; a bare cast is
    // undefined for the last two.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {{std::nan(""), 0},      {1.0 / 0.0, max32}, {-1.0 / 0.0, min32},
                 {3e9, max32},           {-3e9, min32},      {2147483647.9, max32},
                 {-2147483648.9, min32}, {1.9, 1},           {-1.9, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(SaturatingInt32(c.value), c.expected) << c.value;

    EXPECT_EQ(SaturatingInt64(1e19), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaturatingInt64(-1e19), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(SaturatingInt64(std::nan("")), 0);
    // Exactly -2^63, the lowest value that fits, so it converts without being limited.
    EXPECT_EQ(SaturatingInt64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(CeilToInt(1e10f), max32);
    EXPECT_EQ(RoundToInt(nan), 0);
}

TEST(Scalar, ClampsBlendFactors) {
    EXPECT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_EQ(LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_EQ(InverseLerp(0.0f, 10.0f, 2.5f), 0.25f);
    EXPECT_EQ(InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    // Equal ends would divide by zero; the answer is 0 whatever the value.
    EXPECT_EQ(InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
}

TEST(Scalar, WrapsAnglesAndValuesIntoHalfOpenRanges) {
    const struct {
        float value;
        float length;
        float expected;
    } repeats[] = {{5, 3, 2}, {-1, 3, 2}, {3, 3, 0}, {7, 0, 0}, {-1e-9f, 360, 0}, {725, 360, 5}};
    for (const auto& c : repeats)
        EXPECT_EQ(Repeat(c.value, c.length), c.expected) << c.value << " " << c.length;

    // Goes up to 3 and back, a period of 6: 4 reads as 3 - 1 = 2, and 7 as 1.
    EXPECT_EQ(PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_EQ(PingPong(7.0f, 3.0f), 1.0f);

    const struct {
        float from;
        float to;
        float expected;
    } deltas[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {-90, 90, 180}, {0, -181, 179}};
    for (const auto& c : deltas)
        EXPECT_EQ(DeltaAngle(c.from, c.to), c.expected) << c.from << " " << c.to;

    // Takes the short way of 20 degrees and doesn't wrap the result: 350 + 10 = 360. The factor 3
    // below is clamped to 1 and gives 370.
    EXPECT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_EQ(LerpAngle(350.0f, 10.0f, 3.0f), 370.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);
    EXPECT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
}

TEST(Scalar, SignOfZeroIsPositive) {
    EXPECT_EQ(Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive; there is no result of 0.
    EXPECT_EQ(Sign(-0.0f), 1.0f);
    EXPECT_EQ(Sign(-2.0f), -1.0f);
    // The sum rounds to the float next above 1, so the comparison must accept a difference of one
    // step.
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

} // namespace
} // namespace engine
