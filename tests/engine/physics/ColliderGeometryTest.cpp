/*
 * Checks where colliders say they are: their world bounds, the closest points on them and what is
 * left when they are disabled. Each case builds a small PhysicsWorld, poses a collider directly or
 * through its body, and compares points with hand-worked values. No simulation step is run, so
 * poses, scales and switches have to take effect at once.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_LT(glm::distance(actual, expected), 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(ColliderGeometry, BoundsAreTheWorldBoxAroundScaledAndTurnedShapes) {
    struct Case {
        const char* Description;
        ColliderShape Shape;
        glm::vec3 Scale;
        glm::quat Rotation;
        glm::vec3 Min;
        glm::vec3 Max;
    };
    const glm::quat none(1, 0, 0, 0);
    const glm::quat eighthAboutY = glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 1, 0));
    // The box is 1 wide, so its corners lie half a diagonal from the centre: after an eighth turn
    // it reaches 0.707 along x and z, not 0.5.
    const float diagonal = glm::root_two<float>() / 2.0f;
    // Scaling differs by shape. The box centre (0, 1, 0) times 3 gives y = 3, and with half the
    // scaled height of 3 the box runs from 1.5 to 4.5. The sphere takes the largest factor without
    // its sign: 0.5 x 3 = 1.5. The long capsule's height includes its caps, so 3 x 2 reaches 3 to
    // either side. The short one, 0.4 high but 1 wide, keeps its radius of 0.5 in every direction.
    const Case cases[] = {
        {"box turned an eighth",
         BoxShape{glm::vec3(0.0f), glm::vec3(1.0f)},
         glm::vec3(1.0f),
         eighthAboutY,
         {-diagonal, -0.5f, -diagonal},
         {diagonal, 0.5f, diagonal}},
        {"box centre is scaled too",
         BoxShape{glm::vec3(0, 1, 0), glm::vec3(1.0f)},
         {2, 3, 1},
         none,
         {-1, 1.5f, -0.5f},
         {1, 4.5f, 0.5f}},
        {"sphere takes the largest stretch",
         SphereShape{glm::vec3(0.0f), 0.5f},
         {2, -3, 1},
         none,
         glm::vec3(-1.5f),
         glm::vec3(1.5f)},
        {"capsule along z",
         CapsuleShape{glm::vec3(0.0f), 0.5f, 3.0f, 2},
         glm::vec3(2.0f),
         none,
         {-1, -1, -3},
         {1, 1, 3}},
        {"capsule shorter than its width is a ball", CapsuleShape{glm::vec3(0.0f), 0.5f, 0.4f, 1}, glm::vec3(1.0f),
         none, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {"compound of two balls",
         CompoundShape{
             {{SphereShape{glm::vec3(0.0f), 1.0f}, {-2, 0, 0}}, {SphereShape{glm::vec3(0.0f), 0.5f}, {3, 0, 0}}}},
         glm::vec3(1.0f),
         none,
         {-3, -1, -1},
         {3.5f, 1, 1}},
    };
    for (const Case& test : cases) {
        PhysicsWorld world;
        PhysicsCollider& collider = world.CreateCollider(test.Shape);
        collider.SetScale(test.Scale);
        // The offset of 10 is not multiplied by the scale, so the expected boxes are simply moved
        // by it.
        collider.SetLocalPose({10, 0, 0}, test.Rotation);
        const Bounds bounds = collider.Bounds();
        ExpectNear(bounds.Min(), test.Min + glm::vec3(10, 0, 0), test.Description);
        ExpectNear(bounds.Max(), test.Max + glm::vec3(10, 0, 0), test.Description);
    }
}

TEST(ColliderGeometry, ClosestPointsOnCollidersAndOnTheirBounds) {
    PhysicsWorld world;
    PhysicsBody& body = world.CreateBody({0, 0, 10});
    PhysicsCollider& box = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(2, 2, 2)}, &body);
    // Turning the body after the collider was attached must carry the collider along.
    body.SetRotation(glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 1, 0)));
    const float corner = glm::root_two<float>();
    // A turned box: its corner points along -z, toward the origin.
    ExpectNear(box.ClosestPoint({0, 0, 0}), {0, 0, 10 - corner}, "toward the corner");
    ExpectNear(box.ClosestPoint({0, 5, 10}), {0, 1, 10}, "above");
    ExpectNear(box.ClosestPoint({0.2f, 0.3f, 10}), {0.2f, 0.3f, 10}, "inside gives the point itself");
    ExpectNear(box.ClosestPointOnBounds({0, 0, 0}), {0, 0, 10 - corner}, "bounds of the turned box");
    // This corner lies outside the turned box itself, so the answer can come only from its bounds.
    ExpectNear(box.ClosestPointOnBounds({5, 0, 5}), {corner, 0, 10 - corner}, "a corner of the bounds");

    // The capsule lies along x. Its height of 6 includes the round ends, so it reaches x = 3, and
    // its side is 1 from the axis.
    PhysicsCollider& capsule = world.CreateCollider(CapsuleShape{glm::vec3(0.0f), 1.0f, 6.0f, 0});
    ExpectNear(capsule.ClosestPoint({1, 5, 0}), {1, 1, 0}, "side of a capsule");
    ExpectNear(capsule.ClosestPoint({9, 0, 0}), {3, 0, 0}, "end of a capsule");

    auto mesh = std::make_shared<CollisionMesh>();
    mesh->Vertices = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
    mesh->Indices = {0, 1, 2};
    PhysicsCollider& ramp = world.CreateCollider(MeshShape{mesh});
    ramp.SetLocalPose({0, -5, 0}, glm::quat(1, 0, 0, 0));
    ExpectNear(ramp.ClosestPoint({1, 0, 1}), {1, -5, 1}, "above the triangle");
    // The long edge is the line x + z = 4, and the point on it nearest to (3, 3) is (2, 2).
    ExpectNear(ramp.ClosestPoint({3, -5, 3}), {2, -5, 2}, "beyond the long edge");
    ExpectNear(ramp.Bounds().Max(), {4, -5, 4}, "mesh bounds");
}

TEST(ColliderGeometry, DisabledCollidersKeepTheirShapeButLeaveTheWorld) {
    PhysicsWorld world;
    PhysicsCollider& wall = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(2, 2, 1)});
    // Disabling takes the collider out of rays and overlaps, but its bounds can still be asked
    // for.
    wall.SetEnabled(false);
    EXPECT_FALSE(world.CastRay({0, 0, -5}, {0, 0, 1}));
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 1.0f).empty());
    ExpectNear(wall.Bounds().Max(), {1, 1, 0.5f}, "bounds of a disabled collider");
    wall.SetEnabled(true);
    EXPECT_TRUE(world.CastRay({0, 0, -5}, {0, 0, 1}));
}

} // namespace
} // namespace engine
