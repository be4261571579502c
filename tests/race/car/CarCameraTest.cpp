/*
 * Drives a car along a generated course and checks where it puts the race scene's camera. The
 * fixture's constructor builds the course, race, finish and lighting with the camera in it;
 * PlayerCar then adds the car and hands it the camera, and course.Run steps the world. Many checks
 * read DistanceToEnd, which is 1 in the plain follow view and falls towards 0 as the finishing
 * shot takes over.
 */
#include "CarTrackFixture.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/audio/AudioListener.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/scene/Object.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/track/Track.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreVSUI.h"
#include "render/SkyboxSetter.h"
#include "render/TrackLighting.h"

#include <gtest/gtest.h>

using engine::Vec3;

namespace {

/// The base pose every zone's lighting gives the race camera: high above and far behind the car, looking down.
const Vec3 BasePosition{0.0f, 35.0f, -45.0f};
constexpr float BasePitch = 35.0f;

/// A car on the test course with the race scene's camera: one lighting alternative whose camera carries the base
/// pose, and the finish props at the end of the course.
class RaceCamera : public testing::Test {
protected:
    RaceCamera() {
        engine::RenderWorld::Install(course.world, engine::graphicstest::SharedGraphicsPointer());
        // This is static and outlives a fixture, so it is cleared to keep an earlier test's
        // lighting from influencing this one.
        TrackLighting::prevZoneLightingID.clear();
        // A long straight, a wide right-hander, another straight: the lean has something to look ahead to.
        course.LayCourse({70}, 60, 160);
        // As a race builds it: with the camera values along the course.
        course.track->Generate(nullptr, 0.0f, 1.0f);
        engine::Object* raceObject = course.world.CreateObject("Race");
        race = raceObject->AddComponent<ZoneRace>();
        engine::Object* propsObject = course.world.CreateObject("Props");
        props = propsObject->AddComponent<ZoneTrackProps>();
        // The finish starts at the last point of the course. Some tests move it to an early point,
        // so that the car reaches it within a few hundred frames.
        finish = course.world.CreateObject("TrackEnd", propsObject);
        finish->SetWorldPosition(course.centreLine.back());
        props->TrackEnd = engine::Ref<engine::Object>(finish);
        race->Props = engine::Ref<ZoneTrackProps>(props);

        engine::Object* lightingObject = course.world.CreateObject("Lighting");
        // Kept inactive while the hierarchy is put together, so that the lighting does not become
        // active before its alternative and camera are filled in.
        lightingObject->SetActive(false);
        lighting = lightingObject->AddComponent<TrackLighting>();
        engine::Object* day = course.world.CreateObject("Day", lightingObject);
        day->SetActive(false);
        auto* setter = day->AddComponent<SkyboxSetter>();
        engine::Object* rig = course.world.CreateObject("Rig", day);
        camera = course.world.CreateObject("Camera", rig);
        camera->Tag = engine::Camera::MainTag;
        camera->SetLocalPosition(BasePosition);
        camera->SetLocalEulerAngles(Vec3(BasePitch, 0, 0));
        setter->MainCamera = engine::Ref<engine::Camera>(camera->AddComponent<engine::Camera>());
        lighting->Alternatives.emplace_back(setter);
        lightingObject->SetActive(true);
        lighting->SetAlternative(*setter);
        course.Run(1);
    }
    // The main camera is static state. A destructor's body runs before the members are destroyed,
    // so it is cleared while the course's world still exists.
    ~RaceCamera() override { Game::SetMainCamera(nullptr); }

    Car& PlayerCar() {
        // Slot 0 is the slot whose car moves the camera, and the computer drives it, so the tests
        // need no steering input. The race learns of the car before the camera is set up.
        Car& car = course.AddCar("ROOKIE", 1, 0, true);
        race->playerCar = engine::Ref<Car>(&car);
        car.SetupCamera();
        return car;
    }
    /// Keeps the cars on the line: the versus screen is up and nothing ends it.
    void HoldTheStart() {
        engine::Object* versus = course.world.CreateObject("Versus");
        course.hud->VSSUI = engine::Ref<CoreVSUI>(versus->AddComponent<CoreVSUI>());
    }
    /// The camera's offset from the car, in the rig's frame.
    Vec3 CameraOffset(const Car& car) const {
        const engine::Object& rig = *camera->Parent();
        // Undoing the rig's rotation makes the axes mean the same however the rig is turned: x is
        // the sideways lean, y the height, and a negative z lies behind the car. The camera must
        // have a parent here.
        return glm::inverse(rig.WorldRotation()) * (camera->WorldPosition() - car.Visuals->WorldPosition());
    }

    CarTrackFixture course;
    ZoneRace* race = nullptr;
    ZoneTrackProps* props = nullptr;
    engine::Object* finish = nullptr;
    TrackLighting* lighting = nullptr;
    engine::Object* camera = nullptr;
};

TEST_F(RaceCamera, HangsHighAndFarBehindThePlayersCarAndDoesNotTurnWithIt) {
    Car& car = PlayerCar();
    ASSERT_TRUE(car.CameraSetupDone);
    ASSERT_TRUE(car.cameraParent);
    // Setting up the camera moves it from the lighting's rig to a parent of the car's own, and its
    // local pose there is kept as the base that lean and finishing shot are added to.
    EXPECT_EQ(camera->Parent(), car.cameraParent.Get());
    EXPECT_EQ(car.baseCameraOffset, BasePosition);
    EXPECT_TRUE(camera->GetComponent<engine::AudioListener>()) << "the race is heard from where it is seen";
    EXPECT_NEAR(car.baseCameraAngles.x, BasePitch, 1e-3f);

    float largestLean = 0;
    float headingTurned = 0;
    const float startHeading = car.GetObject().EulerAngles().y;
    // Up to where the view starts to swing onto the finish.
    for (int frame = 0; frame < 900 && car.est.t < 0.95f && car.DistanceToEnd >= 1.0f; ++frame) {
        course.Run(1);
        const Vec3 offset = CameraOffset(car);
        EXPECT_NEAR(offset.y, BasePosition.y, 1.0f) << frame;
        EXPECT_LT(offset.z, -30.0f) << frame << ": behind the car, as the base pose";
        largestLean = std::max(largestLean, std::abs(offset.x));
        EXPECT_NEAR(car.cameraParent->EulerAngles().y, 0.0f, 1e-3f) << "a plain course turns no camera";
        // DeltaAngle takes the short way round: from 350 to 10 degrees is a turn of 20, where a
        // plain subtraction gives 340.
        headingTurned =
            std::max(headingTurned, std::abs(engine::DeltaAngle(startHeading, car.GetObject().EulerAngles().y)));
    }
    // Without a real turn the check that the rig's heading stays at 0 would prove nothing, as it
    // would also hold on a straight.
    EXPECT_GT(headingTurned, 45.0f) << "the car went round the bend";
    const GameSettings& tuning = Game::settings();
    EXPECT_GT(largestLean, 2.0f) << "it leans toward the road ahead";
    // The lean may exceed the tuned maximum by the scale's share, plus 4 of slack: a maximum of 10
    // with a scale of 0.5 would allow 19.
    EXPECT_LE(largestLean, tuning.maxCameraOffset * (1 + tuning.maxCameraOffsetScale) + 4.0f);
}

TEST_F(RaceCamera, OnlyTheCarInSlotZeroMovesIt) {
    Car& opponent = course.AddCar("ROOKIE", 1, 1, true, Vec3(4, 0, 0));
    opponent.SetupCamera();
    EXPECT_TRUE(opponent.CameraSetupDone);
    EXPECT_FALSE(opponent.cameraParent);
    const Vec3 before = camera->WorldPosition();
    course.Run(60);
    // Calls the camera step directly as well, so that the check covers the method itself and not
    // just what the world's frames happen to run. The position is compared exactly because nothing
    // may write to it.
    opponent.ComputeCamera();
    EXPECT_EQ(camera->WorldPosition(), before);
    EXPECT_FALSE(opponent.cam);
}

TEST_F(RaceCamera, BeforeTheStartItFollowsWithoutLeaningOrGlidingToTheFinish) {
    // The versus screen has to be up before the first step, or the car could start and the values
    // below would begin to move.
    HoldTheStart();
    // Start just before the bend, so the road ahead turns away.
    Car& car = PlayerCar();
    course.Run(1);
    EXPECT_EQ(car.nearestCurvePoint, course.track->GetPathPoint(car.est, 0)) << "the first frame snaps, not glides";
    for (int frame = 0; frame < 120; ++frame) {
        course.Run(1);
        EXPECT_FALSE(car.started);
        EXPECT_EQ(car.cameraOffset, 0.0f);
        EXPECT_EQ(car.DistanceToEnd, 1.0f);
    }
    EXPECT_FALSE(car.fadedMusic);
}

TEST_F(RaceCamera, NearTheEndItSettlesOnTheFinishAndTheMusicFadesOnce) {
    Car& car = PlayerCar();
    // The end curve reaches the full finishing shot only at the line; move the line close to the start.
    finish->SetWorldPosition(course.centreLine[8]);
    float lowest = 1;
    bool faded = false;
    for (int frame = 0; frame < 500 && car.est.t < 0.9f; ++frame) {
        course.Run(1);
        lowest = std::min(lowest, car.DistanceToEnd);
        // Looks only at the first frame on which the music has faded; by then the finishing shot
        // must already have begun.
        if (car.fadedMusic && !faded) {
            faded = true;
            EXPECT_LT(car.DistanceToEnd, 1.0f) << "the music goes as the finishing shot begins";
        }
    }
    EXPECT_TRUE(faded);
    EXPECT_LT(lowest, 0.2f);
    const Vec3 angles = camera->LocalEulerAngles();
    // The finishing tilt is blended in by how far DistanceToEnd has fallen: at 1 nothing is added,
    // at 0.2 four fifths of the offset.
    const Vec3 expected = car.baseCameraAngles + Game::settings().endCameraAngleOffset * (1 - car.DistanceToEnd);
    // Angles read back from a rotation may differ by a full turn, such as 350 for -10, so the
    // difference is taken with DeltaAngle.
    EXPECT_NEAR(engine::DeltaAngle(angles.x, expected.x), 0.0f, 0.01f);
    EXPECT_NEAR(engine::DeltaAngle(angles.y, expected.y), 0.0f, 0.01f);
    const float settled = car.DistanceToEnd;
    course.Run(120);
    EXPECT_LE(car.DistanceToEnd, settled + 1e-4f) << "driving on past the line never brings the follow view back";
}

TEST_F(RaceCamera, ALoopingCourseNeverShowsTheFinishingShot) {
    course.track->Loop = true;
    Car& car = PlayerCar();
    finish->SetWorldPosition(course.centreLine[8]);
    for (int frame = 0; frame < 300; ++frame) {
        course.Run(1);
        // The finish stands as early as in the test before, where it brings on the finishing shot;
        // here the value must stay at exactly 1. ASSERT ends the test at the first wrong frame
        // instead of reporting up to 300.
        ASSERT_EQ(car.DistanceToEnd, 1.0f) << frame;
    }
}

TEST_F(RaceCamera, OnAnOpenRideTheRigSlowlyTurnsWithTheCar) {
    course.track->OpenRide = true;
    Car& car = PlayerCar();
    float turned = 0;
    for (int frame = 0; frame < 900 && car.est.t < 0.95f; ++frame) {
        course.Run(1);
        // Keeps the largest turn to either side. The rig lags behind the car, so 10 degrees are
        // asked for although the bend is 70.
        turned = std::max(turned, std::abs(engine::DeltaAngle(0.0f, car.cameraParent->EulerAngles().y)));
        EXPECT_EQ(car.DistanceToEnd, 1.0f) << "no finishing shot on a free ride";
    }
    EXPECT_GT(turned, 10.0f) << "the rig follows the car's heading round the bend";
    EXPECT_FALSE(car.fadedMusic);
}

TEST_F(RaceCamera, RemovingTheCarPutsTheCameraBackToItsBasePose) {
    Car& car = PlayerCar();
    course.Run(120);
    // The camera hangs under the car's own parent object by now, so it has to outlive the car and
    // get its authored pose back. The reference to the car must not be used from here on.
    course.world.Destroy(car.GetObject());
    course.Run(1);
    EXPECT_EQ(camera->LocalPosition(), BasePosition);
    EXPECT_NEAR(camera->LocalEulerAngles().x, BasePitch, 1e-3f);
}

} // namespace
