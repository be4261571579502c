#include "RaceFixture.h"
#include "support/MathExpect.h"

#include "core/GameSettings.h"
#include "core/SettingsAsset.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "model/MapChallenge.h"
#include "race/car/Car.h"
#include "race/track/TrackWaypoint.h"
#include "race/track/WaypointSetGroupHider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

using engine::Vec3;
using testsupport::ExpectNear;
using Mode = LoadingUI::GameMode;
using SubMode = LoadingUI::GameSubmode;

namespace {

class TrackGeneration : public tracktest::RaceFixture {};

TEST_F(TrackGeneration, StartDrawsNearACoursesEndArePulledHalfwayToIt) {
    // Mean length fraction 0.25: draws below 0.25 are halved, draws above 0.75 pulled halfway to 1, so no start
    // lands between an eighth and a quarter, or between three quarters and seven eighths, of the way.
    int atEnds = 0;
    for (int i = 0; i < 2000; ++i) {
        const float start = Track::CorrectedRandom(0, 1, 0.2f, 0.3f);
        ASSERT_GE(start, 0);
        ASSERT_LE(start, 1);
        EXPECT_FALSE(start > 0.125f && start < 0.25f) << start;
        EXPECT_FALSE(start > 0.75f && start < 0.875f) << start;
        if (start <= 0.125f || start >= 0.875f) ++atEnds;
    }
    EXPECT_NEAR(atEnds / 2000.0, 0.5, 0.05);
}

TEST_F(TrackGeneration, ASectionIsDrawnWithinTheLengthsOfTheRequest) {
    struct Case {
        const char* name;
        Mode mode;
        SubMode subMode;
        bool profile;
        float shortest; ///< Metres.
        float longest;
        bool onMap;
    } cases[] = {
        {"no profile", Mode::NORMAL, SubMode::VSCHALLENGE, false, 800, 2000, false},
        {"league", Mode::NORMAL, SubMode::VSCHALLENGE, true, 1200, 1500, false},
        {"duel", Mode::CHALLENGE, SubMode::VSCHALLENGE, true, 900, 1600, false},
        {"map", Mode::CHALLENGE, SubMode::MAPCHALLENGE, true, 900, 1500, true},
        {"map, not taking part", Mode::CHALLENGE, SubMode::MAPCHALLENGE, true, 900, 1600, false},
        {"tutorial", Mode::TUTORIAL, SubMode::VSCHALLENGE, true, 900, 1600, false},
    };
    for (const Case& c : cases) {
        LoadingUI::Mode = c.mode;
        LoadingUI::SubMode = c.subMode;
        Game::gamePlayer.reset();
        if (c.profile) Player();
        if (c.onMap) player->CurrentMapChallenges.push_back(std::make_shared<MapChallenge>());
        for (int seed = 0; seed < 20; ++seed) {
            engine::Random::Seed(seed);
            Track& track = Course("Straight");
            track.Generate();
            const float metres = (track.EndT - track.StartT) * track.PathLength;
            EXPECT_GE(metres, c.shortest - 1) << c.name;
            EXPECT_LE(metres, c.longest + 1) << c.name;
            EXPECT_GE(track.StartT, 0) << c.name;
            EXPECT_LE(track.EndT, 1) << c.name;
        }
    }
}

TEST_F(TrackGeneration, ASpeedChestRunsTheWholeMainPath) {
    Player();
    LoadingUI::Mode = Mode::SPEEDCHEST;
    Track& track = Course("Straight");
    track.Generate();
    EXPECT_EQ(track.StartT, 0);
    EXPECT_EQ(track.EndT, 1);
}

TEST_F(TrackGeneration, GivenSectionBoundsStandButTheLengthIsStillDrawn) {
    Track& track = Course("Straight");
    engine::Random::Seed(5);
    track.Generate(nullptr, 0.3f, 0.6f);
    EXPECT_EQ(track.StartT, 0.3f);
    EXPECT_EQ(track.EndT, 0.6f);
    engine::RandomState expected(5);
    expected.Value();
    EXPECT_EQ(engine::Random::Value(), expected.Value()) << "exactly one draw, the length";
}

TEST_F(TrackGeneration, ALoopIsTurnedToBeginAtTheDrawnStartAndRacedWhole) {
    Track& track = *Spawn("Loop").GetComponent<Track>();
    track.Generate(nullptr, 0.25f);
    EXPECT_EQ(track.StartT, 0);
    EXPECT_EQ(track.EndT, 1);
    // Waypoint 10 of 40 (a quarter of the way round) is where the turned path begins.
    ExpectNear(track.GetPathPoint(ZPathPoint(0, 0)), {0, 0, 100}, 1e-3f);
    // Lookup points every 2.5 m of the 600 m circuit; the measured lengths are those of the path before the turn.
    // The first waypoint is not repeated, so 39 of the 40 gaps of 15.7 m are driven on either path.
    EXPECT_NEAR(double(track.allPathsLookUp.size()), 4.0 * 61, 1);
    EXPECT_NEAR(track.allPathLengths[0], 39 * 15.7f, 1.5f);
    EXPECT_FALSE(track.waypoints[0]->Enabled()) << "a generated track's waypoints are switched off";
}

TEST_F(TrackGeneration, PropsAreSeatedOnTheSectionFacingAlongTheCourse) {
    Track& track = Course("Straight");
    track.StartingBoost = false;
    track.Generate(race, 0.2f, 0.7f);
    const engine::Object& start = *props->TrackStart;
    const engine::Object& end = *props->TrackEnd;
    ExpectNear(start.WorldPosition(), {0, 0, 600}, 1e-2f);
    ExpectNear(end.WorldPosition(), {0, 0, 2100}, 1e-2f);
    ExpectNear(start.Forward(), engine::Axis::Forward, 1e-4f);
    ExpectNear(end.Forward(), engine::Axis::Forward, 1e-4f);
    EXPECT_FALSE(props->StartingBoosts[0]->ActiveSelf());
}

TEST_F(TrackGeneration, ADrawnSectionEndingInABranchPutsTheFinishWhereTheBranchRejoins) {
    // Challenge sections of 60 to 120 m on the 400 m course, so that some end inside the branch (W5 to W12, 0.25
    // to 0.6 of the main path).
    Player();
    LoadingUI::Mode = Mode::CHALLENGE;
    std::shared_ptr<GameSettings> settings = core::CloneSettings(Game::settings());
    settings->ChallengeMinTrackLength = 60;
    settings->ChallengeMaxTrackLength = 120;
    Game::SetSettings(settings);
    Track& track = Course("Branch");
    int checked = 0;
    for (int seed = 0; seed < 200 && checked < 3; ++seed) {
        engine::Random::Seed(seed);
        track.Generate(race);
        const float endT = track.EndT;
        if (!(endT > 0.25f && endT < 0.6f)) continue;
        ++checked;
        EXPECT_NEAR(props->TrackEnd->WorldPosition().z, 240, 1e-2f) << "seed " << seed;
        EXPECT_EQ(track.EndT, endT) << "the section itself is not moved";
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(TrackGeneration, AStartThatHeadsSidewaysIsWalkedBackUntilTheCourseHeadsForward) {
    // 200 m along +z, then a right-angled bend onto +x.
    engine::Object& root = *world.CreateObject("Elbow");
    auto& track = *root.AddComponent<Track>();
    for (int i = 0; i <= 40; ++i) {
        engine::Object& waypoint = *world.CreateObject("W", &root);
        const float along = 10.0f * float(i);
        waypoint.SetLocalPosition(along <= 200 ? Vec3(0, 0, along) : Vec3(along - 200, 0, 200));
        waypoint.AddComponent<TrackWaypoint>();
    }
    track.Generate(race, 0.8f, 1.0f);
    // From 120 m into the +x leg back into the bend, to where the road still heads within 35 degrees of +z.
    const Vec3 start = props->TrackStart->WorldPosition();
    EXPECT_LT(start.x, 5);
    EXPECT_GT(start.z, 190);
    const ZPathPoint onPath = track.EstimatePoint(start);
    const Vec3 heading = track.GetPathPoint(onPath, 0.001f) - track.GetPathPoint(onPath);
    EXPECT_LT(engine::Angle(Vec3(heading.x, 0, heading.z), engine::Axis::Forward), 35.5f);
    EXPECT_EQ(track.StartT, 0.8f) << "the section is not moved";
}

TEST_F(TrackGeneration, SceneryGroupsShowOnlyOnTheCoursesTheyBelongTo) {
    Track& drive = Course("Straight");
    Track& other = Course("Curve");
    auto group = [&](const char* name, std::optional<std::vector<engine::Ref<Track>>> visibleIn) {
        engine::Object& object = *world.CreateObject(name);
        auto& hider = *object.AddComponent<WaypointSetGroupHider>();
        hider.VisibleIn = std::move(visibleIn);
        return &object;
    };
    engine::Object* mine = group("Mine", std::vector{engine::Ref<Track>(&drive)});
    engine::Object* theirs = group("Theirs", std::vector{engine::Ref<Track>(&other)});
    engine::Object* everywhere = group("Everywhere", std::nullopt);
    drive.Generate(race);
    EXPECT_TRUE(mine->ActiveSelf());
    EXPECT_FALSE(theirs->ActiveSelf());
    EXPECT_TRUE(everywhere->ActiveSelf());
}

TEST_F(TrackGeneration, TheFinishTurnsTheCameraOnlyBeyondTheForwardLimit) {
    struct Case {
        float yaw;
        float fix;
    } cases[] = {{0, 0}, {30, 0}, {-35, 0}, {45, 10}, {-45, -10}, {90, 55}};
    for (const Case& c : cases) {
        props->TrackEnd->SetWorldRotation(engine::Euler(0, c.yaw, 0));
        props->RecalculateEndAngleFix();
        EXPECT_NEAR(props->EndAngleFix, c.fix, 1e-3f) << "yaw " << c.yaw;
    }
}

TEST_F(TrackGeneration, PropBodiesStandStillUntilReleasedAndStartFromRest) {
    engine::Rigidbody& cone = *props->TrackStart->Find("Cone")->GetComponent<engine::Rigidbody>();
    ASSERT_EQ(props->bodies.size(), 1u);
    EXPECT_TRUE(cone.Kinematic);
    props->EnableRigidBodies(true);
    EXPECT_FALSE(cone.Kinematic);
    ExpectNear(cone.Velocity(), {0, 0, 0});
}

// Measured here: one section generation with props, as a race start runs it, on a 3 km course with a waypoint every
// 10 m (as the zones have them) that swings gently from side to side.
TEST_F(TrackGeneration, GeneratingARaceSectionTakesAFewMilliseconds) {
    engine::Object& root = *world.CreateObject("Avenue");
    auto& track = *root.AddComponent<Track>();
    for (int i = 0; i <= 300; ++i) {
        engine::Object& waypoint = *world.CreateObject("W", &root);
        const float along = 10.0f * float(i);
        waypoint.SetLocalPosition({20 * std::sin(along / 200), 0, along});
        waypoint.AddComponent<TrackWaypoint>();
    }
    constexpr int Runs = 20;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < Runs; ++i)
        track.Generate(race);
    const double millis =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / Runs;
    std::printf("Track::Generate: %.2f ms per call\n", millis);
    EXPECT_LT(millis, 100);
}

} // namespace

namespace {

class StartLine : public tracktest::RaceFixture {
protected:
    /// A car 2 m wide and 4.5 m long whose collider sits 0.5 m forward of its origin.
    Car& MakeCar(int32_t side) {
        engine::Object& object = *world.CreateObject("Car");
        auto* box = object.AddComponent<engine::BoxCollider>();
        box->SetCenter({0, 0.5f, 0.5f});
        box->SetSize({2, 1, 4.5f});
        auto& car = *object.AddComponent<Car>();
        car.CarCollider = engine::Ref<engine::Collider>(box);
        car.side = side;
        car.finished = 2;
        object.SetWorldPosition({40, 0, -7});
        object.SetWorldRotation(engine::Euler(0, 130, 0));
        return car;
    }
};

TEST_F(StartLine, BothCarsStandNoseOnTheirStartSpotsSideBySide) {
    props->TrackStart->SetWorldPosition({10, 0, 50});
    props->TrackStart->SetWorldRotation(engine::Euler(0, 90, 0));
    for (int32_t side : {0, 1}) {
        Car& car = MakeCar(side);
        props->PlaceOnStart(car);
        const engine::Object& spot = *props->TrackStartPosition[size_t(side)];
        const engine::Object& object = car.GetObject();
        // The middle of the collider's front face (2.75 m ahead of the origin, at road height) is on the spot.
        ExpectNear(object.TransformPoint({0, 0, 2.75f}), spot.WorldPosition(), 1e-4f);
        ExpectNear(object.Forward(), engine::Axis::Right, 1e-5f);
        EXPECT_EQ(car.finished, 0);
    }
    // The start area faces +x, so its left spot lies toward +z and its right toward -z.
    ExpectNear(props->TrackStartPosition[0]->WorldPosition(), {10, 0, 53}, 1e-4f);
    ExpectNear(props->TrackStartPosition[1]->WorldPosition(), {10, 0, 47}, 1e-4f);
}

} // namespace
