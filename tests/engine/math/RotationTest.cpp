/*
 * Checks the quaternion helpers and fixes their conventions: left-handed axes with +z forward,
 * angles in degrees, and Euler angles applied roll first, then pitch, then yaw. Results are mostly
 * judged by where they send the axes, not by their components. Zero-length directions are a case
 * of their own: the helpers return the identity, or the rotation they were given, and those checks
 * are exact.
 */
#include "engine/math/Rotation.h"

#include "support/MathExpect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testsupport::ExpectNear;

// Two rotations are the same when they move the axes to the same places (q and -q are one rotation).
void ExpectSameRotation(Quat actual, Quat expected) {
    // Two axes are enough, since the third follows from their cross product.
    ExpectNear(actual * Axis::Forward, expected * Axis::Forward, 1e-4f);
    ExpectNear(actual * Axis::Up, expected * Axis::Up, 1e-4f);
}

TEST(Rotation, FollowsTheLeftHandedConvention) {
    // The formula for a cross product is the same in either handedness; this line fixes which axis
    // is called right.
    EXPECT_EQ(glm::cross(Axis::Up, Axis::Forward), Axis::Right);
    const struct {
        Vec3 euler;
        Vec3 axis;
        Vec3 expected;
    } cases[] = {
        {{0, 90, 0}, Axis::Forward, Axis::Right}, // positive yaw turns +z toward +x
        {{90, 0, 0}, Axis::Forward, -Axis::Up},   // positive pitch tips the nose down
        {{0, 0, 90}, Axis::Right, Axis::Up},      // positive roll is counter-clockwise
        {{0, 90, 90}, Axis::Right, Axis::Up},     // roll first, then yaw: up stays up
        {{90, 90, 0}, Axis::Forward, -Axis::Up},  // pitch before yaw: the nose still points down
    };
    for (const auto& c : cases) {
        ExpectNear(Euler(c.euler) * c.axis, c.expected);
    }
    // The sign depends on the axis passed last: turning from forward to right about up is
    // positive.
    EXPECT_NEAR(SignedAngle(Axis::Forward, Axis::Right, Axis::Up), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Axis::Forward, -Axis::Right, Axis::Up), -90.0f, 1e-4f);
}

TEST(Rotation, ReadsEulerAnglesBackBetween0And360) {
    // Negative angles read back with 360 added. At a pitch of 90 or -90, yaw and roll turn about
    // the same line, so many triples give one rotation; the rows expect the turn in yaw and a roll
    // of 0.
    const struct {
        Vec3 set;
        Vec3 read;
    } cases[] = {
        {{0, 0, -30}, {0, 0, 330}},     {{10, -20, 30}, {10, 340, 30}}, {{-45, 200, 0}, {315, 200, 0}},
        {{0, 360, 0}, {0, 0, 0}},       {{90, 30, 0}, {90, 30, 0}},     {{30, 45, 60}, {30, 45, 60}},
        {{-90, -30, 0}, {270, 330, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 read = ToEuler(Euler(c.set));
        for (int axis = 0; axis < 3; ++axis) {
            const float difference = std::fabs(read[axis] - c.read[axis]);
            // An angle near 0 may read as 359.99, which is just as close, so a difference near 360
            // passes too. The range checks below still demand a value from 0 up to but not
            // including 360.
            EXPECT_TRUE(difference < 0.02f || std::fabs(difference - 360.0f) < 0.02f)
                << "axis " << axis << " of " << c.set.x << "," << c.set.y << "," << c.set.z << " read " << read[axis];
            EXPECT_GE(read[axis], 0.0f);
            EXPECT_LT(read[axis], 360.0f);
        }
    }
    // Replacing only the yaw keeps pitch and roll.
    const Vec3 angles = ToEuler(Euler(20, 70, 5));
    ExpectSameRotation(Euler(angles.x, 110, angles.z), Euler(20, 110, 5));
}

TEST(Rotation, LooksAlongDirectionsAndIgnoresZeroOnes) {
    const Quat look = LookRotation({1, 0, 0});
    ExpectNear(Forward(look), Axis::Right);
    ExpectNear(Up(look), Axis::Up);
    ExpectNear(Right(look), -Axis::Forward);
    // The up hint is already at right angles to the view direction, so it is kept, only
    // normalised.
    ExpectNear(Forward(LookRotation({0, 0, 5}, {1, 1, 0})), Axis::Forward);
    ExpectNear(Up(LookRotation({0, 0, 5}, {1, 1, 0})), Normalized(Vec3(1, 1, 0)));
    EXPECT_EQ(LookRotation(Vec3(0.0f)), Identity);
    // Looking along the default up leaves no sideways direction from their cross product, so
    // another one has to be found.
    ExpectNear(Forward(LookRotation(Axis::Up)), Axis::Up);

    // Opposite directions have a zero cross product and many valid half turns; only the place
    // where forward lands is checked.
    ExpectNear(FromToRotation(Axis::Forward, -Axis::Forward) * Axis::Forward, -Axis::Forward);
    ExpectNear(FromToRotation({1, 0, 0}, {0, 3, 0}) * Axis::Right, Axis::Up);
    EXPECT_EQ(FromToRotation(Vec3(0.0f), Axis::Up), Identity);

    const Quat current = Euler(10, 20, 30);
    EXPECT_EQ(WithForward(current, Vec3(0.0f)), current);
    EXPECT_EQ(WithRight(current, Vec3(0.0f)), current);
    // A length of 1e-7 counts as zero.
    EXPECT_EQ(WithUp(current, Vec3(1e-7f)), current);
    ExpectNear(Forward(WithForward(current, {0, 0, -2})), -Axis::Forward);
    ExpectNear(Up(WithUp(current, {1, 0, 0})), Axis::Right);
}

TEST(Rotation, BlendsAndTurnsTowardOtherRotations) {
    const Quat a = Euler(0, 0, 0);
    const Quat b = Euler(0, 90, 0);
    EXPECT_NEAR(Angle(a, b), 90.0f, 1e-3f);
    // Both rotations are 90 degrees apart, so half the blend is a yaw of 45.
    ExpectSameRotation(Slerp(a, b, 0.5f), Euler(0, 45, 0));
    // The factor is clamped, and the 120 degree step below likewise stops at the target instead of
    // overshooting.
    ExpectSameRotation(Slerp(a, b, 2.0f), b);
    ExpectSameRotation(RotateTowards(a, b, 30.0f), Euler(0, 30, 0));
    ExpectSameRotation(RotateTowards(a, b, 120.0f), b);
    ExpectSameRotation(Inverse(b) * b, Identity);
    // The axis needn't have unit length; its 2 must not change the angle.
    ExpectSameRotation(AngleAxis(90, {0, 2, 0}), b);
    EXPECT_EQ(AngleAxis(90, Vec3(0.0f)), Identity);
}

} // namespace
} // namespace engine
