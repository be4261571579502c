/*
 * Drives a donut stage by hand: tests call OnTouch on its markers with a car's collider, run
 * frames, and read the stage's reward state, the Deadline's time and the HUD bonus. SetUp
 * assembles the stage under an inactive root, switches it on once its parts are linked, gives the
 * game a fresh profile and runs one frame before the test body starts. The profile and the loading
 * mode are global, so TearDown restores the first and sets the second to NORMAL. Touches are
 * direct calls, so no car has to drive anywhere.
 */
#include "../car/CarTrackFixture.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/animation/StateMachine.h"
#include "engine/assets/Assets.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/physics/ShapeColliders.h"
#include "model/DeadlineState.h"
#include "profile/GamePlayer.h"
#include "race/car/Car.h"
#include "race/surfaces/DonutStage.h"
#include "raceui/CoreDrivingUI.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A donut stage of three markers with a reward, the player's car and the opponent, a Deadline run, and the HUD's
/// time bonus that pops up under the race time.
class Donuts : public testing::Test {
protected:
    CarTrackFixture fixture;
    DonutStage* stage = nullptr;
    std::vector<DonutIndicator*> markers;
    Car* player = nullptr;
    Car* opponent = nullptr;
    // Taken when the fixture is constructed, before SetUp swaps in its own profile, so that
    // TearDown can hand back the one that was there.
    std::shared_ptr<GamePlayer> savedProfile = Game::gamePlayer;
    engine::Text* bonusText = nullptr;
    engine::Animator* bonusPop = nullptr;

    void SetUp() override {
        fixture.LayCourse({}, 40, 200);
        player = &fixture.AddCar("ROOKIE", 1, 0, true);
        opponent = &fixture.AddCar("ROOKIE", 1, 1, true, {6, 0, 0});
        engine::Object& root = *fixture.world.CreateObject("Donut");
        // Off while it is built, so that the stage and its markers become active with spawn point,
        // prefab and Stage links in place.
        root.SetActive(false);
        stage = root.AddComponent<DonutStage>();
        engine::Object& spawn = *fixture.world.CreateObject("Spawn", &root);
        spawn.SetWorldPosition({10, 0, 10});
        stage->RewardSpawnPoint = engine::Ref<engine::Object>(&spawn);
        engine::Object& prize = *fixture.world.CreateObject("Prize");
        // Kept inactive, as it serves as the pattern for the rewards that appear under the spawn
        // point.
        prize.SetActive(false);
        stage->RewardPrefab = engine::Ref<engine::Object>(&prize);
        for (int index = 0; index < 3; ++index) {
            engine::Object& marker = *fixture.world.CreateObject("Marker", &root);
            auto* indicator = marker.AddComponent<DonutIndicator>();
            indicator->Stage = engine::Ref<DonutStage>(stage);
            markers.push_back(indicator);
        }
        root.SetActive(true);
        engine::Object& bonus = *fixture.world.CreateObject("Bonus", &fixture.hud->GetObject());
        bonus.AddComponent<engine::RectTransform>();
        bonus.AddComponent<engine::CanvasGroup>();
        bonusText = bonus.AddComponent<engine::Text>();
        bonusPop = bonus.AddComponent<engine::Animator>();
        bonusPop->Controller = engine::Asset<engine::StateMachine>(
            "animations/race/TimeBonus", fixture.assets->Load<engine::StateMachine>("animations/race/TimeBonus"));
        fixture.hud->TimeBonusText = engine::Ref<engine::Text>(bonusText);
        fixture.hud->TimeBonusAnimator = engine::Ref<engine::Animator>(bonusPop);
        Game::gamePlayer = std::make_shared<GamePlayer>();
        Game::gamePlayer->Deadlines.push_back(std::make_shared<DeadlineState>());
        // The tests measure against this value: 30 is left when nothing was earned, 30 + 15 = 45
        // after one reward.
        Game::gamePlayer->Deadlines.front()->TimeLeft = 30;
        fixture.Run(1);
    }
    void TearDown() override {
        Game::gamePlayer = savedProfile;
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
    }

    float TimeLeft() const { return Game::gamePlayer->Deadlines.front()->TimeLeft; }
};

// Nothing in SetUp chooses the mode; the stage itself has to do it.
TEST_F(Donuts, ADonutStageMakesTheRaceADeadline) {
    EXPECT_EQ(LoadingUI::Mode, LoadingUI::GameMode::CHALLENGE);
    EXPECT_EQ(LoadingUI::SubMode, LoadingUI::GameSubmode::DEADLINE);
    EXPECT_EQ(stage->Indicators.size(), 3u);
}

TEST_F(Donuts, LightingEveryMarkerAddsFifteenSecondsAndDropsTheReward) {
    for (DonutIndicator* marker : markers)
        marker->OnTouch(*player->CarCollider);
    // One frame is enough for the stage to find all three lit and add the time. Rewarding lasts
    // longer, but is over within the 1.5 seconds run below.
    fixture.Run(1);
    EXPECT_TRUE(stage->Rewarding);
    EXPECT_FLOAT_EQ(TimeLeft(), 45);
    EXPECT_EQ(bonusText->Content, "+0:15,00");
    fixture.Run(1);
    EXPECT_TRUE(bonusPop->IsInState("Pop")) << "the bonus pops up under the clock";
    fixture.Run(int(1.5f / CarTrackFixture::Step));
    EXPECT_FALSE(stage->Rewarding);
    EXPECT_EQ(stage->RewardSpawnPoint->ChildCount(), 1);
    for (DonutIndicator* marker : markers)
        EXPECT_FALSE(marker->GetObject().ActiveSelf()) << "its one reward given, the stage is done";
}

TEST_F(Donuts, AMarkerThatGoesOutBeforeTheLastIsLitGivesNothing) {
    markers[0]->OnTouch(*player->CarCollider);
    // In 2.2 seconds marker 0 goes out again, so lighting the other two leaves the set incomplete.
    fixture.Run(int(2.2f / CarTrackFixture::Step));
    markers[1]->OnTouch(*player->CarCollider);
    markers[2]->OnTouch(*player->CarCollider);
    fixture.Run(2);
    EXPECT_FALSE(stage->Rewarding);
    EXPECT_FLOAT_EQ(TimeLeft(), 30);
}

TEST_F(Donuts, ACrashPutsOutTheMarkersLitBeforeIt) {
    markers[0]->OnTouch(*player->CarCollider);
    markers[1]->OnTouch(*player->CarCollider);
    fixture.Run(1);
    // The restart voids the two touches before it; without that, marker 2 would complete the set
    // and pay out.
    player->Restart();
    player->Init(0); // as the start sequence places the car again
    markers[2]->OnTouch(*player->CarCollider);
    fixture.Run(2);
    EXPECT_FALSE(stage->Rewarding) << "the next attempt starts its donut afresh";
    EXPECT_EQ(markers[0]->Activated, 0.0f);
    EXPECT_FALSE(bonusPop->IsInState("Pop"));
}

// "All markers are lit" holds trivially for an empty list, and the stage must not take that for a
// finished donut.
TEST_F(Donuts, AStageWithoutMarkersGivesNothing) {
    engine::Object& bare = *fixture.world.CreateObject("Bare");
    auto* empty = bare.AddComponent<DonutStage>();
    // Prefab and spawn point are supplied, so the lack of a reward cannot be put down to a missing
    // link.
    empty->RewardPrefab = stage->RewardPrefab;
    empty->RewardSpawnPoint = stage->RewardSpawnPoint;
    fixture.Run(3);
    EXPECT_EQ(empty->Rewarded, 0) << "no marker was ever lit";
    EXPECT_FLOAT_EQ(TimeLeft(), 30);
}

TEST_F(Donuts, TheOpponentLightsNoMarker) {
    for (DonutIndicator* marker : markers)
        marker->OnTouch(*opponent->CarCollider);
    fixture.Run(1);
    EXPECT_FALSE(stage->Rewarding);
    EXPECT_EQ(markers[0]->Activated, 0.0f);
}

TEST_F(Donuts, SuccessiveRewardsFormARingAroundTheSpawnPoint) {
    // In the lighting test the markers switch off after one reward. Allowing three lets them be
    // lit again and spaces the rewards 360 / 3 = 120 degrees apart.
    stage->ActivationCount = 3;
    std::vector<engine::Vec3> places;
    for (int reward = 0; reward < 3; ++reward) {
        for (DonutIndicator* marker : markers)
            marker->OnTouch(*player->CarCollider);
        fixture.Run(int(1.5f / CarTrackFixture::Step));
        // Asserted, because the statements below read the last child, which is there once a reward
        // has dropped.
        ASSERT_EQ(stage->Rewarded, reward + 1);
        const engine::Object& spawn = *stage->RewardSpawnPoint;
        // The newest reward is the last child. Its place is kept relative to the spawn point,
        // which stands at (10, 0, 10).
        places.push_back(spawn.Child(spawn.ChildCount() - 1)->WorldPosition() - spawn.WorldPosition());
    }
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_NEAR(glm::length(places[index]), 2, 1e-4f);
        // Angles grow from +x towards -z, hence the minus sign. The second reward, 2 m out at 120
        // degrees, lies near (-1, 0, -1.73).
        const float degrees = glm::degrees(std::atan2(-places[index].z, places[index].x));
        const float expected = 120.0f * float(index);
        // atan2 answers between -180 and 180, so the third reward comes out as -120; adding 360
        // and taking the remainder gives the expected 240.
        EXPECT_NEAR(std::fmod(degrees + 360.0f, 360.0f), expected, 0.01f) << index;
    }
}

} // namespace
