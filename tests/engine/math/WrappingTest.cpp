/*
 * Checks 32-bit arithmetic at its limits, where plain signed operators would be undefined in C++,
 * and shift counts of 32 and more.
 */
#include "engine/math/Wrapping.h"

#include <gtest/gtest.h>

#include <climits>

namespace engine {
namespace {

TEST(Wrapping, WrapsModulo2To32AndTakesShiftCountsModulo32) {
    EXPECT_EQ(WrappingAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrappingSubtract(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(WrappingMultiply(65536, 65536), 0);
    // 33^4 is 1185921, and times 5381 that is 6381440901; less 2^32 it leaves 2086473605.
    EXPECT_EQ(WrappingMultiply(5381, 33 * 33 * 33 * 33), 2086473605);
    EXPECT_EQ(WrappingMultiply(-1, INT32_MIN), INT32_MIN);
    EXPECT_EQ(WrappingAbs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(WrappingAbs(-5), 5);

    EXPECT_EQ(BitMask(0), 1u);
    EXPECT_EQ(BitMask(31), 0x80000000u);
    EXPECT_EQ(BitMask(32), 1u);
    EXPECT_EQ(BitMask(33), 2u);
    // 35 modulo 32 is 3, and 1 << 3 is 8.
    EXPECT_EQ(ShiftLeft(1u, 35), 8u);
    EXPECT_EQ(ShiftLeft(1, 31), INT32_MIN);
    EXPECT_EQ(ShiftRight(-8, 1), -4);
    EXPECT_EQ(ShiftRight(0x80000000u, 63), 1u);
}

} // namespace
} // namespace engine
