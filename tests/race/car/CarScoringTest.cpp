/*
 * Checks how a car earns challenge points: style combos while sliding, bowling pins, and the end
 * of a timed bowling run. The Scoring tests set the clock and the car's state by hand and call
 * ProcessStyle, ProcessBowling or OnHit directly, so no physics step disturbs the numbers. A combo
 * grows in currentStyleScore and moves to IndividualChallengeScore once the car has been out of
 * pose for longer than the grace time. The last test drives a car through bends in the running
 * world instead.
 */
#include "CarTrackFixture.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/math/Scalar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Time.h"
#include "race/ZoneRace.h"
#include "race/car/BowlingPin.h"
#include "race/car/Car.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/EmotionMarker.h"

#include <gtest/gtest.h>

namespace {

// Seconds each style step is told have passed, so ten frames make one second.
constexpr float FrameTime = 0.1f;

/// The player's car of a solo challenge, racing at 30 m/s.
class Scoring : public testing::Test {
protected:
    CarTrackFixture fixture;
    ZoneRace* race = nullptr;
    Car* car = nullptr;
    engine::Text* comboText = nullptr;

    // The game modes are static and outlive a test, so they are set here for each one. The frame
    // time is written into the global clock because ProcessStyle is called without stepping the
    // world, which would otherwise advance it.
    void SetUp() override {
        fixture.LayCourse({}, 40, 400);
        race = fixture.world.CreateObject("Race")->AddComponent<ZoneRace>();
        car = &fixture.AddCar("ROOKIE", 1, 0, true);
        race->playerCar = engine::Ref<Car>(car);
        car->started = true;
        car->body->SetVelocity({0, 0, 30});
        // The HUD's first marker floats over the player's car and shows the combo.
        EmotionMarker* marker = fixture.world.CreateObject("Marker")->AddComponent<EmotionMarker>();
        engine::Object* points = fixture.world.CreateObject("Points", &marker->GetObject());
        points->AddComponent<engine::RectTransform>();
        comboText = points->AddComponent<engine::Text>();
        marker->StylePointsText = engine::Ref<engine::Text>(comboText);
        // The list is filled after the marker has its text, so the first style step already finds
        // somewhere to show the combo.
        fixture.hud->emotionMarkers.push_back(engine::Ref<EmotionMarker>(marker));
        LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
        LoadingUI::SubMode = LoadingUI::GameSubmode::STYLECHALLENGE;
        engine::Time::Mutable().deltaTime = FrameTime;
        engine::Time::Mutable().inPhysicsStep = false;
    }
    // Later tests in the same program would otherwise still run in challenge mode.
    void TearDown() override { LoadingUI::Mode = LoadingUI::GameMode::NORMAL; }

    /// Runs the style step for `frames` frames with the car sliding by `slide`.
    void Slide(float slide, int frames) {
        // Nothing steps the world between frames, so the slide and the speed of 30 m/s hold for
        // the whole run.
        car->sideDrift = slide;
        for (int frame = 0; frame < frames; ++frame)
            car->ProcessStyle();
    }
    /// Frames out of pose that outlast the combo's grace time.
    static int GraceFrames() { return int(1.5f / FrameTime) + 2; }
};

TEST_F(Scoring, AComboIsBankedOnceItsGraceTimeIsOver) {
    Slide(0.6f, 10);
    const float combo = car->currentStyleScore;
    // Slide 0.6 and 30 m/s give factors 1 and 1: 40 points a second times a time factor of 1 and more.
    EXPECT_GE(combo, 40.0f) << "one second in pose";
    EXPECT_LT(combo, 40.0f * 1.2f);
    EXPECT_EQ(car->IndividualChallengeScore(), 0.0f) << "nothing banked while the combo runs";
    EXPECT_EQ(comboText->Content, std::to_string(int(engine::RoundHalfEven(combo)))) << "the running combo shows";
    // 14 frames are 1.4 s, just inside the grace time of 1.5 s. The three frames that follow bring
    // it to 1.7 s and end the combo.
    Slide(0.2f, 14);
    EXPECT_GT(car->currentStyleScore, combo) << "1.4 s just out of pose: the grace time still scores";
    Slide(0.2f, 3);
    EXPECT_EQ(car->currentStyleScore, 0.0f);
    // The bank holds more than the score after the first second, because the points of the grace
    // time are included.
    EXPECT_GT(car->IndividualChallengeScore(), combo);
    EXPECT_EQ(car->currentStyleDuration, 0.0f);
    EXPECT_EQ(comboText->Content, std::to_string(int(engine::RoundHalfEven(car->IndividualChallengeScore()))))
        << "and the banked one";
}

TEST_F(Scoring, AHardHitLosesTheComboAndANewOneStartsInPose) {
    Slide(0.6f, 10);
    // Raises the flag by hand in place of a collision. The next style step uses it up: it clears
    // both the score and the flag, even though the car is still in pose.
    car->styleFailed = true;
    Slide(0.6f, 1);
    EXPECT_EQ(car->currentStyleScore, 0.0f);
    EXPECT_EQ(car->IndividualChallengeScore(), 0.0f) << "the broken combo's points are lost";
    // Without a localization table the key itself is expected as the text.
    const std::string lost =
        Game::localization ? Game::localization->Get("CHALLENGEDRIFTFAILED") : std::string("CHALLENGEDRIFTFAILED");
    EXPECT_EQ(comboText->Content, lost) << "and the marker says so";
    EXPECT_FALSE(car->styleFailed);
    Slide(0.6f, 1);
    EXPECT_GT(car->currentStyleScore, 0.0f) << "still in pose: the next combo begins";
}

TEST_F(Scoring, ABriefStraighteningKeepsTheComboAndItsDuration) {
    Slide(0.6f, 10);
    const float duration = car->currentStyleDuration;
    // Half a second straight is well within the grace time, so the duration keeps growing and
    // nothing is banked.
    Slide(0, 5);
    EXPECT_GT(car->currentStyleDuration, duration);
    Slide(0.6f, 1);
    EXPECT_EQ(car->IndividualChallengeScore(), 0.0f);
    EXPECT_GT(car->currentStyleScore, 0.0f);
}

TEST_F(Scoring, AComboBelowOnePointIsDropped) {
    // At 0.5 m/s a single frame earns a fraction of a point; the two assertions below confirm this
    // before the drop is tested.
    car->body->SetVelocity({0, 0, 0.5f});
    Slide(0.3f, 1);
    ASSERT_GT(car->currentStyleScore, 0.0f);
    ASSERT_LT(car->currentStyleScore, 1.0f);
    // GraceFrames() is 15 + 2 = 17, so 18 frames or 1.8 s pass, enough to end the combo.
    Slide(0, GraceFrames() + 1);
    EXPECT_EQ(car->IndividualChallengeScore(), 0.0f);
}

TEST_F(Scoring, OtherRacesScoreNoStyle) {
    // Overrides the submode chosen in SetUp while the mode stays CHALLENGE, so the submode alone
    // decides here.
    LoadingUI::SubMode = LoadingUI::GameSubmode::DAILYCHALLENGE;
    Slide(0.6f, 10);
    EXPECT_EQ(car->currentStyleScore, 0.0f);
}

TEST_F(Scoring, TheBowlingRunEndsInTheFrameItsTimeIsUp) {
    LoadingUI::SubMode = LoadingUI::GameSubmode::BOWLINGCHALLENGE;
    car->RequirementTime = 5;
    car->RaceStartTime = 10;
    // The run started at 10 and lasts 5, so its limit is 15. At 14.9 it goes on, and at exactly
    // 15.0 it is over: the limit itself counts as time up.
    const double times[] = {14.9, 15.0};
    const bool ended[] = {false, true};
    for (int frame = 0; frame < 2; ++frame) {
        engine::Time::Mutable().gameTime = times[frame];
        car->ProcessBowling();
        EXPECT_EQ(car->BowlingProcessed, ended[frame]) << times[frame];
    }
}

TEST_F(Scoring, EachPinCountsOnItsFirstContactWithAnythingButTheGround) {
    engine::Object& ground = *fixture.world.CreateObject("Lane");
    // The layer is what marks this box as ground; its collider is of the same kind as those of the
    // pins.
    ground.Layer = fixture.groundLayer;
    auto* groundCollider = ground.AddComponent<engine::BoxCollider>();
    BowlingPin* pins[2];
    engine::Collider* pinColliders[2];
    for (int index = 0; index < 2; ++index) {
        engine::Object& pin = *fixture.world.CreateObject("Pin");
        pinColliders[index] = pin.AddComponent<engine::BoxCollider>();
        pins[index] = pin.AddComponent<BowlingPin>();
    }
    // Hands the pin a contact with just the other collider filled in, so OnHit runs without a
    // physics step.
    auto touch = [](BowlingPin& pin, engine::Collider& other) {
        engine::Contact contact;
        contact.Other = &other;
        pin.OnHit(contact);
    };
    touch(*pins[0], *groundCollider);
    EXPECT_EQ(car->IndividualChallengeScore(), 0.0f) << "standing on the lane scores nothing";
    // The earlier ground contact has not used up the pin, so the car's touch scores the first
    // point. The same pin's second contact adds nothing, and the other pin's first contact, with a
    // pin and not the car, scores the second.
    touch(*pins[0], *car->CarCollider);
    touch(*pins[0], *pinColliders[1]);
    touch(*pins[1], *pinColliders[0]);
    EXPECT_EQ(car->IndividualChallengeScore(), 2.0f) << "the car's pin and the pin it knocked over";
    EXPECT_FALSE(pins[0]->active);
    EXPECT_FALSE(pins[1]->active);
}

// Uses no Scoring fixture, so it sets the modes itself and puts the mode back before the check.
TEST(StyleInPlay, TheComputerDriverScoresStylePointsDriftingThroughBends) {
    CarTrackFixture fixture;
    fixture.LayCourse({90, -90, 90}, 30, 80);
    auto* race = fixture.world.CreateObject("Race")->AddComponent<ZoneRace>();
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::STYLECHALLENGE;
    Car& car = fixture.AddCar("ROOKIE", 1, 0, true);
    race->playerCar = engine::Ref<Car>(&car);
    fixture.RunUntilPast(car, 0.95f, 60);
    LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
    // The drive may stop in the middle of a combo, so the points still running are added to the
    // banked ones.
    EXPECT_GT(car.IndividualChallengeScore() + car.currentStyleScore, 1.0f);
}

} // namespace
