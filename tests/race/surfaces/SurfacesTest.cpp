/*
 * Checks what the ground under a car does to it, and how a loose prop is set free by a hit. The
 * Surfaces fixture marks out a sand area, makes a sand and a default CoreTrackSFX, and calls
 * SetSFX on both through Frame, so the clock is set by hand. The two surfaces write to the same
 * car, in fields such as sfx, EnvGripSource and EnvSlowdownTime, so one must not undo what the
 * other has just done. The prop test stands apart with a track fixture of its own.
 */
#include "../car/CarTrackFixture.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Time.h"
#include "model/CarLevelSettings.h"
#include "race/car/Car.h"
#include "race/surfaces/CoreTrackSFX.h"
#include "race/surfaces/EnableBodyOnCollision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fifty of these make one second.
constexpr float FrameTime = 0.02f;

/// A sand patch beside the start of a straight, a plain default surface everywhere else, and the player's car.
class Surfaces : public testing::Test {
protected:
    CarTrackFixture fixture;
    CoreTrackSFX* sand = nullptr;
    CoreTrackSFX* road = nullptr;
    Car* car = nullptr;

    void SetUp() override {
        fixture.LayCourse({}, 40, 400);
        engine::NavigationAreas& areas = engine::PhysicsSystem::Of(fixture.world).Physics().Areas();
        areas.AddBox(areas.DefineArea("Sand"), {30, 0, 50}, {5, 1, 50});
        // Sand has a slowdown of 0.5 and takes 0.4 of the grip, which leaves 1 - 0.4 = 0.6; the
        // road has 0 for both.
        sand = Surface("Sand", false, engine::Curve::Constant(0, 100, 0.5f), 0.4f);
        road = Surface("", true, engine::Curve::Constant(0, 100, 0), 0);
        car = &fixture.AddCar("ROOKIE", 1, 0, true);
        // With 30 as the maximum, the sand's cap is 0.5 x 30 = 15 m/s. The two ignore values of 0
        // let the effects through in full.
        car->settings->MaxSpeed = 30;
        car->settings->IgnoreEnvSlowDown = 0;
        car->settings->IgnoreEnvGripLoss = 0;
        engine::Time::Mutable().deltaTime = FrameTime;
        engine::Time::Mutable().inPhysicsStep = false;
    }

    // The object stays inactive until its fields are set, so the surface becomes active with these
    // values and not with its defaults.
    CoreTrackSFX* Surface(const std::string& area, bool isDefault, engine::Curve slowDown, float gripLoss) {
        engine::Object& object = *fixture.world.CreateObject("Surface" + area);
        object.SetActive(false);
        auto* surface = object.AddComponent<CoreTrackSFX>();
        surface->areaName = area;
        surface->IsDefault = isDefault;
        surface->EnvSlowDown = std::move(slowDown);
        surface->EnvGripLoss = gripLoss;
        object.SetActive(true);
        return surface;
    }

    /// One frame of both surfaces on the car at `where`, the road first.
    void Frame(engine::Vec3 where) {
        // The frame number goes up once for the pair, so both calls fall in the same frame.
        ++engine::Time::Mutable().frameCount;
        car->GetObject().SetWorldPosition(where);
        road->SetSFX(0, car->GetObject(), *car);
        sand->SetSFX(0, car->GetObject(), *car);
    }
};

TEST_F(Surfaces, SlowingCapsTheSpeedSmoothly) {
    struct Case {
        float speed;
        float ignore;
        float after; ///< Speed after one second.
    } cases[] = {
        {0, 0, 0},   // standing still stays still
        {10, 0, 10}, // below the cap of 0.5 x 30
        {30, 0, 15}, // the cap, reached within the second: 30 x 0.5 = 15
        {60, 0, 30}, // at most halved in a second
        {60, 1, 60}, // immune
    };
    for (const Case& c : cases)
        EXPECT_NEAR(sand->SlowedSpeed(c.speed, 30, c.ignore, 1), c.after, 1e-3f) << c.speed << " " << c.ignore;
    // In a tenth of a second 60 falls to about 55.98. The decay is exponential, so ten such steps
    // multiply to the same half as one step of a second.
    EXPECT_NEAR(sand->SlowedSpeed(60, 30, 0, 0.1f), 60 * std::pow(0.5f, 0.1f), 1e-3f) << "smoothly";
}

TEST_F(Surfaces, LeavingTheRoadSlowsTheCarAndTakesGripUntilItIsBack) {
    car->body->SetVelocity({0, 0, 40});
    Frame({30, 0, 50});
    EXPECT_EQ(car->sfx.Get(), sand);
    EXPECT_LT(glm::length(car->body->Velocity()), 40.0f);
    EXPECT_NEAR(car->EnvGrip, 0.6f, 1e-5f);
    EXPECT_NE(car->EnvGripSource, 0u);
    Frame({0, 0, 50});
    EXPECT_EQ(car->sfx.Get(), road);
    EXPECT_EQ(car->EnvGripSource, 0u) << "the car's physics step then gives the grip back";
    EXPECT_EQ(car->EnvSlowdownTime, 0.0f);
}

TEST_F(Surfaces, SlowdownTimeBuildsUpWhateverTheOrderOfTheSurfaces) {
    car->body->SetVelocity({0, 0, 40});
    for (int frame = 0; frame < 50; ++frame) {
        // Put back to 40 before each frame, because the sand slows the car.
        car->body->SetVelocity({0, 0, 40});
        Frame({30, 0, 50});
    }
    EXPECT_NEAR(car->EnvSlowdownTime, 50 * FrameTime, 1e-4f) << "the road the car is not on keeps it";
}

TEST_F(Surfaces, ANoMarksSurfaceSwitchesTheTyreMarksOffWhileTheCarIsOnIt) {
    sand->NoTiremarks = true;
    Frame({30, 0, 50});
    EXPECT_NE(car->DisabledTiremarks, 0u);
    Frame({0, 0, 50});
    EXPECT_EQ(car->DisabledTiremarks, 0u);
}

TEST_F(Surfaces, AReplayedCarGetsNoPhysicsFromTheGround) {
    car->IsReplayControlled = true;
    // On the same spot a driven car loses speed; here the 40 must survive the frame.
    car->body->SetVelocity({0, 0, 40});
    Frame({30, 0, 50});
    EXPECT_FLOAT_EQ(glm::length(car->body->Velocity()), 40.0f);
    EXPECT_EQ(car->sfx.Get(), sand) << "it still gets the effects";
}

TEST(LooseProps, APropStandsOnTheGroundAndFallsWhenSomethingElseHitsIt) {
    CarTrackFixture fixture;
    engine::Object& prop = *fixture.world.CreateObject("Cone");
    prop.SetActive(false);
    auto* body = prop.AddComponent<engine::Rigidbody>();
    auto* collider = prop.AddComponent<engine::BoxCollider>();
    auto* loose = prop.AddComponent<EnableBodyOnCollision>();
    prop.SetActive(true);
    // Neither flag is set by this test; the prop must have both once it is active.
    EXPECT_TRUE(body->Kinematic);
    EXPECT_TRUE(collider->Trigger);
    engine::Object& ground = *fixture.world.CreateObject("Ground");
    ground.Layer = fixture.groundLayer;
    auto* groundCollider = ground.AddComponent<engine::BoxCollider>();
    loose->OnTouch(*groundCollider);
    EXPECT_TRUE(body->Kinematic) << "the ground it stands on does not free it";
    engine::Object& bumper = *fixture.world.CreateObject("Bumper");
    // The bumper is not given the ground layer, which is what sets it apart from the box above.
    loose->OnTouch(*bumper.AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(body->Kinematic);
    EXPECT_FALSE(collider->Trigger);
}

} // namespace
