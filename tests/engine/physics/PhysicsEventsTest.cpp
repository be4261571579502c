/*
 * Listens to the contact and trigger events of a world and checks who is told, in which order,
 * with what data, and what happens when a handler changes the world in the middle. Events arrive
 * during Step, and each pair is told to both colliders, so many expected counts are twice the
 * number of pairs. Within a step they are sorted by the receiver's id and then by the other's.
 * EventLog installs itself as both handlers and keeps copies; tests that need to react or to count
 * allocations set their own handlers.
 */
#include "engine/physics/PhysicsWorld.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// Has no body, so it is static. Its top is at y = 0, which makes a ball's resting height equal to
// its radius.
PhysicsCollider& Ground(PhysicsWorld& world) {
    PhysicsCollider& ground = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(40.0f, 1.0f, 40.0f)});
    ground.SetLocalPose({0, -0.5f, 0}, {});
    return ground;
}

// The sphere is the first collider of the body, which is what lets tests reach it through
// Colliders().front().
PhysicsBody& Ball(PhysicsWorld& world, glm::vec3 position, float radius = 0.5f) {
    PhysicsBody& ball = world.CreateBody(position);
    world.CreateCollider(SphereShape{glm::vec3(0.0f), radius}, &ball);
    return ball;
}

/// Every event of a world, as (receiver id, other id, phase) in the order they came.
struct EventLog {
    // Both handlers capture this, so the log must stay at the same address and outlive the last
    // Step of the world. The tests make it after the world and do not move it.
    explicit EventLog(PhysicsWorld& world) {
        world.SetContactHandler([this](const ContactEvent& event) {
            // Stored as a copy, so that tests can read its points after further steps. The
            // collider pointers inside are valid only while those colliders exist.
            contacts.push_back(event);
            // Ids are kept here instead of addresses, so that sequences from two separate worlds
            // can be compared.
            order.emplace_back(event.Collider->Id(), event.Other->Id(), "contact " + Name(event.Phase));
        });
        world.SetTriggerHandler([this](const TriggerEvent& event) {
            triggers.push_back(event);
            order.emplace_back(event.Collider->Id(), event.Other->Id(), "trigger " + Name(event.Phase));
        });
    }
    static std::string Name(ContactPhase phase) {
        return phase == ContactPhase::Begin ? "begin" : phase == ContactPhase::Stay ? "stay" : "end";
    }
    static std::string Name(TriggerPhase phase) {
        return phase == TriggerPhase::Enter ? "enter" : phase == TriggerPhase::Stay ? "stay" : "exit";
    }
    // Counts the events told to this collider. Those in which it is merely the other side are left
    // out.
    int Count(const PhysicsCollider& receiver, TriggerPhase phase) const {
        int count = 0;
        for (const TriggerEvent& event : triggers)
            count += event.Collider == &receiver && event.Phase == phase;
        return count;
    }
    int Count(const PhysicsCollider& receiver, ContactPhase phase) const {
        int count = 0;
        for (const ContactEvent& event : contacts)
            count += event.Collider == &receiver && event.Phase == phase;
        return count;
    }
    void Clear() {
        contacts.clear();
        triggers.clear();
        order.clear();
    }

    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> triggers;
    std::vector<std::tuple<uint32_t, uint32_t, std::string>> order;
};

TEST(PhysicsEvents, ContactBeginsStaysAndEndsWithPointsFromEachSide) {
    PhysicsWorld world;
    PhysicsCollider& ground = Ground(world);
    PhysicsBody& ball = Ball(world, {0, 1, 0});
    PhysicsCollider& ballCollider = *ball.Colliders().front();
    EventLog log(world);

    // The ball's lower edge starts 0.5 m up and lands after about 0.32 s, or 16 steps, which
    // leaves over 40 steps for the stay events.
    for (int step = 0; step < 60; ++step)
        world.Step();
    ASSERT_EQ(log.Count(ballCollider, ContactPhase::Begin), 1);
    ASSERT_EQ(log.Count(ground, ContactPhase::Begin), 1);
    EXPECT_GT(log.Count(ballCollider, ContactPhase::Stay), 30);
    // This and mirrored refer into the log's vector, so they must not be used after the Clear
    // below.
    const ContactEvent& begin = log.contacts.front();
    EXPECT_EQ(begin.Collider, &ground) << "the lower id is told first";
    ASSERT_FALSE(begin.Points.empty());
    EXPECT_NEAR(begin.Points.front().Normal.y, -1.0f, 1e-3f) << "from the ball toward the ground";
    EXPECT_NEAR(begin.Points.front().Point.y, 0.0f, 0.02f);
    const ContactEvent& mirrored = log.contacts[1];
    EXPECT_EQ(mirrored.Collider, &ballCollider);
    EXPECT_EQ(mirrored.Other, &ground);
    EXPECT_NEAR(mirrored.Points.front().Normal.y, 1.0f, 1e-3f);

    log.Clear();
    ball.Teleport({0, 5, 0}, ball.Rotation(), false);
    world.Step();
    // One end event for each side, and no points, since the two no longer touch.
    ASSERT_EQ(log.contacts.size(), 2u);
    EXPECT_EQ(log.contacts[0].Phase, ContactPhase::End);
    EXPECT_TRUE(log.contacts[0].Points.empty());
}

TEST(PhysicsEvents, ContactReportsTheVelocityAfterTheSolver) {
    struct Case {
        float Bounciness;
        float MinimumUpward;
        float MaximumUpward;
    };
    // Falling at about 4.4 m/s onto the ground: a dead ball stops, a fully bouncy one comes back up.
    const Case cases[] = {{0.0f, -0.3f, 0.3f}, {1.0f, 3.5f, 5.0f}};
    for (const Case& test : cases) {
        PhysicsWorld world;
        // Both sides get the same bounciness, so the outcome does not hang on how the two values
        // are combined.
        Ground(world).SetMaterial({0.6f, test.Bounciness});
        PhysicsBody& ball = Ball(world, {0, 1.5f, 0});
        ball.Colliders().front()->SetMaterial({0.6f, test.Bounciness});
        std::optional<ContactEvent> hit;
        glm::vec3 velocityInHandler(0.0f);
        world.SetContactHandler([&](const ContactEvent& event) {
            // The ground is told about the same contact from its own side. Keeping just the ball's
            // view fixes the sign of the relative velocity.
            if (event.Phase != ContactPhase::Begin || event.Collider->Body() != &ball) return;
            hit = event;
            velocityInHandler = ball.Velocity();
        });
        // A fall of 1 m takes about 0.45 s, or 23 steps, so 40 are enough. Stopping at the first
        // hit keeps later bounces out.
        for (int step = 0; step < 40 && !hit; ++step)
            world.Step();
        ASSERT_TRUE(hit) << test.Bounciness;
        // Before the solver this would read about -4.4 in both cases. The ranges can be met only
        // by the velocity after it.
        EXPECT_GE(hit->RelativeVelocity.y, test.MinimumUpward) << test.Bounciness;
        EXPECT_LE(hit->RelativeVelocity.y, test.MaximumUpward) << test.Bounciness;
        EXPECT_NEAR(velocityInHandler.y, hit->RelativeVelocity.y, 1e-4f) << "the ground stands still";
        EXPECT_GT(hit->Impulse, 0.0f);
    }
}

TEST(PhysicsEvents, TriggerEventsComeInIdOrderWhateverTheCreationPattern) {
    // Three balls fall into one trigger in the same step; run twice with the colliders made in different orders.
    const auto run = [](bool triggerFirst) {
        PhysicsWorld world;
        EventLog log(world);
        PhysicsCollider* trigger = nullptr;
        const auto makeTrigger = [&] {
            trigger = &world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(10.0f, 1.0f, 10.0f)});
            trigger->SetTrigger(true);
        };
        // Made first, the trigger has the lowest id and its events lead; made last, it has the
        // highest and they close the sequence. The order check has to hold in both cases.
        if (triggerFirst) makeTrigger();
        for (float x : {3.0f, -3.0f, 0.0f})
            Ball(world, {x, 1.2f, 0}, 0.5f).SetUseGravity(false);
        if (!triggerFirst) makeTrigger();
        for (PhysicsBody* body : world.Bodies())
            body->SetVelocity({0, -2, 0});
        // Stops after the first step with a trigger event, so the log holds the events of that
        // step alone.
        while (log.triggers.empty())
            world.Step();
        EXPECT_EQ(log.Count(*trigger, TriggerPhase::Enter), 3);
        return log.order;
    };
    for (const bool triggerFirst : {true, false}) {
        const auto order = run(triggerFirst);
        ASSERT_EQ(order.size(), 6u) << "each ball and the trigger are told once";
        // Strictly rising pairs of receiver and other id show both the sorting and that no event
        // was told twice.
        for (size_t index = 1; index < order.size(); ++index)
            EXPECT_LT(std::tie(std::get<0>(order[index - 1]), std::get<1>(order[index - 1])),
                      std::tie(std::get<0>(order[index]), std::get<1>(order[index])));
        // Each call builds a new world, so nothing can carry over from the run before.
        EXPECT_EQ(order, run(triggerFirst)) << "the same scene gives the same sequence";
    }
}

TEST(PhysicsEvents, BodyMovedBySettingItsPositionStillCrossesTheFinishLine) {
    PhysicsWorld world;
    EventLog log(world);
    // The line is 0.2 m thick and the car 4.2 m long, so they overlap over 4.4 m of travel. At 0.6
    // m a frame that is about seven steps: one enter, then stays.
    PhysicsCollider& finish = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(12.0f, 4.0f, 0.2f)});
    finish.SetLocalPose({0, 1, 50}, {});
    finish.SetTrigger(true);
    PhysicsBody& car = world.CreateBody();
    world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(1.8f, 1.0f, 4.2f)}, &car);
    car.SetUseGravity(false);

    // Replay playback: one teleport per frame, 0.6 m apart, with a step in between.
    for (float z = 0.0f; z < 70.0f; z += 0.6f) {
        car.SetPosition({0, 0.5f, z});
        world.Step();
    }
    EXPECT_EQ(log.Count(finish, TriggerPhase::Enter), 1);
    // The car ends near z = 70, well past the line, so the exit has come as well.
    EXPECT_EQ(log.Count(finish, TriggerPhase::Exit), 1);
    EXPECT_EQ(log.Count(*car.Colliders().front(), TriggerPhase::Enter), 1);
    EXPECT_GT(log.Count(finish, TriggerPhase::Stay), 3);
}

TEST(PhysicsEvents, KinematicTriggerMeetsMovingAndStaticColliders) {
    PhysicsWorld world;
    EventLog log(world);
    PhysicsCollider& ground = Ground(world);
    PhysicsBody& ball = Ball(world, {0, 0.5f, 5});
    PhysicsBody& sweeper = world.CreateBody({0, 3, 0});
    sweeper.SetKinematic(true);
    PhysicsCollider& zone = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(2.0f)}, &sweeper);
    zone.SetTrigger(true);

    for (int step = 1; step <= 100; ++step) {
        // The zone sinks by 0.1 m a step until step 21 and stays at y = 0.9, where its lower side
        // is at -0.1, just inside the ground. Meanwhile it moves to z = 10, over the ball at z =
        // 5.
        sweeper.MovePosition({0, std::max(0.9f, 3.0f - step * 0.1f), step * 0.1f});
        world.Step();
    }
    // The ball and the ground, once each. The ground is static and the zone kinematic, and the
    // pair is still reported.
    EXPECT_EQ(log.Count(zone, TriggerPhase::Enter), 2);
    EXPECT_EQ(log.Count(*ball.Colliders().front(), TriggerPhase::Enter), 1);
    EXPECT_EQ(log.Count(ground, TriggerPhase::Enter), 1);
    EXPECT_EQ(log.Count(*ball.Colliders().front(), TriggerPhase::Exit), 1) << "the zone moved on past the ball";
    EXPECT_TRUE(log.contacts.empty() || log.Count(zone, ContactPhase::Begin) == 0) << "triggers never make contacts";
}

TEST(PhysicsEvents, EachColliderOfABodyReportsOnItsOwn) {
    PhysicsWorld world;
    EventLog log(world);
    PhysicsCollider& pad = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(6.0f, 1.0f, 6.0f)});
    pad.SetTrigger(true);
    PhysicsBody& car = world.CreateBody({0, 3, 0});
    car.SetUseGravity(false);
    PhysicsCollider& front = world.CreateCollider(BoxShape{glm::vec3(0, 0, 1), glm::vec3(1.0f)}, &car);
    PhysicsCollider& back = world.CreateCollider(BoxShape{glm::vec3(0, 0, -1), glm::vec3(1.0f)}, &car);
    // At 5 m/s the boxes reach the pad after 2 m, or 20 steps. After 30 steps the car is at y = 0,
    // still inside, so no exit comes in between.
    car.SetVelocity({0, -5, 0});
    for (int step = 0; step < 30; ++step)
        world.Step();
    EXPECT_EQ(log.Count(front, TriggerPhase::Enter), 1);
    EXPECT_EQ(log.Count(back, TriggerPhase::Enter), 1);
    // The pad hears about each collider separately, although both belong to one body.
    EXPECT_EQ(log.Count(pad, TriggerPhase::Enter), 2);
}

TEST(PhysicsEvents, HandlerThatDisablesATriggerStopsTheRestOfItsEvents) {
    // A pickup: the first touch takes it, so a car with two colliders collects it once.
    PhysicsWorld world;
    PhysicsCollider& coin = world.CreateCollider(SphereShape{glm::vec3(0.0f), 1.0f});
    coin.SetTrigger(true);
    PhysicsBody& car = world.CreateBody({0, 0, -3});
    car.SetUseGravity(false);
    // The two boxes sit side by side at the same z, so both reach the coin in the same step. That
    // is the case in which one step has several enter events waiting.
    world.CreateCollider(BoxShape{glm::vec3(0.3f, 0, 0), glm::vec3(0.5f)}, &car);
    world.CreateCollider(BoxShape{glm::vec3(-0.3f, 0, 0), glm::vec3(0.5f)}, &car);
    car.SetVelocity({0, 0, 10});
    int collected = 0;
    world.SetTriggerHandler([&](const TriggerEvent& event) {
        if (event.Phase != TriggerPhase::Enter) return;
        // Counts whoever is told. Two pairs with two sides each would make four, so a result of 1
        // needs the events still waiting to be dropped, including the other side of the first
        // pair.
        ++collected;
        coin.SetEnabled(false);
    });
    for (int step = 0; step < 50; ++step)
        world.Step();
    EXPECT_EQ(collected, 1);
}

TEST(PhysicsEvents, HandlersMayDestroyWhatLaterEventsName) {
    PhysicsWorld world;
    PhysicsCollider& ground = Ground(world);
    // Set 0.01 m into the ground, so that both contacts begin in the first step.
    PhysicsBody& first = Ball(world, {-2, 0.49f, 0});
    PhysicsBody& second = Ball(world, {2, 0.49f, 0});
    PhysicsCollider& firstBall = *first.Colliders().front();
    std::vector<std::pair<const PhysicsCollider*, const PhysicsCollider*>> told;
    world.SetContactHandler([&](const ContactEvent& event) {
        // Holds just for the first event, so the second ball is destroyed once, while events
        // naming it are still waiting.
        if (told.empty()) {
            world.DestroyCollider(*second.Colliders().front());
            world.DestroyBody(second);
        }
        told.emplace_back(event.Collider, event.Other);
    });
    world.Step();
    // In id order: ground-first, ground-second, first-ground, second-ground; the second ball went at the first.
    const decltype(told) expected{{&ground, &firstBall}, {&firstBall, &ground}};
    // Only addresses are compared. The two events that named the destroyed ball must not have been
    // delivered.
    EXPECT_EQ(told, expected);
    // One more step checks that the world still runs after bodies and colliders went from inside a
    // handler.
    world.Step();
    EXPECT_EQ(world.Bodies().size(), 1u);
}

TEST(PhysicsEvents, PropThatTurnsSolidWhenTouched) {
    // A prop stands still as a kinematic trigger until something touches it, then tumbles as a solid body.
    PhysicsWorld world;
    PhysicsCollider& ground = Ground(world);
    PhysicsBody& prop = world.CreateBody({0, 0.5f, 0});
    prop.SetKinematic(true);
    PhysicsCollider& propCollider = world.CreateCollider(BoxShape{}, &prop);
    propCollider.SetTrigger(true);
    PhysicsBody& ball = Ball(world, {0, 0.5f, -4}, 0.5f);
    ball.SetVelocity({0, 0, 6});
    EventLog contacts(world);
    int groundTouches = 0;
    // Set after the log was made, so from here on the test uses the log for contacts only.
    world.SetTriggerHandler([&](const TriggerEvent& event) {
        if (event.Collider != &propCollider || event.Phase != TriggerPhase::Enter) return;
        // The prop stands on the ground, so the ground shows up as a touch too. It must not set
        // the prop loose.
        if (event.Other == &ground) {
            ++groundTouches;
            return;
        }
        // Both switches are made inside the handler, during a step. The ball keeps coming and
        // meets a solid, movable prop.
        prop.SetKinematic(false);
        propCollider.SetTrigger(false);
    });
    for (int step = 0; step < 100; ++step)
        world.Step();
    EXPECT_GE(groundTouches, 1);
    EXPECT_FALSE(prop.IsKinematic());
    EXPECT_GE(contacts.Count(propCollider, ContactPhase::Begin), 1);
    EXPECT_GT(prop.Position().z, 0.2f) << "the ball knocked it away";
}

TEST(PhysicsEvents, LayersThatDoNotCollidePassThroughEachOther) {
    for (const bool collide : {true, false}) {
        PhysicsWorld world;
        world.SetGravity(glm::vec3(0.0f));
        world.SetLayerName(3, "Ghost");
        world.SetLayerName(4, "Car");
        world.SetLayersCollide(3, 4, collide);
        EventLog log(world);
        PhysicsBody& ghost = Ball(world, {0, 0, 0});
        // Looks the layers up by name, which has to give back indices 3 and 4 for the collision
        // setting above to apply.
        ghost.Colliders().front()->SetLayer(world.Layers().IndexOf("Ghost"));
        PhysicsBody& car = Ball(world, {0, 0, 3});
        car.Colliders().front()->SetLayer(world.Layers().IndexOf("Car"));
        // In 60 steps the ghost would travel 6 m and end beyond the car at z = 3. If they collide,
        // it meets the car at z = 2 and stays behind it.
        ghost.SetVelocity({0, 0, 5});
        for (int step = 0; step < 60; ++step)
            world.Step();
        EXPECT_EQ(log.contacts.empty(), !collide);
        EXPECT_EQ(ghost.Position().z > car.Position().z, !collide) << "collide " << collide;
    }
}

TEST(PhysicsEvents, CollidersOfOneBodyKeepTheirOwnLayers) {
    // A car whose nose sensor sits on a layer that walls ignore: the nose goes into the wall, the body stops.
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0.0f));
    constexpr int car = 4;
    constexpr int sensor = 5;
    constexpr int side = 6;
    // Switches off this one pair. The car layer still collides with the wall, so the main box
    // stops the body.
    world.SetLayersCollide(sensor, side, false);
    EventLog log(world);
    PhysicsCollider& wall = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(10, 10, 1)});
    wall.SetLocalPose({0, 0, 6}, glm::quat(1, 0, 0, 0));
    wall.SetLayer(side);
    PhysicsBody& body = world.CreateBody();
    world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(1.0f)}, &body).SetLayer(car);
    // Reaches from 1.25 to 1.75 m ahead of the centre. With the body stopped at z = 5 it spans
    // 6.25 to 6.75, inside and through the wall.
    PhysicsCollider& nose = world.CreateCollider(BoxShape{glm::vec3(0, 0, 1.5f), glm::vec3(0.5f)}, &body);
    nose.SetLayer(sensor);
    body.SetVelocity({0, 0, 3});
    for (int step = 0; step < 150; ++step)
        world.Step();
    // The wall's near face is at 6 - 0.5 = 5.5, and the main box reaches 0.5 m ahead of the
    // centre.
    EXPECT_NEAR(body.Position().z, 5.5f - 0.5f, 0.05f) << "stopped by the main box";
    EXPECT_EQ(log.Count(nose, ContactPhase::Begin), 0);
    EXPECT_EQ(log.Count(wall, ContactPhase::Begin), 1);
    // The mask admits the sensor layer alone, so neither the wall nor the main box of the same
    // body can be the answer.
    const std::optional<RayHit> hit = world.CastRay({0, 0, 10}, {0, 0, -1}, 20.0f, {1u << sensor, false});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, &nose) << "queries find each collider of a body by its own layer";
}

TEST(PhysicsEvents, MoreContactsThanTheWorldKeepsReadyStillCollide) {
    // More resting pairs than the contact pools hold: the ones past them must land and report like the others.
    PhysicsWorld world;
    PhysicsCollider& ground = Ground(world);
    // The pointers are kept while more bodies are made, so the world must leave existing bodies at
    // their addresses.
    std::vector<PhysicsBody*> balls;
    // Gives 576 balls from -18 to 16.5 m, all above the 40 m ground. At 1.5 m apart, balls of 1 m
    // do not touch each other, so each makes one pair with the ground.
    constexpr int Side = 24;
    for (int x = 0; x < Side; ++x)
        for (int z = 0; z < Side; ++z)
            balls.push_back(&Ball(world, {float(x - Side / 2) * 1.5f, 1.0f, float(z - Side / 2) * 1.5f}));
    EventLog log(world);
    for (int step = 0; step < 90; ++step)
        world.Step();
    EXPECT_EQ(log.Count(ground, ContactPhase::Begin), Side * Side);
    // The event count does not show that a ball was held up, so the heights are checked too.
    for (const PhysicsBody* ball : balls)
        ASSERT_NEAR(ball->Position().y, 0.5f, 0.05f) << "a ball past the pools fell through the ground";
}

/// Allocations made by the step in which `count` balls first touch the ground, all at once. With `warmed`, the
/// balls have first sat in a trigger together and left it: that grows the lists the event pass shares between
/// triggers and contacts (the points found, the receivers' ids) to the meeting's size, but makes none of the
/// contact event slots, which a world's first crowded meeting makes either way.
struct CrowdedMeeting {
    size_t allocations = 0;
    int begun = 0;
};
CrowdedMeeting FirstCrowdedMeeting(int count, bool warmed) {
    PhysicsWorld world;
    Ground(world);
    std::vector<PhysicsBody*> balls;
    // Lays the balls out in rows of eight, 1.5 m apart, so that they do not touch each other at
    // either height.
    const auto spot = [](int index, float height) {
        return glm::vec3(float(index % 8) * 1.5f - 6.0f, height, float(index / 8) * 1.5f - 6.0f);
    };
    for (int index = 0; index < count; ++index) {
        balls.push_back(&Ball(world, spot(index, 20.0f)));
        balls.back()->SetUseGravity(false);
    }
    int begun = 0;
    // Both handlers just add to a number. An EventLog would grow its own vectors and spoil the
    // count.
    world.SetContactHandler([&begun](const ContactEvent& event) { begun += event.Phase == ContactPhase::Begin; });
    int entered = 0;
    world.SetTriggerHandler([&entered](const TriggerEvent& event) { entered += event.Phase == TriggerPhase::Enter; });
    PhysicsCollider& zone = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(30.0f, 4.0f, 30.0f)});
    zone.SetTrigger(true);
    // Around the balls when warmed, otherwise far above them. Both worlds hold the same things and
    // take the same steps, so their allocation counts can be compared.
    zone.SetLocalPose({0, warmed ? 20.0f : 60.0f, 0}, glm::quat(1, 0, 0, 0));
    world.Step();
    EXPECT_EQ(entered, warmed ? 2 * count : 0);
    // Takes the zone off the balls. The step after it deals with the exit events, so that none
    // fall into the counted step.
    zone.SetLocalPose({0, 60.0f, 0}, glm::quat(1, 0, 0, 0));
    world.Step();

    // Places all balls at resting height with no velocity, so that they meet the ground together
    // in the next step.
    for (int index = 0; index < count; ++index)
        balls[size_t(index)]->Teleport(spot(index, 0.5f), balls[size_t(index)]->Rotation(), false);
    CrowdedMeeting meeting;
    {
        // Covers one step and nothing else; the count is read while the counter is still alive.
        AllocationCounter counter;
        world.Step();
        meeting.allocations = counter.Count();
    }
    // No ball touched the ground before the counted step, so the total belongs to that step.
    meeting.begun = begun;
    return meeting;
}

TEST(PhysicsEvents, AWorldsFirstCrowdedMeetingGrowsNoneOfTheEventPassLists) {
    // Forty balls touch the ground in one step, as many pairs as a busy race meets at once. The only allocations
    // allowed are the new contact event slots (and their point lists), which a world that met as many pairs in
    // triggers before makes as well: the lists the event pass works in start with room for such a step.
    constexpr int Balls = 40;
    const CrowdedMeeting fresh = FirstCrowdedMeeting(Balls, false);
    const CrowdedMeeting warmed = FirstCrowdedMeeting(Balls, true);
    ASSERT_EQ(fresh.begun, 2 * Balls) << "every ball meets the ground in the counted step";
    ASSERT_EQ(warmed.begun, 2 * Balls);
    // Also makes the equality below mean something: two counts of zero would match without telling
    // anything.
    EXPECT_GT(warmed.allocations, 0u) << "the event slots are new in both worlds";
    // Equal counts mean the fresh world allocated no more than one whose shared lists had already
    // grown to 40 pairs.
    EXPECT_EQ(fresh.allocations, warmed.allocations);
}

} // namespace
} // namespace engine
