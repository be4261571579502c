#include "engine/math/Smoothing.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// One step by hand: omega = 2, x = 0.2, e = 1 / 1.22108, pull = -2, so the value is 10 - 12e and the
// velocity 4e.
constexpr float stepValue = 0.1726340616f;
constexpr float stepVelocity = 3.2757886461f;

TEST(Smoothing, TakesTheCriticallyDampedStep) {
    float velocity = 0.0f;
    EXPECT_NEAR(SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f), stepValue, 1e-6f);
    EXPECT_NEAR(velocity, stepVelocity, 1e-5f);

    // A speed cap of 10 over a smoothing time of 1 s allows a change of 10: the far target acts as 10.
    velocity = 0.0f;
    EXPECT_NEAR(SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 0.1f, 10.0f), stepValue, 1e-6f);

    Vec3 vectorVelocity(0.0f);
    const Vec3 moved = SmoothDamp(Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f), vectorVelocity, 1.0f, 0.1f);
    EXPECT_NEAR(moved.z, stepValue, 1e-6f);
    EXPECT_NEAR(vectorVelocity.z, stepVelocity, 1e-5f);
    vectorVelocity = Vec3(0.0f);
    const Vec3 capped = SmoothDamp(Vec3(0.0f), Vec3(0.0f, 100.0f, 0.0f), vectorVelocity, 1.0f, 0.1f, 10.0f);
    EXPECT_NEAR(capped.y, stepValue, 1e-6f);
}

TEST(Smoothing, ReachesTheTargetExactlyWithoutPassingIt) {
    // Smoothing times from far below the frame time (0.01 s at 10 frames a second) to several seconds;
    // near zero the last steps run through subnormal numbers, near 1000 through coarse float steps.
    for (const float target : {0.0f, 1000.0f}) {
        for (const float smoothTime : {0.01f, 0.1f, 0.5f, 2.0f}) {
            const Vec3 targetVector(target, -target, 0.0f);
            float value = target + 3.0f;
            float velocity = 0.0f;
            Vec3 vector = targetVector + Vec3(3.0f, -1.0f, 0.5f);
            Vec3 vectorVelocity(0.0f);
            int frames = 0;
            constexpr int frameLimit = 20000;
            while ((value != target || vector != targetVector) && frames < frameLimit) {
                value = SmoothDamp(value, target, velocity, smoothTime, 0.1f);
                vector = SmoothDamp(vector, targetVector, vectorVelocity, smoothTime, 0.1f);
                ASSERT_GE(value, target) << "passed the target at smooth time " << smoothTime;
                ASSERT_GE(vector.x, target) << "passed the target at smooth time " << smoothTime;
                ++frames;
            }
            EXPECT_LT(frames, frameLimit) << "never arrived at smooth time " << smoothTime;
            EXPECT_EQ(velocity, 0.0f);
            EXPECT_EQ(vectorVelocity, Vec3(0.0f));
        }
    }
}

TEST(Smoothing, IsSafeWithoutTimeAndWithEndlessSmoothing) {
    float velocity = 2.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 2.0f);

    velocity = 0.0f;
    const float endless = 1.0f / 0.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, endless, 0.02f), 1.0f);
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, endless, 0.02f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);

    Vec3 vectorVelocity(0.0f);
    EXPECT_EQ(SmoothDamp(Vec3(1.0f), Vec3(5.0f), vectorVelocity, endless, 0.02f, 0.0f), Vec3(1.0f));
    EXPECT_EQ(SmoothDamp(Vec3(1.0f), Vec3(5.0f), vectorVelocity, 0.3f, 0.0f), Vec3(1.0f));
}

TEST(Smoothing, TurnsAnglesTheShortWay) {
    float velocity = 0.0f;
    float angle = 350.0f;
    for (int frame = 0; frame < 10; ++frame)
        angle = SmoothDampAngle(angle, 10.0f, velocity, 0.2f, 0.02f);
    EXPECT_GT(angle, 350.0f);
    EXPECT_LT(angle, 370.0f);
}

} // namespace
} // namespace engine
