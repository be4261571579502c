/*
 * Tests scenery that moves or relocates itself as the camera travels: a path follower, a group
 * whose movers run by distance, and a block that leapfrogs along the road. A test builds its
 * objects in the fixture's own world, runs whole frames through Step, then reads back positions,
 * active flags or component state. The main camera and the track come ready from the constructor,
 * and two of the tests steer the outcome by moving that camera between steps.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/track/Track.h"
#include "race/track/TrackWaypoint.h"
#include "render/scenery/CameraRepeated.h"
#include "render/scenery/LoopMovement.h"
#include "render/scenery/ShadowDistanceEnabler.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

/// A main camera looking along +z from 35 m up, over a straight 400 m track along +z.
class MovingScenery : public testing::Test {
protected:
    World world;
    Object* eye = nullptr;
    Track* track = nullptr;

    MovingScenery() {
        Time::Reset();
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
        eye = world.CreateObject("Camera");
        eye->Tag = Camera::MainTag;
        eye->SetLocalPosition({0.0f, 35.0f, -45.0f});
        eye->SetLocalEulerAngles({35.0f, 0.0f, 0.0f});
        eye->AddComponent<Camera>()->FarClip = 250.0f;
        Object* course = world.CreateObject("Course");
        track = course->AddComponent<Track>();
        // Nine waypoints 50 m apart run from z = 0 to z = 400.
        for (int index = 0; index <= 8; ++index)
            world.CreateObject("W", course)
                ->AddComponent<TrackWaypoint>()
                ->GetObject()
                .SetLocalPosition({0.0f, 0.0f, 50.0f * float(index)});
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }
};

TEST_F(MovingScenery, APathMoverWrapsToTheStartAndKeepsItsOffsetFromThePath) {
    Object* boat = world.CreateObject("Boat");
    boat->SetLocalPosition({6.0f, 0.0f, 390.0f});
    auto* mover = boat->AddComponent<LoopMovement>();
    mover->movementTrack = Ref<Track>(track);
    // The boat starts 390 / 400 = 0.975 of the way along. Its path parameter grows by 0.1 a
    // second, so the 60 frames below take it to about 1.075, which wraps to 0.075, near z = 30.
    mover->time = 0.1f;
    Step(1);
    const float start = mover->zpp.t;
    EXPECT_GT(start, 0.9f);
    Step(60);
    EXPECT_NEAR(mover->zpp.t, std::fmod(start + 0.1f * 60.0f * Frame, 1.0f), 1e-3f) << "past the end it starts over";
    EXPECT_NEAR(boat->WorldPosition().x, 6.0f, 0.05f);
    EXPECT_LT(boat->WorldPosition().z, 100.0f);
    EXPECT_GT(boat->Forward().z, 0.99f) << "it faces along the path";
}

TEST_F(MovingScenery, MoversStartHiddenAndRunOnlyNearTheCamera) {
    RenderWorld::Current()->Settings.ShadowDistance = 60.0f;
    Object* group = world.CreateObject("Movers");
    // The group stays inactive until the enabler and both movers are in place, so that activation
    // finds its children complete.
    group->SetActive(false);
    group->AddComponent<ShadowDistanceEnabler>()->ShadowDistanceOffset = 80.0f;
    Object* near = world.CreateObject("Near", group);
    near->SetLocalPosition({0.0f, 0.0f, 40.0f});
    near->AddComponent<LoopMovement>();
    Object* far = world.CreateObject("Far", group);
    far->SetLocalPosition({0.0f, 0.0f, 80.0f}); // 100 m from the camera: exactly at the reach, so out of it
    far->AddComponent<LoopMovement>();
    group->SetActive(true);
    // Checked before a frame has run: activation itself hides the movers, and the first frame then
    // decides by distance. From the eye at height 35 and z = -45 the near mover is about 92 m away
    // and the far one about 130 m.
    EXPECT_FALSE(near->ActiveSelf());
    EXPECT_FALSE(far->ActiveSelf());
    Step(1);
    EXPECT_TRUE(near->ActiveSelf());
    EXPECT_FALSE(far->ActiveSelf()) << "reach is the square root of 60^2 + 80^2 = 100 m";
    // From z = 0 the far mover is sqrt(35^2 + 80^2), about 87 m, away and so comes within the 100
    // m reach.
    eye->SetLocalPosition({0.0f, 35.0f, 0.0f});
    Step(1);
    EXPECT_TRUE(far->ActiveSelf());
}

TEST_F(MovingScenery, ABlockJumpsAheadOnceSeenAndLostAndKeepsItsSideOfTheRoad) {
    Object* raceObject = world.CreateObject("Race");
    raceObject->AddComponent<ZoneRace>();
    Object* carObject = world.CreateObject("Car");
    auto* car = carObject->AddComponent<Car>();
    car->track = Ref<Track>(track);
    track->GenerateSimple();
    ui::Singleton<ZoneRace>::Instance()->playerCar = Ref<Car>(car);

    Object* block = world.CreateObject("Block");
    block->SetLocalPosition({20.0f, 0.0f, 30.0f});
    auto* repeated = block->AddComponent<CameraRepeated>();
    // The box is 40 m long in z, the length that the multiplier below turns into a jump of 3 * 40
    // = 120 m.
    repeated->bounds = Bounds({0.0f, 5.0f, 0.0f}, {10.0f, 10.0f, 40.0f});
    repeated->ZOffsetMultiplier = 3;
    Step(1);
    EXPECT_FALSE(repeated->wasInited) << "a block in view stays where it was built";
    EXPECT_EQ(block->WorldPosition(), glm::vec3(20.0f, 0.0f, 30.0f));

    // The block spans z = 10 to 50, so a camera at z = 160 that looks forward has lost it.
    eye->SetLocalPosition({0.0f, 35.0f, 160.0f});
    carObject->SetLocalPosition({0.0f, 0.0f, 205.0f});
    Step(1);
    EXPECT_TRUE(repeated->wasInited);
    EXPECT_NEAR(block->WorldPosition().z, 205.0f, 0.5f) << "once lost it comes to the car";
    EXPECT_NEAR(block->WorldPosition().x, 20.0f, 0.01f) << "on its own side of the road";

    // Lost a second time, with the car still at 205, the block must go on to 205 + 120 = 325 and
    // not return to the car.
    eye->SetLocalPosition({0.0f, 35.0f, 400.0f});
    Step(1);
    EXPECT_NEAR(block->WorldPosition().z, 205.0f + 3.0f * 40.0f, 0.5f) << "seen and lost: three block lengths ahead";
    EXPECT_NEAR(block->WorldPosition().x, 20.0f, 0.01f);
}

} // namespace
