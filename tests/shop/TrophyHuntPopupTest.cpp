#include "shop/PopupTrophyHunt.h"

#include <gtest/gtest.h>

TEST(TrophyHuntPopup, TheListScrollsToItsTargetStepAndStaysInRangeForShortOrUnreachedLadders) {
    const struct {
        int target, count;
        float position;
    } cases[] = {
        {0, 10, 1.0f},  // the top step
        {9, 10, 0.0f},  // the bottom step
        {3, 7, 0.5f},   // half way down
        {10, 10, 0.0f}, // nothing reached: the bottom, never below it
        {0, 1, 1.0f},   // one step
        {1, 1, 1.0f},   // one step, not reached
        {0, 0, 1.0f},   // no week
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PopupTrophyHunt::ScrollPosition(c.target, c.count), c.position) << c.target << "/" << c.count;
}
