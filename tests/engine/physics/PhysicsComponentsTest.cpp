/*
 * Drives the physics through objects and components of a World instead of through a bare physics
 * world. The fixture makes ground and balls, Run advances whole frames, and the two listener
 * components record the hooks they receive. Poses flow both ways: a body's motion has to reach its
 * object, and a pose written to an object has to reach its body or collider. The ray casts check
 * what the query side knows at that moment, before or after a frame or a sync.
 */
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

/// Notes every contact and touch hook it hears, with the other object's name.
class Listener : public Component {
public:
    void OnHit(const Contact& contact) override {
        Note("hit " + contact.OtherObject().Name);
        hits.push_back(contact);
        hitPoints.push_back(contact.Points.size());
    }
    void OnHitStay(const Contact& contact) override { Note("hit stay " + contact.OtherObject().Name); }
    void OnTouch(Collider& other) override { Note("touch " + other.GetObject().Name); }
    void OnTouchStay(Collider& other) override { Note("touch stay " + other.GetObject().Name); }

    // Compares whole strings, so "hit Ground" does not count the "hit stay Ground" entries.
    int Count(const std::string& what) const { return static_cast<int>(std::count(heard.begin(), heard.end(), what)); }

    std::vector<std::string> heard;
    std::vector<Contact> hits; ///< Their points are gone after the hook: `hitPoints` keeps their number.
    std::vector<size_t> hitPoints;
    float stepLengthInHook = 0;
    bool inStep = false;

private:
    // The time fields are overwritten by each hook, so a test reads the values of the last one
    // heard.
    void Note(const std::string& what) {
        heard.push_back(what);
        stepLengthInHook = Time::DeltaTime();
        inStep = Time::InPhysicsStep();
    }
};
COMPONENT(Listener);

/// Counts the hooks of a lasting contact and touch, allocating nothing itself.
class StayCounter : public Component {
public:
    // Adds the points of each call, so a resting contact contributes at least one per step.
    void OnHitStay(const Contact& contact) override { points += int(contact.Points.size()); }
    void OnTouchStay(Collider&) override { ++touches; }

    int points = 0;
    int touches = 0;
};
COMPONENT(StayCounter);

constexpr float Frame = 1.0f / 50.0f; // one physics step a frame

class PhysicsComponents : public testing::Test {
protected:
    // The box is 1 m high and centred at y = -0.5, which puts the surface at y = 0.
    Object& Ground() {
        Object& ground = *world.CreateObject("Ground");
        ground.SetLocalPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        return ground;
    }
    Object& Ball(const std::string& name, Vec3 position) {
        Object& ball = *world.CreateObject(name);
        ball.SetLocalPosition(position);
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>();
        return ball;
    }
    // Each frame is one step long and leaves nothing owed, so the frame count is also the step
    // count.
    void Run(int frames) {
        for (int frame = 0; frame < frames; ++frame)
            world.Frame(Frame);
    }
    PhysicsSystem& Physics() { return PhysicsSystem::Of(world); }

    World world;
};

TEST_F(PhysicsComponents, BodyPosesReachTheirObjectsAndHooksHearContacts) {
    Object& ground = Ground();
    Object& ball = Ball("Ball", {0, 2, 0});
    Listener& listener = *ball.AddComponent<Listener>();
    Listener& groundListener = *ground.AddComponent<Listener>();
    // A drop of 1.5 m takes about 0.55 s, or 28 steps. The rest of the 100 steps is left for
    // settling and for the stay hooks.
    Run(100);

    EXPECT_NEAR(ball.WorldPosition().y, 0.5f, 0.01f) << "the object rests where its body does";
    EXPECT_EQ(listener.Count("hit Ground"), 1);
    EXPECT_GT(listener.Count("hit stay Ground"), 10);
    // The ground has no Rigidbody, yet a listener on it hears the contact as well.
    EXPECT_EQ(groundListener.Count("hit Ball"), 1);
    ASSERT_EQ(listener.hits.size(), 1u);
    // The Collider of a contact is the receiver's own side; OtherObject names the opposite one.
    EXPECT_EQ(listener.hits.front().Collider, ball.GetComponent<Collider>());
    EXPECT_GT(listener.hitPoints.front(), 0u);
    EXPECT_EQ(listener.stepLengthInHook, 0.02f) << "inside a contact hook the frame time is the step";
    EXPECT_TRUE(listener.inStep);
}

TEST_F(PhysicsComponents, ASteadyStepWithLastingContactsAndTouchesAllocatesNothing) {
    Ground();
    Object& ball = Ball("Ball", {0, 0.5f, 0});
    StayCounter& counter = *ball.AddComponent<StayCounter>();
    Object& zone = *world.CreateObject("Zone");
    zone.AddComponent<SphereCollider>()->SetTrigger(true);
    Run(20); // the lists of the event pass take their room here

    size_t allocations = 0;
    {
        // The counter lives just around the measured frames. Its result is copied out before the
        // scope closes, so the checks below cannot add to it.
        AllocationCounter allocationCounter;
        Run(50);
        allocations = allocationCounter.Count();
    }
    // The counter has also been running during the 20 frames before the measurement, so 50 is a
    // loose lower bound for 70 steps.
    EXPECT_GE(counter.points, 50) << "the ball rests on the ground throughout";
    EXPECT_GE(counter.touches, 50) << "and sits in the trigger";
    EXPECT_EQ(allocations, 0u);
}

TEST_F(PhysicsComponents, WritingTheObjectsPoseTeleportsItsBody) {
    Ground();
    Object& ball = Ball("Ball", {0, 0.5f, 0});
    Run(5);
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetVelocity({2, 0, 0});
    // Only the object is written here; the next frame has to carry the pose over to the body
    // before stepping it.
    ball.SetWorldPosition({10, 0.5f, 3});
    Run(1);
    EXPECT_NEAR(ball.WorldPosition().x, 10.0f + 2.0f * 0.02f, 0.01f) << "moved from the new place, velocity kept";
    EXPECT_NEAR(ball.WorldPosition().z, 3.0f, 1e-4f);
    EXPECT_NEAR(body.Position().x, ball.WorldPosition().x, 1e-5f);
}

TEST_F(PhysicsComponents, TeleportedCarCrossesTheFinishAndEachColliderReports) {
    Object& finish = *world.CreateObject("Finish");
    finish.SetLocalPosition({0, 1, 30});
    BoxCollider& line = *finish.AddComponent<BoxCollider>();
    // The line is 0.2 m thick and each car part 2 m long, so a part overlaps it over 2.2 m of
    // travel. Moves of 0.7 m cannot jump across that.
    line.SetSize({12, 4, 0.2f});
    line.SetTrigger(true);
    Listener& finishListener = *finish.AddComponent<Listener>();

    Object& car = *world.CreateObject("Car");
    Rigidbody& body = *car.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    Listener& carListener = *car.AddComponent<Listener>();
    for (const char* name : {"Front", "Back"}) {
        // The parts carry colliders but no Rigidbody of their own, so they belong to the body of
        // the car above them.
        Object& part = *world.CreateObject(name, &car);
        part.SetLocalPosition({0, 0, name[0] == 'F' ? 1.0f : -1.0f});
        part.AddComponent<BoxCollider>()->SetSize({1.8f, 1.0f, 2.0f});
    }
    // Playback: the car is placed frame by frame along the road.
    for (float z = 0.0f; z < 50.0f; z += 0.7f) {
        car.SetWorldPosition({0, 0.5f, z});
        Run(1);
    }
    // The trigger hears the object that holds the collider, Front or Back, and not the car that
    // holds the body.
    EXPECT_EQ(finishListener.Count("touch Front"), 1);
    EXPECT_EQ(finishListener.Count("touch Back"), 1);
    EXPECT_EQ(carListener.Count("touch Finish"), 2) << "the body's object hears both of its colliders";
}

TEST_F(PhysicsComponents, ChildColliderFollowsItsBodyIntoQueries) {
    Object& car = *world.CreateObject("Car");
    car.SetLocalPosition({0, 5, 0});
    Rigidbody& body = *car.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    Object& bumper = *world.CreateObject("Bumper", &car);
    bumper.SetLocalPosition({0, 0, 2});
    BoxCollider& box = *bumper.AddComponent<BoxCollider>();
    // The body is found through the parent as soon as the collider is added, without running a
    // frame.
    EXPECT_EQ(box.AttachedBody(), &body);

    body.SetVelocity({10, 0, 0});
    Run(10); // 2 m along x
    // The ray runs back along z at the new x of 2. The bumper is centred at z = 2 and is 1 m deep,
    // so the face it meets is at 2.5.
    const std::optional<ColliderHit> hit = Physics().CastRay({2, 5, 10}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, &box);
    EXPECT_NEAR(hit->Point.z, 2.5f, 1e-3f);
    EXPECT_NEAR(bumper.WorldPosition().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsComponents, InactiveObjectsLeaveQueriesAndDestroyedOnesGo) {
    Object& wall = *world.CreateObject("Wall");
    wall.AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    ASSERT_TRUE(Physics().CastRay({0, 0, -5}, {0, 0, 1})) << "queryable as soon as it exists";
    wall.SetActive(false);
    // Switching an object or a collider off and on shows in queries at once, with no frame or sync
    // in between.
    EXPECT_FALSE(Physics().CastRay({0, 0, -5}, {0, 0, 1}));
    wall.SetActive(true);
    EXPECT_TRUE(Physics().CastRay({0, 0, -5}, {0, 0, 1}));
    wall.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics().CastRay({0, 0, -5}, {0, 0, 1}));
    // Enabled again so that the miss at the end can be put down to the destruction alone.
    wall.GetComponent<Collider>()->SetEnabled(true);
    world.Destroy(wall);
    Run(1);
    EXPECT_FALSE(Physics().CastRay({0, 0, -5}, {0, 0, 1}));
}

TEST_F(PhysicsComponents, LayersAndMovesOfStaticObjectsApplyAtTheNextSync) {
    Object& wall = *world.CreateObject("Wall");
    wall.AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    // Layer is a plain field, so writing it tells the physics nothing. The new value is picked up
    // by the next sync.
    wall.Layer = 9;
    wall.SetWorldPosition({0, 0, 3});
    EXPECT_TRUE(Physics().CastRay({0, 0, -5}, {0, 0, 1}, 100.0f, 1u << 0)) << "not synced yet";
    // Brings layer and pose over together: the old layer stops answering and the new one answers
    // from the new place.
    Physics().SyncTransforms();
    EXPECT_FALSE(Physics().CastRay({0, 0, -5}, {0, 0, 1}, 100.0f, 1u << 0));
    const std::optional<ColliderHit> hit = Physics().CastRay({0, 0, -5}, {0, 0, 1}, 100.0f, 1u << 9);
    ASSERT_TRUE(hit);
    // The wall is centred at z = 3 and 1 m thick, so its near face is at 2.5, which is 7.5 m from
    // the ray's start at -5.
    EXPECT_NEAR(hit->Distance, 7.5f, 1e-3f);
}

TEST_F(PhysicsComponents, BodyAddedAfterItsColliderTakesItAndRemovingItLeavesItStatic) {
    Ground();
    Object& crate = *world.CreateObject("Crate");
    crate.SetLocalPosition({0, 3, 0});
    BoxCollider& box = *crate.AddComponent<BoxCollider>();
    Rigidbody& body = *crate.AddComponent<Rigidbody>();
    // Adding a body takes over a collider that was already on the object.
    EXPECT_EQ(box.AttachedBody(), &body);
    Run(20);
    EXPECT_LT(crate.WorldPosition().y, 3.0f);
    crate.RemoveComponent(&body);
    Run(1); // the body goes at the end of the frame
    // Read after the frame in which the body goes, since the crate may still have fallen during
    // that frame.
    const float left = crate.WorldPosition().y;
    Run(20);
    EXPECT_EQ(box.AttachedBody(), nullptr);
    // Exact equality is fair here, as nothing is left that could move the crate.
    EXPECT_EQ(crate.WorldPosition().y, left);
    EXPECT_TRUE(Physics().CastRay({0, left, -5}, {0, 0, 1})) << "the collider stays where the body left it";
}

TEST_F(PhysicsComponents, InterpolatedBodiesShowAPoseBetweenSteps) {
    Object& puck = *world.CreateObject("Puck");
    Rigidbody& body = *puck.AddComponent<Rigidbody>();
    puck.AddComponent<SphereCollider>();
    body.SetUseGravity(false);
    body.SetInterpolate(true);
    body.SetVelocity({1, 0, 0});
    // The object shows the body one step late, blended by the time owed to the next step.
    world.Frame(0.03f); // one step, half a step owed
    EXPECT_NEAR(body.Position().x, 0.02f, 1e-6f);
    EXPECT_NEAR(puck.WorldPosition().x, 0.01f, 1e-4f) << "halfway between the start and the first step";
    // The 0.01 s owed and this 0.01 s make the second step. With nothing left over, the object
    // shows the end of the first step, 0.02, while the body is already at 0.04.
    world.Frame(0.01f); // the second step, nothing owed
    EXPECT_NEAR(body.Position().x, 0.04f, 1e-6f);
    EXPECT_NEAR(puck.WorldPosition().x, 0.02f, 1e-4f);
    body.SetInterpolate(false);
    EXPECT_NEAR(puck.WorldPosition().x, 0.04f, 1e-4f) << "switched off, the object goes to the body at once";
    // Half a step is owed again but none has run, so both poses stay where they are.
    world.Frame(0.01f);
    EXPECT_NEAR(puck.WorldPosition().x, 0.04f, 1e-4f);
}

TEST_F(PhysicsComponents, MeshCollidersStayStaticAndCarryTextureCoordinates) {
    auto quad = std::make_shared<CollisionMesh>();
    quad->Vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // The coordinates follow the corners: u = (x + 1) / 2 and v = (z + 1) / 2.
    quad->TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both triangles are wound so that their normals point up, toward the ray that comes from
    // above.
    quad->Indices = {0, 2, 1, 0, 3, 2};
    Object& cart = *world.CreateObject("Cart");
    cart.AddComponent<Rigidbody>()->SetUseGravity(false);
    Object& road = *world.CreateObject("Road", &cart);
    road.SetLocalScale({10, 1, 10});
    MeshCollider& mesh = *road.AddComponent<MeshCollider>();
    EXPECT_FALSE(Physics().CastRay({0, 5, 0}, {0, -1, 0})) << "no mesh yet";
    mesh.SetMesh(quad);
    // The road is a child of an object with a Rigidbody, yet its mesh collider does not join that
    // body.
    EXPECT_EQ(mesh.AttachedBody(), nullptr);
    // (5, 0, -5) is local (0.5, 0, -0.5) on the quad: coordinates (0.75, 0.25).
    const std::optional<ColliderHit> hit = Physics().CastRay({5, 5, -5}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, &mesh);
    EXPECT_NEAR(hit->TexCoord.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hit->TexCoord.y, 0.25f, 1e-4f);
    auto broken = std::make_shared<CollisionMesh>(*quad);
    // Five indices no longer make whole triangles.
    broken->Indices.pop_back();
    EXPECT_THROW(mesh.SetMesh(broken), std::invalid_argument);
    // Compares the shared pointers, so the very same mesh must still be in place after the throw.
    EXPECT_EQ(mesh.Mesh(), quad) << "a refused mesh leaves the old one";
}

TEST_F(PhysicsComponents, SceneWithoutPhysicsStandsStill) {
    Object& ball = Ball("Ball", {0, 5, 0});
    world.ActiveScene().PhysicsEnabled = false;
    Run(10);
    // Frames still run while physics is off, and the ball must not have moved at all.
    EXPECT_EQ(ball.WorldPosition().y, 5.0f);
    world.ActiveScene().PhysicsEnabled = true;
    Run(10);
    EXPECT_LT(ball.WorldPosition().y, 5.0f);
}

} // namespace
} // namespace engine
