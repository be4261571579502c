/*
 * Three independent tests hold the vector functions to results worked out by hand. Inputs without
 * a direction are compared exactly, because the answer has to be zero itself, while results that
 * come through roots or trigonometry get a tolerance.
 */
#include "engine/math/Vector.h"

#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using testsupport::ExpectNear;

TEST(Vector, ZeroVectorsHaveNoDirectionAndNoAngle) {
    EXPECT_EQ(Normalized(Vec3(0.0f)), Vec3(0.0f));
    // This vector is not zero, only 1e-6 long, yet it must give exactly zero and not (1, 0, 0).
    EXPECT_EQ(Normalized(Vec3(1e-6f, 0.0f, 0.0f)), Vec3(0.0f));
    EXPECT_EQ(Normalized(Vec2(0.0f)), Vec2(0.0f));
    ExpectNear(Normalized(Vec3(0, 3, 4)), {0, 0.6f, 0.8f});
    EXPECT_EQ(Angle(Vec3(0.0f), Axis::Up), 0.0f);
    EXPECT_EQ(SignedAngle(Vec3(0.0f), Axis::Up, Axis::Forward), 0.0f);
    EXPECT_EQ(Project({1, 2, 3}, Vec3(0.0f)), Vec3(0.0f));
}

TEST(Vector, MeasuresAnglesInDegrees) {
    const struct {
        Vec3 from;
        Vec3 to;
        float expected;
    } cases[] = {{{1, 0, 0}, {1, 1, 0}, 45},
                 {{1, 0, 0}, {-2, 0, 0}, 180},
                 {{0, 0, 1}, {0, 0, 7}, 0},
                 {{1, 0, 0}, {0, 0, 1}, 90}};
    // Several targets are longer than 1, so a length left undivided would show up in the angle.
    for (const auto& c : cases)
        EXPECT_NEAR(Angle(c.from, c.to), c.expected, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vec2(1, 0), Vec2(0, 1)), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vec2(1, 0), Vec2(0, -1)), -90.0f, 1e-4f);
}

TEST(Vector, ProjectsBlendsAndMoves) {
    ExpectNear(Project({1, 2, 3}, {0, 2, 0}), {0, 2, 0});
    // The normal has length 5, so the result holds only if its length is divided out.
    ExpectNear(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3});
    ExpectNear(Reflect({1, -1, 0}, Axis::Up), {1, 1, 0});
    ExpectNear(Lerp(Vec3(0.0f), Vec3(10.0f), 1.5f), Vec3(10.0f));
    ExpectNear(LerpUnclamped(Vec3(0.0f), Vec3(10.0f), 1.5f), Vec3(15.0f));
    // Halfway from length 1 along x to length 2 along z: 45 degrees round, length 1.5.
    const float component = 1.5f * std::sqrt(0.5f);
    ExpectNear(Slerp({1, 0, 0}, {0, 0, 2}, 0.5f), {component, 0, component});
    // Opposite directions still turn through a right angle halfway.
    const Vec3 halfTurn = Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(Magnitude(halfTurn), 1.0f, 1e-5f);
    // Only x is checked, as the half turn may go round through any perpendicular direction.
    EXPECT_NEAR(halfTurn.x, 0.0f, 1e-5f);
    ExpectNear(MoveTowards(Vec3(0.0f), {0, 0, 10}, 3.0f), {0, 0, 3});
    ExpectNear(MoveTowards(Vec3(0.0f), {0, 0, 10}, 30.0f), {0, 0, 10});
    ExpectNear(ClampMagnitude({0, 3, 4}, 1.0f), {0, 0.6f, 0.8f});
}

} // namespace
} // namespace engine
