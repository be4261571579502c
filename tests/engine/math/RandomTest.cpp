/*
 * Pins down the seeded random generator: exact draws for a seed, the limits of integer and float
 * ranges, and saving and restoring of its state. RandomState carries its own state, while the
 * static Random functions work on a shared one. Each draw advances the state, so the tests reseed
 * or restore before comparing sequences.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace engine {
namespace {

// Values from an independent script of the same generator. If these change, every seeded track, chest
// and replay changes with them.
TEST(Random, GivesTheSameDrawsForASeedEverywhere) {
    RandomState random(12345);
    EXPECT_EQ(random.NextBits(), 0x89f4befdu);
    EXPECT_EQ(random.NextBits(), 0x94e95a78u);
    EXPECT_EQ(random.NextBits(), 0x7a8293bcu);

    // Starts the sequence over, so these ranges come from the same bits as above. The first draw
    // is about 0.5389 of the 32-bit range, which gives 53 here and 0.5389 from Value below.
    random.Seed(12345);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(random.Range(0, 100));
    EXPECT_EQ(draws, (std::vector<int>{53, 58, 47, 94, 29, 11}));

    // Negative seeds and negative lower bounds have to be just as repeatable.
    RandomState negative(-7);
    draws.clear();
    for (int i = 0; i < 6; ++i)
        draws.push_back(negative.Range(-50, 50));
    EXPECT_EQ(draws, (std::vector<int>{-11, -15, -39, -12, -11, -1}));

    random.Seed(12345);
    EXPECT_NEAR(random.Value(), 0.5388907515f, 1e-7f);
}

TEST(Random, IntegerRangesExcludeTheTopAndEmptyOnesDrawNothing) {
    RandomState random(1);
    std::set<int> seen;
    // 200 draws over five values make it practically certain that each turns up; the seed is
    // fixed, so the result can't vary between runs.
    for (int i = 0; i < 200; ++i)
        seen.insert(random.Range(3, 8));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));

    // Code that draws after an empty range would otherwise see a shifted sequence.
    const RandomState::State before = random.Save();
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Save(), before) << "an empty range consumes no draw";

    seen.clear();
    for (int i = 0; i < 200; ++i)
        seen.insert(random.Range(5, 2));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5})) << "reversed bounds draw from (max, min]";

    for (int i = 0; i < 100; ++i) {
        // The width of this range doesn't fit in a signed 32-bit integer, so it must not be
        // computed as one.
        const int32_t value = random.Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(value, INT32_MAX);
    }
}

TEST(Random, FloatRangesIncludeBothEnds) {
    // States whose next output is all zeros and all ones: the lowest and highest draw.
    RandomState random;
    random.Restore({{0, 0, 0, 0}});
    EXPECT_EQ(random.Range(2.0f, 5.0f), 2.0f);
    // Restored before each check, because the draw itself moves the state on.
    random.Restore({{0, 0x831c71c7u, 0, 0}});
    EXPECT_EQ(random.Value(), 1.0f);
    random.Restore({{0, 0x831c71c7u, 0, 0}});
    // Compared exactly: the highest draw must give the upper bound itself, with no rounding error
    // from scaling.
    EXPECT_EQ(random.Range(0.1f, 0.7f), 0.7f);
    random.Restore({{0, 0x831c71c7u, 0, 0}});
    // With reversed bounds the highest draw still lands on the second argument.
    EXPECT_EQ(random.Range(5.0f, 2.0f), 2.0f);

    random.Seed(3);
    for (int i = 0; i < 1000; ++i) {
        const float value = random.Range(-1.0f, 1.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LE(value, 1.0f);
    }
}

TEST(Random, RestoringTheStateRepeatsTheDraws) {
    Random::Seed(99);
    const RandomState::State saved = Random::GetState();
    const int first = Random::Range(0, 1000000);
    const float second = Random::Value();
    RandomState independent(5);
    independent.NextBits();
    // Goes back to just after seeding, so the two draws must be repeated in the same order.
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(0, 1000000), first);
    EXPECT_EQ(Random::Value(), second);
}

TEST(Random, SeedsADayApartGiveUnrelatedFirstDraws) {
    // Seeds from date ticks have their low 14 bits zero.
    std::vector<int> firstDraws;
    for (int day = 1; day <= 64; ++day)
        firstDraws.push_back(RandomState(day << 14).Range(0, 1000));
    const std::set<int> distinct(firstDraws.begin(), firstDraws.end());
    // 64 draws from 1000 values may well collide once or twice, so a few repeats are allowed.
    EXPECT_GE(distinct.size(), 60u);
    // Seeds rise with the day; sorted draws would mean the result simply follows the seed.
    EXPECT_FALSE(std::is_sorted(firstDraws.begin(), firstDraws.end()));
    const int low = *std::min_element(firstDraws.begin(), firstDraws.end());
    const int high = *std::max_element(firstDraws.begin(), firstDraws.end());
    EXPECT_LT(low, 100);
    EXPECT_GT(high, 900);
}

} // namespace
} // namespace engine
