/*
 * Steps small worlds holding one or two bodies and compares their motion with values worked out by
 * hand. Each test builds its own PhysicsWorld, which hands out references to bodies and colliders
 * it owns, sets forces, velocities or moves, steps, and then reads the state back. FloatingBox
 * removes gravity and angular drag so that short formulas give the expected numbers. Forces and
 * move targets take effect in the following step, while impulses and teleports show at once.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float Step = PhysicsWorld::DefaultStepLength;

// With gravity and angular drag gone, the velocity changes through what the test applies. Linear
// drag is left at its default, and the world keeps ownership of the body.
PhysicsBody& FloatingBox(PhysicsWorld& world, glm::vec3 size = glm::vec3(1.0f)) {
    PhysicsBody& body = world.CreateBody();
    world.CreateCollider(BoxShape{glm::vec3(0.0f), size}, &body);
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    return body;
}

void StepFor(PhysicsWorld& world, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest count: 0.2 / 0.02 may come out just under
    // 10 in floats and would otherwise be cut to 9.
    for (int step = 0; step < static_cast<int>(seconds / Step + 0.5f); ++step)
        world.Step();
}

TEST(PhysicsBody, DroppedBallComesToRestOnTheGround) {
    PhysicsWorld world;
    // The slab is 1 m thick and centred at y = -0.5, so its top is y = 0 and a ball of radius 0.5
    // rests with its centre at 0.5.
    world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(20.0f, 1.0f, 20.0f)}).SetLocalPose({0, -0.5f, 0}, {});
    PhysicsBody& ball = world.CreateBody({0, 3, 0});
    world.CreateCollider(SphereShape{glm::vec3(0.0f), 0.5f}, &ball);

    StepFor(world, 4.0f);

    EXPECT_NEAR(ball.Position().y, 0.5f, 0.01f);
    EXPECT_NEAR(ball.Position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(ball.Velocity()), 0.01f);

    // Bodies never sleep: a ball that has rested for seconds still answers a push.
    ball.AddForce({50, 0, 0});
    // The force acts for the first of these ten steps, giving a 1 kg ball at most 50 * 0.02 = 1
    // m/s. Friction takes some of that, hence the low bound below.
    StepFor(world, 0.2f);
    EXPECT_GT(ball.Position().x, 0.01f);
}

TEST(PhysicsBody, DragScalesVelocityByTheStatedFormulaEachStep) {
    struct Case {
        float Drag;
        float AngularDrag;
        int Steps;
        float Speed;
        float Spin; // degrees per second
    };
    // 10 / (1 + 2 * 0.02)^n and 90 / (1 + 1 * 0.02)^n, worked out by hand.
    const Case cases[] = {
        {0.0f, 0.0f, 5, 10.0f, 90.0f},
        {2.0f, 1.0f, 1, 9.615385f, 88.235294f},
        {2.0f, 1.0f, 5, 8.219271f, 81.515773f},
        {0.0f, 1.0f, 10, 10.0f, 73.831347f},
    };
    // The steps are counted out directly because the expected value depends on their number: 10 /
    // 1.04 = 9.615 after one and 10 / 1.04^5 = 8.219 after five. The last row shows that the two
    // drags work separately.
    for (const Case& test : cases) {
        PhysicsWorld world;
        PhysicsBody& body = FloatingBox(world);
        body.SetDrag(test.Drag);
        body.SetAngularDrag(test.AngularDrag);
        body.SetVelocity({10, 0, 0});
        body.SetAngularVelocity({0, 90, 0});
        for (int step = 0; step < test.Steps; ++step)
            world.Step();
        EXPECT_NEAR(body.Velocity().x, test.Speed, 1e-4f) << "drag " << test.Drag << ", " << test.Steps << " steps";
        EXPECT_NEAR(body.AngularVelocity().y, test.Spin, 1e-3f) << "angular drag " << test.AngularDrag;
    }
}

TEST(PhysicsBody, ForcesActOverOneStepAndImpulsesAtOnce) {
    PhysicsWorld world;
    PhysicsBody& body = FloatingBox(world);
    body.SetMass(2.0f);

    body.AddImpulse({0, 5, 0});
    EXPECT_NEAR(body.Velocity().y, 2.5f, 1e-6f); // J / m, before any step

    body.AddForce({10, 0, 0});
    world.Step();
    EXPECT_NEAR(body.Velocity().x, 0.1f, 1e-6f); // F dt / m = 10 * 0.02 / 2
    // The second step adds nothing because the force was used up by the first. The unchanged speed
    // also relies on the default linear drag being zero.
    world.Step();
    EXPECT_NEAR(body.Velocity().x, 0.1f, 1e-6f) << "a force lasts one step only";
}

TEST(PhysicsBody, ForceAtAPointAlsoTurnsTheBody) {
    PhysicsWorld world;
    PhysicsBody& body = FloatingBox(world); // 1 m cube of 1 kg: inertia 1/6 about each axis
    // The second argument is a point in world space. The body sits at the origin, so the point is
    // also the lever arm.
    body.AddForceAt({0, 0, 10}, {1, 0, 0});
    world.Step();
    // Torque (1, 0, 0) x (0, 0, 10) = (0, -10, 0); dw = T dt / I = -1.2 rad/s.
    EXPECT_NEAR(body.AngularVelocity().y, glm::degrees(-1.2f), 1e-3f);
    // Acting off centre takes nothing from the push: 10 * 0.02 / 1 = 0.2 m/s, as if applied at the
    // centre.
    EXPECT_NEAR(body.Velocity().z, 0.2f, 1e-6f);
}

TEST(PhysicsBody, InertiaAndCentreOfMassComeFromTheSolidColliders) {
    PhysicsWorld world;
    PhysicsBody& body = world.CreateBody({5, 0, 0});
    body.SetMass(12.0f);
    world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(2, 1, 4)}, &body);
    // m / 12 * (b^2 + c^2) for a 2 x 1 x 4 box.
    EXPECT_NEAR(body.Inertia().x, 17.0f, 1e-4f);
    // With m / 12 = 1, y is 2^2 + 4^2 = 20 and z is 2^2 + 1^2 = 5.
    EXPECT_NEAR(body.Inertia().y, 20.0f, 1e-4f);
    EXPECT_NEAR(body.Inertia().z, 5.0f, 1e-4f);

    // A second box of a quarter of the volume, 5 m ahead: the centre moves a fifth of the way.
    world.CreateCollider(BoxShape{glm::vec3(0, 0, 5), glm::vec3(1, 1, 2)}, &body);
    // The volumes are 8 and 2 with centres at z = 0 and z = 5, so the centre is (8 * 0 + 2 * 5) /
    // 10 = 1.
    EXPECT_NEAR(body.CenterOfMass().z, 1.0f, 1e-5f);
    EXPECT_NEAR(body.Position().x, 5.0f, 1e-6f) << "the body's origin stays put";

    // An explicit centre replaces the one derived from the colliders. Only the centre moves, the
    // origin stays.
    body.SetCenterOfMass({0, -0.5f, 0});
    EXPECT_NEAR(body.WorldCenterOfMass().y, -0.5f, 1e-6f);
    EXPECT_NEAR(body.Position().y, 0.0f, 1e-6f);
    body.SetUseGravity(false);
    body.AddForceAt({0, 0, 10}, body.WorldCenterOfMass());
    world.Step();
    EXPECT_NEAR(glm::length(body.AngularVelocity()), 0.0f, 1e-4f) << "a push through the centre does not turn";
}

TEST(PhysicsBody, GravityCanBeSwitchedOffPerBody) {
    PhysicsWorld world;
    PhysicsBody& falling = world.CreateBody();
    PhysicsBody& floating = world.CreateBody({3, 0, 0});
    floating.SetUseGravity(false);
    world.Step();
    EXPECT_NEAR(falling.Velocity().y, -9.81f * Step, 1e-5f);
    EXPECT_EQ(floating.Velocity().y, 0.0f);
    EXPECT_EQ(floating.Position().y, 0.0f);
}

TEST(PhysicsBody, DisabledBodyStandsStillAndLeavesQueries) {
    PhysicsWorld world;
    PhysicsBody& body = world.CreateBody({0, 5, 0});
    PhysicsCollider& collider = world.CreateCollider(SphereShape{}, &body);
    body.SetVelocity({1, 0, 0});
    body.SetEnabled(false);
    world.Step();
    // The velocity set above is kept but not applied while the body is disabled.
    EXPECT_EQ(body.Position(), glm::vec3(0, 5, 0));
    EXPECT_FALSE(collider.IsActive());
    EXPECT_FALSE(world.CastRay({0, 5, -5}, {0, 0, 1}));
    body.SetEnabled(true);
    EXPECT_TRUE(world.CastRay({0, 5, -5}, {0, 0, 1}));
    world.Step();
    EXPECT_NEAR(body.Position().x, Step, 1e-6f) << "it goes on with the velocity it had";
}

TEST(PhysicsBody, FrozenAxesNeitherMoveNorTurn) {
    PhysicsWorld world;
    PhysicsBody& body = world.CreateBody();
    world.CreateCollider(BoxShape{}, &body);
    // The first argument freezes movement and the second turning, so this body slides in the xz
    // plane and turns about y.
    body.SetFrozen(PhysicsAxes::Y, PhysicsAxes::X | PhysicsAxes::Z);
    body.SetVelocity({1, 1, 1});
    // The frozen part is dropped when the velocity is set, before a step has run.
    EXPECT_EQ(body.Velocity(), glm::vec3(1, 0, 1));
    body.AddForceAt({0, 0, 10}, {1, 1, 0}); // would turn about x, y and z
    StepFor(world, 0.5f);
    EXPECT_EQ(body.Position().y, 0.0f) << "gravity pulls along a frozen axis";
    EXPECT_EQ(body.AngularVelocity().x, 0.0f);
    EXPECT_EQ(body.AngularVelocity().z, 0.0f);
    // The free axis has to turn, which shows that the zeros above come from freezing and not from
    // a lost force.
    EXPECT_NE(body.AngularVelocity().y, 0.0f);
}

TEST(PhysicsBody, TeleportKeepsOrResetsVelocity) {
    for (const bool keep : {true, false}) {
        PhysicsWorld world;
        PhysicsBody& body = FloatingBox(world);
        body.SetVelocity({0, 0, 3});
        body.Teleport({10, 2, 0}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)), keep);
        EXPECT_EQ(body.Position(), glm::vec3(10, 2, 0));
        EXPECT_EQ(body.Velocity(), keep ? glm::vec3(0, 0, 3) : glm::vec3(0.0f));
        world.Step();
        // The body was turned by 90 degrees, yet it moves 0.06 m along world z: the kept velocity
        // is in world space and does not turn with it.
        EXPECT_NEAR(body.Position().z, keep ? 3.0f * Step : 0.0f, 1e-6f);
    }
}

TEST(PhysicsBody, KinematicBodyFollowsItsMovesAndPushesMovingBodies) {
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0.0f));
    PhysicsBody& pusher = FloatingBox(world);
    pusher.SetKinematic(true);
    PhysicsBody& crate = FloatingBox(world);
    // Two 1 m cubes with centres 1.5 m apart leave a gap of 0.5 m, which the pusher closes in
    // about five steps.
    crate.SetPosition({0, 0, 1.5f});

    for (int step = 1; step <= 50; ++step) {
        // Each target lies 0.1 m beyond the last, so the body covers 5 m in 50 steps and its
        // reported velocity comes out as 0.1 / 0.02 = 5 m/s.
        pusher.MovePosition({0, 0, 5.0f * Step * step});
        pusher.AddForce({0, 0, -1000}); // forces do not move kinematic bodies
        world.Step();
    }
    EXPECT_NEAR(pusher.Position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(pusher.Velocity().z, 5.0f, 1e-3f);
    // Touching cubes have centres 1 m apart; 0.9 leaves room for a slight overlap.
    EXPECT_GT(crate.Position().z, pusher.Position().z + 0.9f) << "the crate was pushed ahead";
    EXPECT_GT(crate.Velocity().z, 4.0f);
}

TEST(PhysicsBody, MoveRotationTurnsAMovingBodyAtTheNextStep) {
    PhysicsWorld world;
    PhysicsBody& body = FloatingBox(world);
    body.SetVelocity({0, 0, 1});
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    body.MoveRotation(turned);
    EXPECT_EQ(body.Rotation(), glm::quat(1, 0, 0, 0)) << "nothing happens before the step";
    world.Step();
    // A dot product of 1 between unit quaternions means the same orientation.
    EXPECT_NEAR(glm::dot(body.Rotation(), turned), 1.0f, 1e-6f);
    EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-6f);
}

TEST(PhysicsBody, FastBodyDoesNotPassThroughAThinWall) {
    struct Case {
        const char* Name;
        ColliderShape Shape;
    };
    const Case cases[] = {
        {"ball", SphereShape{glm::vec3(0.0f), 0.25f}},
        {"car", BoxShape{glm::vec3(0.0f), glm::vec3(1.8f, 1.0f, 4.2f)}},
    };
    for (const Case& test : cases) {
        PhysicsWorld world;
        world.SetGravity(glm::vec3(0.0f));
        // At 40 m/s a body covers 0.8 m a step, sixteen times the thickness of this wall, so
        // checking overlaps just at the end of each step could miss it.
        world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(10.0f, 10.0f, 0.05f)}).SetLocalPose({0, 0, 10}, {});
        PhysicsBody& body = world.CreateBody();
        world.CreateCollider(test.Shape, &body);
        body.SetContinuousDetection(true);
        body.SetVelocity({0, 0, 40});
        StepFor(world, 1.0f);
        EXPECT_LT(body.Position().z, 10.0f) << test.Name;
        EXPECT_LT(body.Velocity().z, 1.0f) << test.Name;
    }
}

TEST(PhysicsWorld, AdvanceRunsWholeStepsAndInterpolatesBetweenThem) {
    PhysicsWorld world;
    PhysicsBody& body = FloatingBox(world);
    body.SetInterpolate(true);
    body.SetVelocity({1, 0, 0});
    int hooks = 0;
    // 0.05 s holds two steps of 0.02 s and leaves 0.01 s owed, which is the factor of 0.5 below.
    // The hook runs once per step.
    EXPECT_EQ(world.Advance(0.05f, [&] { ++hooks; }), 2);
    EXPECT_EQ(hooks, 2);
    EXPECT_NEAR(world.InterpolationFactor(), 0.5f, 1e-4f);
    EXPECT_NEAR(body.Position().x, 0.04f, 1e-6f);
    // The last two steps ended at 0.02 and 0.04, and halfway between them is 0.03.
    EXPECT_NEAR(body.InterpolatedPose(world.InterpolationFactor()).Position.x, 0.03f, 1e-5f);
    body.SetInterpolate(false);
    EXPECT_NEAR(body.InterpolatedPose(0.5f).Position.x, 0.04f, 1e-6f);

    EXPECT_EQ(world.Advance(0.01f), 1) << "the half step owed completes";
    EXPECT_EQ(world.Advance(10.0f), world.MaxStepsPerAdvance) << "a long frame is capped";
    world.SetSimulating(false);
    EXPECT_EQ(world.Advance(1.0f), 0);
    // Two steps, then one, then the cap. The call made while not simulating adds none.
    EXPECT_EQ(world.StepCount(), 3u + world.MaxStepsPerAdvance);
}

} // namespace
} // namespace engine
