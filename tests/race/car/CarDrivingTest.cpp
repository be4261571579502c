#include "CarTrackFixture.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/math/Rotation.h"
#include "engine/math/Smoothing.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "model/CarLevelSettings.h"
#include "model/Chest.h"
#include "model/DeadlineState.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/car/Autodrive.h"
#include "race/car/Car.h"
#include "race/track/Track.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "support/AllocationCounter.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using engine::Vec3;

namespace {

/// What a run of the computer driver over the whole course showed.
struct Lap {
    float seconds = 0;
    bool finished = false;
    float largestSlide = 0;     ///< Degrees between heading and travel, at speed.
    float slideAtTheEnd = 0;    ///< Largest slide over the last tenth of the course.
    float widestFromCentre = 0; ///< Metres.
    float longestStanding = 0;  ///< Seconds of the stuck timer after the launch.
    bool everNotANumber = false;
};

/// Two straight-linked hard corners: the course the slide figures are measured on.
void LayHardCorners(CarTrackFixture& fixture) {
    fixture.LayCourse({90, -90, 60}, 40, 200);
}

float DistanceFromCentre(const CarTrackFixture& fixture, Vec3 position) {
    float nearest = 1e9f;
    for (size_t index = 0; index + 1 < fixture.centreLine.size(); ++index) {
        const Vec3 from = fixture.centreLine[index];
        const Vec3 along = fixture.centreLine[index + 1] - from;
        const float share = std::clamp(glm::dot(position - from, along) / glm::dot(along, along), 0.0f, 1.0f);
        const Vec3 offset = position - (from + along * share);
        nearest = std::min(nearest, engine::Magnitude(Vec3(offset.x, 0, offset.z)));
    }
    return nearest;
}

Lap DriveTheCourse(CarTrackFixture& fixture, Car& car, float limitSeconds = 90) {
    Lap lap;
    const float launch = 3;
    while (lap.seconds < limitSeconds) {
        fixture.Run(1);
        lap.seconds += CarTrackFixture::Step;
        const Vec3 velocity = car.body->Velocity();
        const Vec3 position = car.body->Position();
        if (!std::isfinite(position.x + position.y + position.z + velocity.x + velocity.y + velocity.z))
            lap.everNotANumber = true;
        const float slide = engine::Magnitude(velocity) > 5 ? engine::Angle(car.GetObject().Forward(), velocity) : 0;
        lap.largestSlide = std::max(lap.largestSlide, slide);
        if (car.est.t > 0.9f) lap.slideAtTheEnd = std::max(lap.slideAtTheEnd, slide);
        lap.widestFromCentre = std::max(lap.widestFromCentre, DistanceFromCentre(fixture, position));
        if (lap.seconds > launch) lap.longestStanding = std::max(lap.longestStanding, car.stuckTimer);
        if (car.est.idx == 0 && car.est.t >= 0.99f) {
            lap.finished = true;
            break;
        }
    }
    return lap;
}

} // namespace

// The slowest car at its lowest level and the fastest at its top level bracket every car of the game.
TEST(CarDriving, TheComputerDriverFinishesTheCourseWithTheSlowestAndTheFastestCar) {
    struct Case {
        const char* car;
        int level;
    };
    for (const Case& tried : {Case{"FORTRESS", 1}, Case{"ROOKIE", 1}, Case{"SHENGUANG", 99}}) {
        SCOPED_TRACE(std::string(tried.car) + " level " + std::to_string(tried.level));
        CarTrackFixture fixture;
        LayHardCorners(fixture);
        Car& car = fixture.AddCar(tried.car, tried.level, 1, true);
        const Lap lap = DriveTheCourse(fixture, car);
        EXPECT_TRUE(lap.finished);
        EXPECT_FALSE(lap.everNotANumber);
        EXPECT_LT(lap.widestFromCentre, CarTrackFixture::RoadHalfWidth - 1) << "the car stays off the walls";
        EXPECT_LT(lap.longestStanding, 0.5f) << "the car never stands";
        EXPECT_NEAR(car.body->Position().y, 0, 0.01f) << "the car keeps to the road's height";
    }
}

TEST(CarDriving, AHardCornerSlidesTheCarBetween20And45DegreesAndItRecovers) {
    CarTrackFixture fixture;
    LayHardCorners(fixture);
    Car& car = fixture.AddCar("ROOKIE", 1, 1, true);
    const Lap lap = DriveTheCourse(fixture, car);
    EXPECT_GT(lap.largestSlide, 20);
    EXPECT_LT(lap.largestSlide, 45);
    EXPECT_LT(lap.slideAtTheEnd, 8) << "on the last straight the car runs true again";
}

TEST(CarDriving, AHigherCardLevelIsFaster) {
    float seconds[2] = {};
    for (int level : {1, 99}) {
        CarTrackFixture fixture;
        LayHardCorners(fixture);
        Car& car = fixture.AddCar("ROOKIE", level, 1, true);
        seconds[level == 1 ? 0 : 1] = DriveTheCourse(fixture, car).seconds;
    }
    EXPECT_LT(seconds[1], seconds[0] * 0.9f) << "the top level takes at least a tenth off the course";
}

TEST(CarDriving, TheSpeedCapHoldsAtTopSpeedAndABoostLiftsItForItsTime) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 1500);
    Car& car = fixture.AddCar("ROOKIE", 1, 1, true);
    fixture.Run(int(12 / CarTrackFixture::Step));
    const float topSpeed = car.settings->MaxSpeed;
    float fastest = 0;
    for (int frame = 0; frame < 100; ++frame) {
        fixture.Run(1);
        fastest = std::max(fastest, engine::Magnitude(car.body->Velocity()));
    }
    EXPECT_NEAR(fastest, topSpeed, topSpeed * 0.02f) << "unboosted, the car runs at its top speed";

    car.Boost();
    EXPECT_FLOAT_EQ(car.driftEndBoostTimer, car.settings->DriftBoostTime);
    car.driftEndBoostTimer = 2 * car.settings->DriftBoostTime;
    car.Boost();
    EXPECT_FLOAT_EQ(car.driftEndBoostTimer, 2 * car.settings->DriftBoostTime) << "a boost never shortens one";
    float boosted = 0;
    while (car.driftEndBoostTimer > 0) {
        fixture.Run(1);
        boosted = std::max(boosted, engine::Magnitude(car.body->Velocity()));
    }
    EXPECT_GT(boosted, topSpeed * 1.05f);
    EXPECT_LE(boosted, topSpeed * car.settings->DriftBoostModifier * 1.01f);
    fixture.Run(100);
    EXPECT_NEAR(engine::Magnitude(car.body->Velocity()), topSpeed, topSpeed * 0.02f) << "and falls back after it";
}

TEST(CarDriving, AStandingCarReturnsToThePathAfterItsStuckTimeExceptOnAnOpenRide) {
    for (bool openRide : {false, true}) {
        SCOPED_TRACE(openRide ? "open ride" : "course");
        CarTrackFixture fixture;
        fixture.LayCourse({}, 40, 300);
        fixture.track->OpenRide = openRide;
        Car& car = fixture.AddCar("ROOKIE", 1, 1, true, Vec3(6, 0, 40));
        const float stuckTime = car.settings->StuckTime;
        for (float waited = 0; waited < stuckTime + 1; waited += CarTrackFixture::Step) {
            car.baseThrotle = 0;
            fixture.Run(1);
        }
        const float fromCentre = std::abs(car.body->Position().x);
        if (openRide)
            EXPECT_NEAR(fromCentre, 6, 0.1f);
        else
            EXPECT_LT(fromCentre, 0.1f);
    }
}

TEST(CarDriving, AWallAcrossTheRoadSlowsTheCarAndTheHitIsHard) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 600);
    Car& car = fixture.AddCar("ROOKIE", 1, 1, true);
    fixture.Run(int(10 / CarTrackFixture::Step));
    const float before = engine::Magnitude(car.body->Velocity());
    // Too near to brake for: 8 m ahead at full speed.
    fixture.AddWall(car.body->Position() + Vec3(0, 1, 10.25f), Vec3(30, 2, 1), 0);
    fixture.Run(25);
    EXPECT_LT(engine::Magnitude(car.body->Velocity()), before * 0.5f);
    EXPECT_GT(car.LastHitTime, 0) << "the hit counts as hard";
    EXPECT_TRUE(car.styleFailed) << "and breaks the style combo";
}

TEST(CarDriving, AFinishedCarSlidesToRestAndTurnsAwayFromTheRoad) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 1500);
    Car& car = fixture.AddCar("ROOKIE", 1, 1, true);
    fixture.Run(int(10 / CarTrackFixture::Step));
    car.finished = 1;
    const float before = engine::Magnitude(car.body->Velocity());
    fixture.Run(int(2 / CarTrackFixture::Step));
    const float after = engine::Magnitude(car.body->Velocity());
    EXPECT_FLOAT_EQ(car.engineTorque, 0);
    EXPECT_LT(after, before - 2) << "losing at least 1 m/s each second";
    EXPECT_GT(engine::Angle(car.GetObject().Forward(), car.trackFront), 20) << "it turns away from the road";
}

// Measures the step cost; the figure goes to the report, the test only guards against allocations.
TEST(CarDriving, ASteadyPhysicsStepAllocatesNothing) {
    CarTrackFixture fixture;
    LayHardCorners(fixture);
    Car& car = fixture.AddCar("ROOKIE", 1, 1, true);
    fixture.Run(int(15 / CarTrackFixture::Step));
    constexpr int Steps = 2000;
    size_t allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        AllocationCounter counter;
        for (int step = 0; step < Steps; ++step)
            car.OnPhysicsStep();
        allocations = counter.Count();
    }
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / Steps;
    EXPECT_EQ(allocations, 0u);
    RecordProperty("physics_step_us", std::to_string(micros));
    std::printf("physics step per car: %.2f us\n", micros);
}

// The same course by touch: the autodrive holds the pointer on the wheel's rim, as a player's finger would.
TEST(CarSteering, TheWheelAloneDrivesTheCourseInBothWheelModes) {
    for (int controlMode : {0, 1}) {
        SCOPED_TRACE(controlMode == 1 ? "fixed wheel" : "floating wheel");
        CarTrackFixture fixture;
        Game::gamePlayer = std::make_shared<GamePlayer>();
        Game::gamePlayer->ControlMode = controlMode;
        LayHardCorners(fixture);
        fixture.AddWheel();
        Car& car = fixture.AddCar("ROOKIE", 1, 0, false);
        Autodrive::Set(true);
        const Lap lap = DriveTheCourse(fixture, car);
        Autodrive::Set(false);
        std::printf("wheel mode %d: %.1f s, slide %.1f, widest %.1f\n", controlMode, lap.seconds, lap.largestSlide,
                    lap.widestFromCentre);
        EXPECT_TRUE(lap.finished);
        EXPECT_LT(lap.widestFromCentre, CarTrackFixture::RoadHalfWidth - 1);
        EXPECT_GT(lap.largestSlide, 10) << "the wheel turns the car hard enough to slide";
        EXPECT_TRUE(car.touchedAlready);
        // The finger stays within the wheel's reach: pulled past it, a floating wheel would slide up over the
        // progress bars and stay there while the finger is held.
        EXPECT_NEAR(fixture.hud->Wheel->GetObject().GetComponent<engine::RectTransform>()->AnchoredPosition.y,
                    fixture.hud->wheelStartPosition.y, 1);
    }
}

// The wheel's touch point trails the finger by a share of the way that grows with the screen's width; the autodrive
// leads it so that its finger gives the same race on every screen, as a replay or a seeded journey needs.
TEST(CarSteering, TheAutodriveDrivesTheSameLapOnANarrowAndAWideScreen) {
    std::vector<float> seconds;
    for (engine::Vec2 screen : {engine::Vec2(540, 960), engine::Vec2(768, 1024), engine::Vec2(1080, 2340)}) {
        CarTrackFixture fixture;
        Game::gamePlayer = std::make_shared<GamePlayer>();
        Game::gamePlayer->ControlMode = 1;
        LayHardCorners(fixture);
        fixture.AddWheel(screen);
        Car& car = fixture.AddCar("ROOKIE", 1, 0, false);
        Autodrive::Set(true);
        const Lap lap = DriveTheCourse(fixture, car);
        Autodrive::Set(false);
        ASSERT_TRUE(lap.finished);
        seconds.push_back(lap.seconds);
    }
    EXPECT_NEAR(seconds[1], seconds[0], 0.05f);
    EXPECT_NEAR(seconds[2], seconds[0], 0.05f);
}

// A floating wheel goes under a touch only if that leaves it inside its area. The HUD's wheel rests low in the
// middle of a scaled canvas, and a car that starts turned off the road rests it turned: a first touch at the angle
// the road asks for, not at the wheel's own, would push it off the side and it would never take the finger.
TEST(CarSteering, TheFloatingWheelTakesTheAutodrivesFirstTouchWhenTheCarStartsTurnedOffTheRoad) {
    for (engine::Vec2 screen : {engine::Vec2(540, 960), engine::Vec2(540, 1260), engine::Vec2(768, 1024)}) {
        for (float turned : {-60.0f, 60.0f}) {
            SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + ", turned " +
                         std::to_string(int(turned)));
            CarTrackFixture fixture;
            Game::gamePlayer = std::make_shared<GamePlayer>();
            Game::gamePlayer->ControlMode = 0;
            fixture.LayCourse({}, 40, 300);
            fixture.AddWheel(screen);
            engine::Object& canvas = fixture.hud->CanvasTrans->GetObject();
            auto* scaler = canvas.AddComponent<engine::CanvasScaler>();
            scaler->ScreenMatch = engine::CanvasScaler::ScreenMatchMode::Expand;
            auto* wheel = fixture.hud->Wheel->GetObject().GetComponent<engine::RectTransform>();
            const engine::Vec2 rest(0, -390);
            wheel->SetSizeDelta({300, 300});
            fixture.hud->wheelStartPosition = rest;
            fixture.hud->ResetWheelPosition();

            Car& car = fixture.AddCar("ROOKIE", 1, 0, false);
            const Vec3 road = car.GetObject().Forward();
            const engine::Quat heading = engine::AngleAxis(turned, engine::Axis::Up) * car.GetObject().WorldRotation();
            car.GetObject().SetWorldRotation(heading);
            car.body->SetRotation(heading);
            Autodrive::Set(true);
            fixture.Run(5);
            EXPECT_TRUE(car.ShowingControl) << "the wheel took the finger";
            EXPECT_NEAR(wheel->AnchoredPosition.x, rest.x, 1);
            EXPECT_NEAR(wheel->AnchoredPosition.y, rest.y, 1);
            fixture.Run(150);
            Autodrive::Set(false);
            EXPECT_LT(engine::Angle(car.GetObject().Forward(), road), 15) << "the wheel turned the car back";
            EXPECT_LT(DistanceFromCentre(fixture, car.body->Position()), CarTrackFixture::RoadHalfWidth - 1);
        }
    }
}

// A touch of the other car spoils the player's recording for upload, so the autodrive passes as a careful player
// does: a car standing on its line, or a slower one ahead, is passed with room beside it, on either side of the road.
TEST(CarSteering, TheAutodrivePassesTheOtherCarWithoutTouchingIt) {
    struct Case {
        const char* name;
        Vec3 start;     ///< Of the other car, from the course start.
        float throttle; ///< Of the other car: 0 stands, else the computer drives it this hard.
    } cases[] = {{"standing in the middle", Vec3(0, 0, 80), 0},
                 {"standing right of the middle", Vec3(2.5f, 0, 80), 0},
                 {"standing left of the middle", Vec3(-3, 0, 80), 0},
                 {"driving slowly in the middle", Vec3(0, 0, 25), 0.35f},
                 {"starting beside the player", Vec3(4, 0, 0), 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarTrackFixture fixture;
        Game::gamePlayer = std::make_shared<GamePlayer>();
        Game::gamePlayer->ControlMode = 1;
        fixture.LayCourse({}, 40, 400);
        fixture.AddWheel();
        Car& player = fixture.AddCar("ROOKIE", 1, 0, false);
        Car& other = fixture.AddCar("ROOKIE", 1, 1, c.throttle > 0, c.start);
        other.settings->StuckTime = 1000;
        player.OtherCar = engine::Ref<Car>(&other);
        other.OtherCar = engine::Ref<Car>(&player);
        const Vec3 standing = other.body->Position();
        Autodrive::Set(true);
        float closestBeside = 1e9f;
        for (int frame = 0; frame < int(30 / CarTrackFixture::Step) && player.est.t < 0.95f; ++frame) {
            other.baseThrotle = c.throttle;
            fixture.Run(1);
            const Vec3 apart = other.body->Position() - player.body->Position();
            if (std::abs(apart.z) < 5) closestBeside = std::min(closestBeside, std::abs(apart.x));
        }
        Autodrive::Set(false);
        EXPECT_GT(player.est.t, 0.95f) << "the player got past and on";
        EXPECT_GT(player.body->Position().z, other.body->Position().z + 10);
        EXPECT_GT(closestBeside, 2.6f) << "a car's width and more beside it";
        if (c.throttle == 0)
            EXPECT_LT(glm::distance(other.body->Position(), standing), 0.05f) << "nothing pushed the standing car";
        EXPECT_LT(DistanceFromCentre(fixture, player.body->Position()), CarTrackFixture::RoadHalfWidth - 1);
    }
}

// A duel ghost starts on the player's own spot: neither car may push the other, at the start or on the road.
TEST(CarRace, AGhostMeetsNoCarAndThePlayerDrivesThroughIt) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 400);
    Car& player = fixture.AddCar("ROOKIE", 1, 0, true);
    // Made beside the road and put on the player's spot once it is a ghost.
    Car& onTheSpot = fixture.AddCar("ROOKIE", 1, 1, false, Vec3(-40, 0, 0));
    Car& ahead = fixture.AddCar("ROOKIE", 1, 1, false, Vec3(0, 0, 60));
    for (Car* ghost : {&onTheSpot, &ahead})
        ghost->SetGhostLayer();
    onTheSpot.GetObject().SetWorldPosition(fixture.centreLine[0]);
    onTheSpot.body->SetPosition(fixture.centreLine[0]);
    const Vec3 standing = ahead.body->Position();
    const float lowest = player.LastHitTime;
    for (int frame = 0; frame < int(20 / CarTrackFixture::Step) && player.est.t < 0.5f; ++frame) {
        for (Car* ghost : {&onTheSpot, &ahead})
            ghost->baseThrotle = 0;
        fixture.Run(1);
    }
    EXPECT_GT(player.body->Position().z, standing.z + 20) << "driven through";
    EXPECT_EQ(player.LastHitTime, lowest) << "no hit";
    EXPECT_LT(glm::distance(ahead.body->Position(), standing), 0.01f);
    EXPECT_LT(glm::distance(onTheSpot.body->Position(), Vec3(fixture.centreLine[0])), 0.01f);
}

// The computer driver of the first leagues eases off (aims nearer and steers slower) while the player is close behind
// it or ahead, measured along the course: past a hairpin, a player far ahead stands level with it in world z.
TEST(CarRace, TheEasyComputerDriverEasesOffOnlyWhileThePlayerIsCloseAlongTheCourseAndRacing) {
    struct Case {
        const char* name;
        float along; ///< Metres along the course at which the player stands.
        Vec3 aside;
        bool finished;
        bool eases;
    } cases[] = {{"level with it", 0, Vec3(5, 0, 0), false, true},
                 {"level with it, but over the line", 0, Vec3(5, 0, 0), true, false},
                 {"far ahead past the hairpin, level in world z", 500, Vec3(0), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarTrackFixture fixture;
        Game::gamePlayer = std::make_shared<GamePlayer>();
        ASSERT_EQ(Game::gamePlayer->League(), schema::MetaGame::League1);
        fixture.LayCourse({180}, 40, 200);
        engine::Object& raceObject = *fixture.world.CreateObject("Race");
        auto* race = raceObject.AddComponent<ZoneRace>();
        Car& computer = fixture.AddCar("ROOKIE", 1, 0, true);
        const Vec3 spot = fixture.centreLine[size_t(c.along / 10)] + c.aside;
        Car& player = fixture.AddCar("ROOKIE", 1, 1, false, spot - fixture.centreLine[0]);
        race->playerCar = engine::Ref<Car>(&player);
        race->opponentCar = engine::Ref<Car>(&computer);
        player.finished = c.finished ? 1 : 0;
        for (int frame = 0; frame < int(3 / CarTrackFixture::Step); ++frame) {
            player.baseThrotle = 0;
            fixture.Run(1);
        }
        const float aim = glm::distance(computer.computerAim, computer.body->Position());
        const float look = 5 * computer.normalizedSpeed + 10;
        if (c.eases)
            EXPECT_LT(aim, 0.5f * look);
        else
            EXPECT_GT(aim, 0.8f * look);
    }
}

// The player's car passes an opponent that waits beside the road: one overtake, and the lead stays with the player.
TEST(CarRace, PassingTheOtherCarCountsOneOvertakeAndTheLeadFromThen) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 1200);
    engine::Object& raceObject = *fixture.world.CreateObject("Race");
    engine::Object& start = *fixture.world.CreateObject("TrackStart");
    auto* props = raceObject.AddComponent<ZoneTrackProps>();
    engine::Object& end = *fixture.world.CreateObject("TrackEnd");
    end.SetLocalPosition(fixture.centreLine.back());
    props->TrackStart = engine::Ref<engine::Object>(&start);
    props->TrackEnd = engine::Ref<engine::Object>(&end);
    auto* race = raceObject.AddComponent<ZoneRace>();
    race->Props = engine::Ref<ZoneTrackProps>(props);
    for (const char* name : {"PlayerProgress", "OpponentProgress"}) {
        engine::Object& bar = *fixture.world.CreateObject(name);
        bar.AddComponent<engine::RectTransform>();
        auto* slider = bar.AddComponent<engine::Slider>();
        (std::string(name) == "PlayerProgress" ? fixture.hud->PlayerProgress : fixture.hud->OpponentProgress) =
            engine::Ref<engine::Slider>(slider);
    }
    Car& player = fixture.AddCar("ROOKIE", 1, 0, true);
    Car& opponent = fixture.AddCar("ROOKIE", 1, 1, true, Vec3(8, 0, 100));
    opponent.settings->StuckTime = 1000;
    race->playerCar = engine::Ref<Car>(&player);
    race->opponentCar = engine::Ref<Car>(&opponent);
    player.Init(0);
    opponent.Init(1);
    ASSERT_EQ(player.OtherCar.Get(), &opponent) << "set-up links the two cars";
    ASSERT_EQ(opponent.OtherCar.Get(), &player);

    for (int frame = 0; frame < int(15 / CarTrackFixture::Step); ++frame) {
        opponent.baseThrotle = 0;
        fixture.Run(1);
    }
    EXPECT_EQ(player.Overtakes, 1);
    EXPECT_GT(player.LeadingTime, 3);
    EXPECT_FLOAT_EQ(opponent.LeadingTime, 0);
    EXPECT_FLOAT_EQ(opponent.InSmokeTime, 0) << "the player is long gone";
    EXPECT_GT(fixture.hud->PlayerProgress->GetValue(), fixture.hud->OpponentProgress->GetValue());
}

// The race clock of a speed chest counts down the time its league allows, a second less for each speed chest won
// in the league; a Deadline run's counts down the time the run has left.
TEST(CarRace, ASpeedChestOrDeadlineClockCountsDownWhatIsLeft) {
    using Mode = LoadingUI::GameMode;
    using SubMode = LoadingUI::GameSubmode;
    for (const Mode mode : {Mode::SPEEDCHEST, Mode::CHALLENGE}) {
        SCOPED_TRACE(mode == Mode::SPEEDCHEST ? "speed chest" : "deadline");
        CarTrackFixture fixture;
        fixture.LayCourse({}, 40, 1200);
        engine::Object& raceObject = *fixture.world.CreateObject("Race");
        auto* props = raceObject.AddComponent<ZoneTrackProps>();
        props->TrackStart = engine::Ref<engine::Object>(fixture.world.CreateObject("TrackStart"));
        auto* race = raceObject.AddComponent<ZoneRace>();
        race->Props = engine::Ref<ZoneTrackProps>(props);
        for (const char* name : {"PlayerProgress", "OpponentProgress"}) {
            engine::Object& bar = *fixture.world.CreateObject(name);
            bar.AddComponent<engine::RectTransform>();
            (std::string(name) == "PlayerProgress" ? fixture.hud->PlayerProgress : fixture.hud->OpponentProgress) =
                engine::Ref<engine::Slider>(bar.AddComponent<engine::Slider>());
        }
        engine::Object& clock = *fixture.world.CreateObject("Time");
        clock.AddComponent<engine::RectTransform>();
        fixture.hud->TimeText = engine::Ref<engine::Text>(clock.AddComponent<engine::Text>());

        auto player = std::make_shared<GamePlayer>();
        player->SpeedChestsInLeauge = 2;
        auto deadline = std::make_shared<DeadlineState>();
        deadline->TimeLeft = 30;
        player->Deadlines.push_back(deadline);
        Game::gamePlayer = player;
        auto chest = std::make_shared<Chest>();
        chest->league = schema::MetaGame::League1;
        LoadingUI::SpeedChest = chest;
        LoadingUI::Mode = mode;
        LoadingUI::SubMode = SubMode::DEADLINE;
        const float left = mode == Mode::SPEEDCHEST
                               ? float(Game::metaGame->_Cards->GetSpeedChestTime(schema::MetaGame::League1) - 2)
                               : 30.0f;

        Car& car = fixture.AddCar("ROOKIE", 1, 0, true);
        race->playerCar = engine::Ref<Car>(&car);
        car.Init(0);
        fixture.Run(int(3 / CarTrackFixture::Step));
        ASSERT_TRUE(car.started);
        const float elapsed = engine::Time::GameTime() - car.RaceStartTime;
        ASSERT_GT(elapsed, 0.5f);
        EXPECT_EQ(fixture.hud->TimeText->Content, LHelp::FormatRaceTime(left - elapsed));
        if (mode == Mode::CHALLENGE) {
            // A crash restarts the run: the lineup over it shows what is left, not that less the attempt again.
            car.Restart();
            fixture.Run(30);
            EXPECT_NEAR(deadline->TimeLeft, 30.0f - elapsed, 0.1f);
            EXPECT_EQ(fixture.hud->TimeText->Content, LHelp::FormatRaceTime(deadline->TimeLeft));
        }
        LoadingUI::SpeedChest.reset();
    }
}

TEST(CarDriving, TheElasticSmoothingWithSpringOneIsThePlainSmoothDampAndNeverPassesItsTarget) {
    engine::World world;
    float elastic = 0;
    float plain = 0;
    float elasticVelocity = 0;
    float plainVelocity = 0;
    for (int frame = 0; frame < 120; ++frame) {
        world.Frame(1.0f / 60);
        elastic = Car::SmoothElastic(elastic, 10, elasticVelocity, 0.3f, 1);
        plain = engine::SmoothDamp(plain, 10, plainVelocity, 0.3f, 1.0f / 60);
        ASSERT_NEAR(elastic, plain, 1e-4f) << "frame " << frame;
        ASSERT_LE(elastic, 10);
    }
    float springy = 0;
    float springyVelocity = 0;
    for (int frame = 0; frame < 120; ++frame) {
        world.Frame(1.0f / 60);
        springy = Car::SmoothElastic(springy, 10, springyVelocity, 0.2f, 3);
        ASSERT_LE(springy, 10) << "the body tilt's spring settles without overshoot";
    }
    EXPECT_NEAR(springy, 10, 0.01f);
}

TEST(CarDriving, TyreMarksStartAboveAFiftiethSlideAndStopOnlyBelowAHundredth) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 100);
    Car& car = fixture.AddCar("ROOKIE", 1, 1, true);
    struct Step {
        float slide;
        bool marks;
    };
    for (const Step& step : {Step{0.03f, false}, Step{0.06f, true}, Step{0.03f, true}, Step{0.011f, true},
                             Step{0.009f, false}, Step{0.03f, false}}) {
        car.sideDrift = step.slide;
        car.TiremarksCheck();
        EXPECT_EQ(car.showingTireMarks, step.marks) << "slide " << step.slide;
    }
}

TEST(CarDriving, AResetAtTheVeryEndOfThePathKeepsTheHeading) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 100);
    Car& car = fixture.AddCar("ROOKIE", 1, 1, true, Vec3(3, 0, 160));
    car.body->Teleport(car.body->Position(), engine::Euler(0, 30, 0), false);
    car.ResetPosition();
    const Vec3 forward = engine::Forward(car.body->Rotation());
    EXPECT_TRUE(std::isfinite(forward.x + forward.z));
    EXPECT_NEAR(engine::Angle(forward, engine::Euler(0, 30, 0) * engine::Axis::Forward), 0, 0.5f);
    EXPECT_NEAR(car.body->Position().z, fixture.centreLine.back().z, 0.5f) << "on the path's last point";
    EXPECT_NEAR(car.body->Position().x, 0, 0.5f);
}
