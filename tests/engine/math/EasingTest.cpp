/*
 * Checks the easing functions first at their ends and then at chosen points in between. The first
 * test walks the enum by number, so it covers the values from Linear to BounceInOut and needs them
 * to be contiguous.
 */
#include "engine/math/Easing.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Easing, EveryEaseRunsFromZeroToOne) {
    // An ease numbered outside these two bounds would go untested here.
    for (int ease = int(Ease::Linear); ease <= int(Ease::BounceInOut); ++ease) {
        EXPECT_NEAR(EaseProgress(Ease(ease), 0.0f), 0.0f, 1e-6f) << ease;
        EXPECT_NEAR(EaseProgress(Ease(ease), 1.0f), 1.0f, 1e-6f) << ease;
        EXPECT_NEAR(EaseProgress(Ease(ease), 1.5f), 1.0f, 1e-6f) << "clamped " << ease;
    }
}

TEST(Easing, FollowsItsCurveInBetween) {
    // Points are picked where the result is easy to work out: QuadInOut at 0.25 is 2 * 0.0625 =
    // 0.125, and ExpoIn at 0.5 is 2^-5 = 0.03125. BounceIn mirrors BounceOut, so 0.234375 is 1 -
    // 0.765625. Back and elastic eases may leave the range 0 to 1 on the way.
    const struct {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::QuadIn, 0.5f, 0.25f},           {Ease::QuadOut, 0.5f, 0.75f},
        {Ease::QuadInOut, 0.25f, 0.125f},    {Ease::CubicOut, 0.5f, 0.875f},        {Ease::CubicInOut, 0.75f, 0.9375f},
        {Ease::SineIn, 0.5f, 0.29289322f},   {Ease::SineInOut, 0.5f, 0.5f},         {Ease::ExpoIn, 0.5f, 0.03125f},
        {Ease::ExpoOut, 0.5f, 0.96875f},     {Ease::BackIn, 0.5f, -0.0876975f},     {Ease::BackOut, 0.5f, 1.0876975f},
        {Ease::ElasticOut, 0.5f, 1.015625f}, {Ease::ElasticIn, 0.3f, -0.00390625f}, {Ease::BounceOut, 0.5f, 0.765625f},
        {Ease::BounceIn, 0.5f, 0.234375f},   {Ease::BounceInOut, 0.5f, 0.5f},       {Ease::ExpoInOut, 0.25f, 0.015625f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(EaseProgress(c.ease, c.t), c.expected, 1e-5f) << int(c.ease) << " at " << c.t;
    }
    // The progress of 0.25 is applied to the span: 10 + 10 * 0.25 = 12.5.
    EXPECT_NEAR(EaseValue(Ease::QuadIn, 10.0f, 20.0f, 0.5f), 12.5f, 1e-5f);
}

} // namespace
} // namespace engine
