/*
 * Checks boxes, rectangles and planes, mostly at the borders where an inclusive or exclusive
 * comparison matters. Bounds are built from centre and full size and count their faces as inside,
 * whereas Rect is built from a corner and size and leaves out its upper edges. Ray queries return
 * whether they hit and write the distance through a reference.
 */
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Bounds, GrowsAndAnswersPointQueries) {
    Bounds box({0, 0, 0}, {2, 2, 2});
    // The box spans -1 to 1, and only its upper x has to grow, to 3, which moves the centre to 1.
    box.Encapsulate(Vec3(3, 0, 0));
    EXPECT_EQ(box.Min(), Vec3(-1, -1, -1));
    EXPECT_EQ(box.Max(), Vec3(3, 1, 1));
    EXPECT_EQ(box.Center, Vec3(1, 0, 0));
    box.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_EQ(box.Max(), Vec3(3, 5.5f, 1));

    const Bounds unit({0, 0, 0}, {2, 2, 2});
    // Each axis is clamped on its own: 5 becomes 1, 0.5 stays, -3 becomes -1. A point inside comes
    // back unchanged.
    EXPECT_EQ(unit.ClosestPoint({5, 0.5f, -3}), Vec3(1, 0.5f, -1));
    EXPECT_EQ(unit.ClosestPoint({0.2f, 0.3f, 0.4f}), Vec3(0.2f, 0.3f, 0.4f));
    // Squared: the nearest face is at x = 1, so (3 - 1)^2 = 4.
    EXPECT_EQ(unit.SqrDistance({3, 0, 0}), 4.0f);
    EXPECT_TRUE(unit.Contains({1, 1, 1}));
    EXPECT_FALSE(unit.Contains({1.01f, 0, 0}));
}

TEST(Bounds, IntersectsBoxesAndRays) {
    const Bounds unit({0, 0, 0}, {2, 2, 2});
    // The other box spans 1 to 3 on x and shares the face at 1; at 2.1 it starts at 1.1 and leaves
    // a gap.
    EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2}))) << "touching faces count";
    EXPECT_FALSE(unit.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));

    float distance = -1;
    EXPECT_TRUE(unit.IntersectRay(Ray({0, 0, -5}, {0, 0, 1}), distance));
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_TRUE(unit.IntersectRay(Ray({0, 0, 0}, {1, 1, 0}), distance));
    EXPECT_EQ(distance, 0.0f) << "a ray from inside hits at once";
    EXPECT_FALSE(unit.IntersectRay(Ray({0, 0, -5}, {0, 0, -1}), distance));
    // Parallel to z at y = 3, above the top face at 1, so the ray can never enter.
    EXPECT_FALSE(unit.IntersectRay(Ray({0, 3, -5}, {0, 0, 1}), distance));
}

TEST(Rect, ContainsItsLowerEdgesAndOverlapsByArea) {
    const Rect rect(10, 20, 30, 40);
    EXPECT_EQ(rect.Center(), Vec2(25, 40));
    EXPECT_TRUE(rect.Contains({10, 20}));
    // The rectangle covers x from 10 up to but not including 40, and y from 20 up to but not
    // including 60.
    EXPECT_FALSE(rect.Contains({40, 30}));
    EXPECT_FALSE(rect.Contains({20, 60}));
    EXPECT_TRUE(rect.Overlaps(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(rect.Overlaps(Rect(40, 20, 5, 5))) << "sharing an edge is no overlap";
    // Negative sizes give the same area, 10 to 40 by 20 to 60, and the smaller corner still counts
    // as inside.
    EXPECT_TRUE(Rect(40, 60, -30, -40).Contains({10, 20})) << "swapped corners";
    EXPECT_EQ(Rect::FromMinMax({1, 2}, {4, 6}), Rect(1, 2, 3, 4));
    // Takes fractions of the size: 10 + 0.5 * 30 = 25 and 20 + 1 * 40 = 60.
    EXPECT_EQ(rect.PointAt({0.5f, 1.0f}), Vec2(25, 60));
}

TEST(Plane, MeasuresSidesAndCatchesRays) {
    const Plane ground(Axis::Up, Vec3(0, 2, 0));
    EXPECT_FLOAT_EQ(ground.SignedDistance({5, 5, 5}), 3.0f);
    EXPECT_FALSE(ground.IsOnPositiveSide({0, 1, 0}));
    EXPECT_EQ(ground.ClosestPoint({1, 7, 3}), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(ground.Flipped().SignedDistance({5, 5, 5}), -3.0f);

    float distance = 0;
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -1, 0}), distance));
    EXPECT_FLOAT_EQ(distance, 8.0f);
    // Parallel to the plane. A miss resets the distance to 0, which is why the 8 from the hit
    // above is gone.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), distance));
    EXPECT_EQ(distance, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), distance));

    // Clockwise as seen from in front (from -z): up, then right. The normal faces that viewer.
    const Plane wall = Plane::Through({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    EXPECT_EQ(wall.Normal, -Axis::Forward);
}

} // namespace
} // namespace engine
