/*
 * Checks three static functions of the wheel popup against tables of plain numbers, so no scene is
 * loaded and no popup spawned.
 */
#include "shop/PopupLuckyWheel.h"

#include <gtest/gtest.h>

namespace {

// Segments are 45 degrees wide and centred on multiples of 45, and turning towards negative angles
// raises the index. So -20 is still within 22.5 of centre 0 while -25 is past it, and -675 equals
// 45 after two full turns, which gives 7.
TEST(LuckyWheelPopup, TheSegmentUnderThePointerFollowsTheWheelsAngle) {
    const struct {
        float degrees;
        int segment;
    } cases[] = {
        {0, 0}, {-45, 1}, {-90, 2}, {-315, 7}, {45, 7}, {315, 1}, {360, 0}, {-20, 0}, {-25, 1}, {-700, 0}, {-675, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopupLuckyWheel::SegmentAt(c.degrees), c.segment) << c.degrees;
}

// At -30 a frame of 1/60 moves the wheel 0.5 degrees, and 90.4 is 0.4 from the centre at 90. A
// short step is not enough: -900 in a zero frame must run on although it stands on a centre.
TEST(LuckyWheelPopup, OnlyASlowWheelOnASegmentCentreStopsBeforeItsTime) {
    const struct {
        const char* name;
        float speed, frame, degrees;
        bool stops;
    } cases[] = {
        {"crawling onto a centre", -30, 1.0f / 60, 90.4f, true},
        {"crawling between centres", -30, 1.0f / 60, 100, false},
        {"fast, in a frame of no time", -900, 0, 90, false},
        {"fast, at 240 frames a second", -200, 1.0f / 240, 135, false},
        {"crawling at 240 frames a second", -30, 1.0f / 240, 135, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopupLuckyWheel::StopsEarly(c.speed, c.frame, c.degrees), c.stops) << c.name;
}

// A blur of 0.8 over three layers lies at 0.8 * 2 = 1.6: layer 2 is nearest and full, layer 1 gets
// 1 - 0.6 = 0.4.
TEST(LuckyWheelPopup, BlurLayersCrossFadeWithTheNearestFull) {
    const struct {
        float blur;
        std::vector<float> opacities;
    } cases[] = {
        {0, {1, 0, 0}}, {0.25f, {1, 0.5f, 0}}, {0.5f, {0, 1, 0}}, {0.8f, {0, 0.4f, 1}}, {1, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        const std::vector<float> opacities = PopupLuckyWheel::BlurOpacities(c.blur, 3);
        ASSERT_EQ(opacities.size(), 3u);
        for (size_t layer = 0; layer < 3; ++layer)
            EXPECT_NEAR(opacities[layer], c.opacities[layer], 1e-5f) << c.blur << " layer " << layer;
    }
}

} // namespace
