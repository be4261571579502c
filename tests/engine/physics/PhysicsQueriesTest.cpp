/*
 * Exercises ray casts, sphere and capsule sweeps and overlap tests against worlds built in code,
 * where each expected distance can be worked out by hand. Several tests share one corridor scene
 * whose colliders are looked up by name, and run a table of cases through it; the others build a
 * small world of their own. Queries are made straight after creating or moving colliders, without
 * a step in between. Mesh tests check texture coordinates and triangle indices, and one compares
 * random capsule sweeps with a slow search that marches the capsule and measures its distance to
 * each triangle.
 */
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <string>

namespace engine {
namespace {

/// A corridor along +z: ground at y = 0, a trigger gate at z = 3, a wall at z = 5 on layer 1, a far wall at z = 10,
/// a disabled crate at z = 1.5, a ball body at x = 4 and a body of two balls (z = 4 and 6) at x = -4.
struct Corridor {
    // Creation order matters here: the overlap test expects its results in that order. Boxes are
    // given by full size, so the wall centred on z = 5 with depth 1 has its near face at z = 4.5,
    // and the ground's top lies at y = 0.
    Corridor() {
        Add("ground", BoxShape{glm::vec3(0.0f), glm::vec3(20, 1, 40)}, {0, -0.5f, 0});
        Add("gate", BoxShape{glm::vec3(0.0f), glm::vec3(4, 4, 1)}, {0, 1, 3}).SetTrigger(true);
        Add("wall", BoxShape{glm::vec3(0.0f), glm::vec3(4, 4, 1)}, {0, 1, 5}).SetLayer(1);
        Add("far wall", BoxShape{glm::vec3(0.0f), glm::vec3(4, 4, 1)}, {0, 1, 10});
        Add("crate", BoxShape{glm::vec3(0.0f), glm::vec3(1.0f)}, {0, 1, 1.5f}).SetEnabled(false);
        PhysicsBody& body = world.CreateBody({4, 1, 5});
        named["ball"] = &world.CreateCollider(SphereShape{glm::vec3(0.0f), 0.5f}, &body);
        PhysicsBody& twins = world.CreateBody({-4, 1, 5});
        const SphereShape half{glm::vec3(0.0f), 0.5f};
        // One collider holds both balls, offset by 1 m either way from the body, so a hit on
        // either is reported as "twins".
        named["twins"] = &world.CreateCollider(CompoundShape{{{half, {0, 0, -1}}, {half, {0, 0, 1}}}}, &twins);
    }
    PhysicsCollider& Add(const std::string& name, ColliderShape shape, glm::vec3 position) {
        PhysicsCollider& collider = world.CreateCollider(std::move(shape));
        collider.SetLocalPose(position, glm::quat(1, 0, 0, 0));
        named[name] = &collider;
        return collider;
    }
    // Searches by address, so a collider the fixture did not register comes back as "?" and shows
    // up as a failed name comparison.
    std::string NameOf(const PhysicsCollider* collider) const {
        for (const auto& [name, candidate] : named)
            if (candidate == collider) return name;
        return "?";
    }

    PhysicsWorld world;
    // These pointers do not own the colliders; they point at what the world handed out, so the
    // world has to keep them at a fixed address while the fixture lives.
    std::map<std::string, PhysicsCollider*> named;
};

TEST(PhysicsQueries, RayCastsHonourMasksTriggersDistanceAndStartOverlaps) {
    struct Case {
        const char* Description;
        glm::vec3 Origin;
        glm::vec3 Direction;
        float MaxDistance;
        QueryFilter Filter;
        const char* Expected; // nullptr: no hit
        float Distance;
        glm::vec3 Normal;
    };
    const QueryFilter all;
    // The second field lets triggers be hit. With the default filter the ray passes the gate at
    // 2.5 m and reports the wall at 4.5 m.
    const QueryFilter withTriggers{PhysicsLayers::All, true};
    // Layer 1 is bit 1, value 2, so clearing it removes only the wall from the candidates.
    const QueryFilter notLayer1{PhysicsLayers::All & ~2u, false};
    // A ray that starts inside a collider ignores that collider: from z = 5, inside the wall,
    // going forward it meets the far wall at 9.5 after 4.5 m, and going back it meets the gate's
    // rear face at 3.5 after 1.5 m.
    const Case cases[] = {
        {"first solid ahead", {0, 1, 0}, {0, 0, 1}, PhysicsWorld::Unlimited, all, "wall", 4.5f, {0, 0, -1}},
        {"direction need not be unit", {0, 1, 0}, {0, 0, 7}, PhysicsWorld::Unlimited, all, "wall", 4.5f, {0, 0, -1}},
        {"triggers on request", {0, 1, 0}, {0, 0, 1}, 100.0f, withTriggers, "gate", 2.5f, {0, 0, -1}},
        {"mask leaves the wall out", {0, 1, 0}, {0, 0, 1}, 100.0f, notLayer1, "far wall", 9.5f, {0, 0, -1}},
        {"too short", {0, 1, 0}, {0, 0, 1}, 4.0f, all, nullptr, 0, {}},
        {"zero direction", {0, 1, 0}, {0, 0, 0}, 100.0f, all, nullptr, 0, {}},
        {"zero distance", {0, 1, 0}, {0, 0, 1}, 0.0f, all, nullptr, 0, {}},
        {"starts inside the wall", {0, 1, 5}, {0, 0, 1}, 100.0f, all, "far wall", 4.5f, {0, 0, -1}},
        {"starts inside the wall going back", {0, 1, 5}, {0, 0, -1}, 100.0f, withTriggers, "gate", 1.5f, {0, 0, 1}},
        {"down onto the ground", {1, 2, 0.5f}, {0, -1, 0}, 100.0f, all, "ground", 2.0f, {0, 1, 0}},
        {"a body's collider", {4, 1, 0}, {0, 0, 1}, 100.0f, all, "ball", 4.5f, {0, 0, -1}},
        {"a compound collider", {-4, 1, 10}, {0, 0, -1}, 100.0f, all, "twins", 3.5f, {0, 0, 1}},
        {"nothing that way", {0, 1, 0}, {0, 1, 0}, PhysicsWorld::Unlimited, all, nullptr, 0, {}},
    };
    Corridor corridor;
    for (const Case& test : cases) {
        const std::optional<RayHit> hit =
            corridor.world.CastRay(test.Origin, test.Direction, test.MaxDistance, test.Filter);
        if (!test.Expected) {
            // The message operands are evaluated only when the check fails, which is when there is
            // a hit to read a collider from.
            EXPECT_FALSE(hit) << test.Description << ": hit " << corridor.NameOf(hit->Collider);
            continue;
        }
        ASSERT_TRUE(hit) << test.Description;
        EXPECT_EQ(corridor.NameOf(hit->Collider), test.Expected) << test.Description;
        EXPECT_NEAR(hit->Distance, test.Distance, 1e-3f) << test.Description;
        // Distances are in metres, not multiples of the direction's length, so a direction of (0,
        // 0, 7) must still give 4.5. The zero direction never gets this far, as normalizing it
        // would yield NaN.
        const glm::vec3 expectedPoint = test.Origin + glm::normalize(test.Direction) * test.Distance;
        EXPECT_LT(glm::distance(hit->Point, expectedPoint), 1e-3f) << test.Description;
        EXPECT_LT(glm::distance(hit->Normal, test.Normal), 1e-3f) << test.Description;
        // These are boxes and balls; a triangle index is reported only for meshes.
        EXPECT_EQ(hit->Triangle, -1) << test.Description;
    }
}

TEST(PhysicsQueries, RayCastAllListsEveryColliderNearestFirst) {
    Corridor corridor;
    const std::vector<RayHit> hits =
        corridor.world.CastRayAll({0, 1, 0}, {0, 0, 1}, 100.0f, {PhysicsLayers::All, true});
    std::vector<std::string> names;
    for (const RayHit& hit : hits)
        names.push_back(corridor.NameOf(hit.Collider));
    EXPECT_EQ(names, (std::vector<std::string>{"gate", "wall", "far wall"}));
    // Stops the test here if the count is off, because the next line reads the third element.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[2].Distance, 9.5f, 1e-3f) << "each collider's nearest face";
}

// A sweep reports how far the shape travels before touching, so a radius of 0.5 shortens the ray's
// 4.5 m to the wall to 4 m. The shapes travel at y = 1 and reach down to 0.5, clear of the ground.
TEST(PhysicsQueries, ShapeCastsFindTheFirstSolidTheShapeMeets) {
    struct Case {
        const char* Description;
        glm::vec3 Point1;
        glm::vec3 Point2;
        float Radius;
        glm::vec3 Direction;
        QueryFilter Filter;
        const char* Expected;
        float Distance;
    };
    const QueryFilter all;
    const Case cases[] = {
        {"ball", {0, 1, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, all, "wall", 4.0f},
        {"ball with triggers", {0, 1, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, {PhysicsLayers::All, true}, "gate", 2.0f},
        {"capsule across", {-1, 1, 0}, {1, 1, 0}, 0.5f, {0, 0, 1}, all, "wall", 4.0f},
        {"same capsule, points swapped", {1, 1, 0}, {-1, 1, 0}, 0.5f, {0, 0, 1}, all, "wall", 4.0f},
        {"a body's collider", {4, 1, 0}, {4, 1, 0}, 0.5f, {0, 0, 1}, all, "ball", 4.0f},
        {"starts inside the wall", {0, 1, 5}, {0, 1, 5}, 0.5f, {0, 0, 1}, all, "far wall", 4.0f},
        {"zero direction", {0, 1, 0}, {0, 1, 0}, 0.5f, {0, 0, 0}, all, nullptr, 0},
        {"radius 0 is a ray", {0, 1, 0}, {0, 1, 0}, 0.0f, {0, 0, 1}, all, "wall", 4.5f},
    };
    Corridor corridor;
    corridor.world.CreateBody({4, 1, 0}); // no colliders: nothing to hit
    for (const Case& test : cases) {
        // Equal end points choose the sphere cast and different ones the capsule cast, so one
        // table covers both calls.
        const std::optional<RayHit> hit =
            test.Point1 == test.Point2
                ? corridor.world.CastSphere(test.Point1, test.Radius, test.Direction, 100.0f, test.Filter)
                : corridor.world.CastCapsule(test.Point1, test.Point2, test.Radius, test.Direction, 100.0f,
                                             test.Filter);
        if (!test.Expected) {
            EXPECT_FALSE(hit) << test.Description;
            continue;
        }
        ASSERT_TRUE(hit) << test.Description;
        EXPECT_EQ(corridor.NameOf(hit->Collider), test.Expected) << test.Description;
        EXPECT_NEAR(hit->Distance, test.Distance, 0.01f) << test.Description;
    }
}

TEST(PhysicsQueries, CapsuleCastsUseTheWholeCapsule) {
    PhysicsWorld world;
    // A bar overhead that a ball at the capsule's centre passes under.
    world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(4, 0.2f, 0.2f)}).SetLocalPose({0, 2, 5}, {});
    // The bar spans y = 1.9 to 2.1, while this ball reaches only y = 0.5.
    EXPECT_FALSE(world.CastSphere({0, 0, 0}, 0.5f, {0, 0, 1}));
    // The capsule's centre is at y = 0.5, and a ball there would still pass under; only the upper
    // end, level with the bar at y = 2, can touch it.
    const std::optional<RayHit> tall = world.CastCapsule({0, -1, 0}, {0, 2, 0}, 0.5f, {0, 0, 1});
    ASSERT_TRUE(tall);
    EXPECT_NEAR(tall->Distance, 5.0f - 0.1f - 0.5f, 0.01f);
    // The reported point lies on the bar's near face, not at the capsule's centre, which has
    // travelled only 4.4 m.
    EXPECT_NEAR(tall->Point.z, 4.9f, 0.01f);
    EXPECT_NEAR(tall->Normal.z, -1.0f, 0.01f);
}

TEST(PhysicsQueries, OverlapsListCollidersInIdOrder) {
    Corridor corridor;
    std::vector<std::string> names;
    // The sphere covers z = 2.8 to 5.2, reaching both the gate, which ends at 3.5, and the wall,
    // which starts at 4.5. Its lowest point is y = 0.3, so the ground stays out.
    for (PhysicsCollider* collider : corridor.world.OverlapSphere({0, 1.5f, 4}, 1.2f, {PhysicsLayers::All, true}))
        names.push_back(corridor.NameOf(collider));
    EXPECT_EQ(names, (std::vector<std::string>{"gate", "wall"}));
    names.clear();
    // The second argument holds half extents. The box spans x = -0.1 to 4.1 and so reaches the
    // ball, which starts at x = 3.5; read as a full size it would end at 3.05 and miss. Its
    // underside at y = -0.05 dips just into the ground.
    for (PhysicsCollider* collider : corridor.world.OverlapBox({2, 1, 5}, {2.1f, 1.05f, 0.1f}))
        names.push_back(corridor.NameOf(collider));
    EXPECT_EQ(names, (std::vector<std::string>{"ground", "wall", "ball"}));
    EXPECT_TRUE(corridor.world.OverlapSphere({0, 1, 1.5f}, 0.3f).empty()) << "the crate is disabled";
}

// Queries have to follow a collider through three kinds of change: its own pose being set, its
// body being placed, and its body being moved by a step.
TEST(PhysicsQueries, CollidersAreQueryableAtOnceAndWhereverTheyAreMoved) {
    PhysicsWorld world;
    PhysicsCollider& wall = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(2, 2, 1)});
    ASSERT_TRUE(world.CastRay({0, 0, -5}, {0, 0, 1})) << "no step needed after creation";
    wall.SetLocalPose({10, 0, 0}, {});
    EXPECT_FALSE(world.CastRay({0, 0, -5}, {0, 0, 1}));
    EXPECT_TRUE(world.CastRay({10, 0, -5}, {0, 0, 1}));

    PhysicsBody& body = world.CreateBody();
    PhysicsCollider& ball = world.CreateCollider(SphereShape{}, &body);
    // Placing the body must move its collider for queries at once, before any step has run.
    body.SetPosition({0, 50, 0});
    const std::optional<RayHit> hit = world.CastRay({0, 50, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, &ball);
    body.SetVelocity({0, 0, 100});
    world.Step();
    const std::optional<RayHit> moved = world.CastRay({0, 50, -5}, {0, 0, 1});
    ASSERT_TRUE(moved) << "a body that moved in a step";
    // The ball goes 2 m further away in one step at 100 m/s, which is a step of 0.02 s. The ray
    // then travels 5 + 2 m less the ball's radius.
    EXPECT_NEAR(moved->Distance, 5.0f + 2.0f - 0.5f, 0.01f);
}

std::shared_ptr<CollisionMesh> Quad() {
    // A 2 x 2 square in the xz plane with texture coordinates running with x and z.
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->Vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    mesh->TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both triangles share the diagonal from vertex 0 to vertex 2 and are wound so that their
    // normals point to +y. Triangle 0 is the half where x > z.
    mesh->Indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

TEST(PhysicsQueries, RayHitsOnMeshesCarryInterpolatedTextureCoordinates) {
    PhysicsWorld world;
    PhysicsCollider& road = world.CreateCollider(MeshShape{Quad()});
    // Four metres by four, turned a quarter about y (local +x now points to world -z), 1 m up.
    road.SetScale({2, 1, 2});
    road.SetLocalPose({10, 1, 0}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));

    struct Case {
        glm::vec3 Origin;
        glm::vec3 Direction;
        glm::vec2 TexCoord;
        // -1 skips the check: the first ray lands exactly on the diagonal, where either triangle
        // is a valid answer. For the second, x = 11 and z = -1.5 give lz = 0.5 and lx = 0.75, so
        // the coordinates are (0.875, 0.75) on triangle 0.
        int Triangle;
        glm::vec3 Normal;
    };
    // World x = 10 + 2 lz and z = -2 lx for a local point (lx, 0, lz); its coordinates are ((lx + 1) / 2, (lz + 1) / 2)
    // and it lies on triangle 0 where lx > lz.
    const Case cases[] = {
        {{10, 5, 0}, {0, -1, 0}, {0.5f, 0.5f}, -1, {0, 1, 0}},
        {{11, 5, -1.5f}, {0, -1, 0}, {0.875f, 0.75f}, 0, {0, 1, 0}},
        {{9, 3, -1.5f}, {0, -1, 0}, {0.875f, 0.25f}, 0, {0, 1, 0}},
        {{11.5f, -3, 1}, {0, 1, 0}, {0.25f, 0.875f}, 1, {0, -1, 0}},
    };
    for (const Case& test : cases) {
        const std::optional<RayHit> hit = world.CastRay(test.Origin, test.Direction);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->Collider, &road);
        EXPECT_NEAR(hit->Point.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit->TexCoord.x, test.TexCoord.x, 1e-4f) << test.Origin.x << ", " << test.Origin.z;
        EXPECT_NEAR(hit->TexCoord.y, test.TexCoord.y, 1e-4f) << test.Origin.x << ", " << test.Origin.z;
        if (test.Triangle >= 0) EXPECT_EQ(hit->Triangle, test.Triangle);
        EXPECT_LT(glm::distance(hit->Normal, test.Normal), 1e-4f) << "the normal faces the ray";
    }

    // The ball stops one radius above the surface: 5 - 1 - 0.25 = 3.75. It touches at lx = lz =
    // 0.5, on the diagonal, so the coordinates are checked but the triangle is not.
    const std::optional<RayHit> swept = world.CastSphere({11, 5, -1}, 0.25f, {0, -1, 0});
    ASSERT_TRUE(swept);
    EXPECT_NEAR(swept->Distance, 3.75f, 0.01f);
    EXPECT_NEAR(swept->TexCoord.x, 0.75f, 0.01f);
    EXPECT_NEAR(swept->TexCoord.y, 0.75f, 0.01f);
}

TEST(PhysicsQueries, CapsuleCastsOnMeshesMeetTheFirstTriangleInTheirPath) {
    // Scattered triangles and two long thin walls on one stretched, turned mesh; casts of every kind through it, each
    // checked against the capsule marched along its path in small steps.
    std::mt19937 random(7);
    const auto between = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    // Draws again while the vector is shorter than 0.1, since normalizing one near zero is
    // unreliable. Starting from zero makes the loop run at least once.
    const auto anyDirection = [&] {
        glm::vec3 direction(0.0f);
        while (glm::length(direction) < 0.1f)
            direction = {between(-1, 1), between(-1, 1), between(-1, 1)};
        return glm::normalize(direction);
    };
    auto mesh = std::make_shared<CollisionMesh>();
    // Every triangle gets three vertices of its own. The first index must be read before the
    // vertices are inserted, or it would point past them.
    const auto addTriangle = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const auto first = static_cast<uint32_t>(mesh->Vertices.size());
        mesh->Vertices.insert(mesh->Vertices.end(), {a, b, c});
        mesh->Indices.insert(mesh->Indices.end(), {first, first + 1, first + 2});
    };
    for (int triangle = 0; triangle < 30; ++triangle) {
        const glm::vec3 centre(between(-8, 8), between(-3, 3), between(-8, 8));
        addTriangle(centre + anyDirection() * 1.5f, centre + anyDirection() * 1.5f, centre + anyDirection() * 1.5f);
    }
    addTriangle({-6, -2, -10}, {-6, -2, 10}, {-6, 2, 10});
    addTriangle({6, -2, -10}, {6.2f, 2, 10}, {6, 2, -10});
    PhysicsWorld world;
    PhysicsCollider& field = world.CreateCollider(MeshShape{mesh});
    const glm::vec3 scale(1.5f, 1.0f, 2.0f);
    const PhysicsPose pose{{3, 1, -2}, glm::angleAxis(0.6f, glm::normalize(glm::vec3(0.2f, 1, 0.1f)))};
    field.SetScale(scale);
    field.SetLocalPose(pose.Position, pose.Rotation);
    // The same triangles in world space, three corners each. Scale is applied before the pose, so
    // the stretch follows the mesh's own axes; the order has to match the collider's or the
    // comparison means nothing.
    std::vector<glm::vec3> corners;
    for (uint32_t index : mesh->Indices)
        corners.push_back(pose.Apply(scale * mesh->Vertices[index]));
    // Distance from the capsule's core segment to the nearest triangle, found by trying them all.
    // The capsule touches the mesh once this is no more than its radius.
    const auto gap = [&](glm::vec3 back, glm::vec3 front) {
        float nearest = std::numeric_limits<float>::max();
        for (size_t first = 0; first < corners.size(); first += 3)
            nearest = std::min(
                nearest, SegmentTriangleDistance(back, front, corners[first], corners[first + 1], corners[first + 2]));
        return nearest;
    };

    constexpr float Reach = 30;
    constexpr float March = 0.05f;
    int hits = 0;
    int casts = 0;
    // Only accepted casts are counted, so a rejected start is drawn again with the same aim and
    // kind. With 2 aims and 3 kinds chosen by remainder, each of the 6 pairings comes up 20 times
    // in 120 casts.
    while (casts < 120) {
        const glm::vec3 centre(between(-20, 20), between(-6, 6), between(-20, 20));
        // Half the casts aim at a point of the field, the others go anywhere.
        const glm::vec3 target = pose.Apply(scale * glm::vec3(between(-8, 8), between(-3, 3), between(-8, 8)));
        const glm::vec3 direction = casts % 2 == 0 ? glm::normalize(target - centre) : anyDirection();
        const int kind = casts % 3; // a ball, a capsule along its path, a capsule at any angle
        // For a ball the axis is zero, so both ends coincide and the capsule cast is also tested
        // with a segment of no length. Otherwise the half length is 0.5 to 2 m.
        const glm::vec3 axis =
            kind == 0 ? glm::vec3(0.0f) : (kind == 1 ? direction : anyDirection()) * between(0.5f, 2);
        const float radius = between(0.2f, 1.0f);
        const glm::vec3 back = centre - axis;
        const glm::vec3 front = centre + axis;
        // The 0.2 m margin is four march steps, so the capsule is still clear of the mesh after
        // the first one and the search below starts from a position that does not touch.
        if (gap(back, front) < radius + 0.2f) continue; // starting on a triangle is another rule
        ++casts;
        std::optional<float> expected;
        for (float along = March; along <= Reach && !expected; along += March) {
            if (gap(back + direction * along, front + direction * along) > radius) continue;
            // Contact begins somewhere between the last clear step and this one. Each round keeps
            // a clear position in outside and a touching one in inside.
            float outside = along - March;
            float inside = along;
            // Twelve halvings narrow the 0.05 m step to about 0.00001 m, far below the 0.02 m
            // allowed when comparing.
            for (int round = 0; round < 12; ++round) {
                const float middle = (outside + inside) * 0.5f;
                (gap(back + direction * middle, front + direction * middle) > radius ? outside : inside) = middle;
            }
            expected = inside;
        }
        const std::optional<RayHit> hit = world.CastCapsule(back, front, radius, direction, Reach);
        // A disagreement over hit or miss ends the test, as there would be no pair of distances to
        // compare. The cast number printed is one higher than the one that chose the aim and kind.
        ASSERT_EQ(hit.has_value(), expected.has_value()) << "cast " << casts << " from " << centre.x << ", " << centre.y
                                                         << ", " << centre.z << " (kind " << kind << ")";
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(hit->Collider, &field);
        EXPECT_NEAR(hit->Distance, *expected, 0.02f) << "cast " << casts << " (kind " << kind << ")";
    }
    // These limits keep the comparison meaningful: if nearly all casts missed, or nearly all hit,
    // one of the two outcomes would go almost untested.
    EXPECT_GT(hits, 30) << "most casts should meet the field";
    EXPECT_LT(hits, 110) << "some casts should miss it";
}

TEST(PhysicsQueries, MalformedMeshesAreRefused) {
    PhysicsWorld world;
    auto broken = std::make_shared<CollisionMesh>(*Quad());
    // The quad has vertices 0 to 3, so index 7 is out of range; it also leaves seven indices,
    // which do not form whole triangles.
    broken->Indices.push_back(7);
    EXPECT_THROW(world.CreateCollider(MeshShape{broken}), std::invalid_argument);
    auto uneven = std::make_shared<CollisionMesh>(*Quad());
    // Three texture coordinates for four vertices. Having none at all is accepted, as the mesh of
    // random triangles above shows.
    uneven->TexCoords.pop_back();
    EXPECT_THROW(world.CreateCollider(MeshShape{uneven}), std::invalid_argument);
    PhysicsBody& body = world.CreateBody();
    // The mesh itself is valid here; it is attaching it to a body that is refused.
    EXPECT_THROW(world.CreateCollider(MeshShape{Quad()}, &body), std::invalid_argument);
    EXPECT_THROW(world.CreateCollider(MeshShape{}), std::invalid_argument);
}

} // namespace
} // namespace engine
