/*
 * Exercises the rules that decide what a guided player is pointed at next: a chest to open or
 * collect, the race button or another page. TutorialHelper gets the player, table and settings
 * through the Game globals, so a test changes the player and asks again. The race delay is static
 * state that outlives a test, and has to be reset around each one.
 */
#include "core/HubWorld.h"

#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/scene/Time.h"
#include "meta/TutorialHelper.h"
#include "model/Chest.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// A guided player with the shipped balance table and settings, and no screen.
class TutorialRules : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player;

    void SetUp() override {
        game.SpawnHub();
        player = std::make_shared<GamePlayer>();
        // The global shares this object, so later changes made through the fixture's pointer are
        // seen by the helper.
        Game::gamePlayer = player;
        // -1 means that no delay is running; a value of 0 or more is the time at which it started.
        TutorialHelper::TapRaceButtonDelay = -1;
        ASSERT_TRUE(Game::metaGame);
        ASSERT_TRUE(TutorialHelper::InGuidance()) << "a new player is in the guided leagues";
    }
    void TearDown() override { TutorialHelper::TapRaceButtonDelay = -1; }

    std::shared_ptr<Chest> AddChest(bool opened, int64_t secondsAgo) {
        auto chest = std::make_shared<Chest>();
        chest->type = schema::MetaGame::Silver;
        // Taken before the push, so the slot equals the chest's index in the list, starting at 0.
        chest->slot = int32_t(player->NormalChests.size());
        // Here opened means that unlocking has begun; the chest is ready once its open time has
        // also passed since openingSince.
        chest->opened = opened;
        chest->openingSince = (engine::Date::Now() - engine::TimeSpan::FromSeconds(double(secondsAgo))).ToBinary();
        player->NormalChests.push_back(chest);
        return chest;
    }
    int64_t OpenTime() const { return Game::metaGame->GetChest(schema::MetaGame::Silver).OpenTime; }
};

TEST_F(TutorialRules, ALockedChestIsToBeOpenedUnlessAnotherIsUnlocking) {
    AddChest(false, 0);
    AddChest(false, 0);
    EXPECT_EQ(TutorialHelper::ChestToOpenInSlots(), 0);
    EXPECT_EQ(TutorialHelper::ChestToCollectInSlots(), -1);

    player->NormalChests[1]->opened = true;
    EXPECT_EQ(TutorialHelper::ChestToOpenInSlots(), -1) << "one chest unlocks at a time: nothing to start";
    EXPECT_EQ(TutorialHelper::ChestToCollectInSlots(), -1) << "its time is not over";

    // Backdated to one second more than the open time, so the chest is ready without waiting.
    player->NormalChests[1]->openingSince =
        (engine::Date::Now() - engine::TimeSpan::FromSeconds(double(OpenTime() + 1))).ToBinary();
    EXPECT_EQ(TutorialHelper::ChestToCollectInSlots(), 1);
    EXPECT_EQ(TutorialHelper::ChestToOpenInSlots(), -1) << "collecting comes first";
    EXPECT_FALSE(TutorialHelper::SelectCarToPerpare());
    EXPECT_FALSE(TutorialHelper::SelectCarToUpgrade());
}

TEST_F(TutorialRules, AboveTheGuidedLeaguesNothingIsPointedAt) {
    // The same locked chest would give slot 0 inside the guided leagues, so the -1 below comes
    // from the league and not from empty slots.
    AddChest(false, 0);
    const auto& table = *Game::metaGame->_Progress;
    // Exactly the trophies required for the first league past the last guided one, which is the
    // lowest count that ends the guidance.
    player->Trophies =
        int32_t(table.GetTrophyReq(schema::MetaGame::League(int(Game::settings().MaxTutorialLeague) + 1)));
    EXPECT_FALSE(TutorialHelper::InGuidance());
    EXPECT_EQ(TutorialHelper::ChestToOpenInSlots(), -1);
    EXPECT_FALSE(TutorialHelper::TapRaceButton());
    EXPECT_FALSE(TutorialHelper::ChangePageToMain());
}

TEST_F(TutorialRules, TheRaceIsPointedAtOnlyAfterTheDelayAndNeverWithFullSlots) {
    // Asking is not a pure query: the first call that finds the race due records the start time
    // and still answers false.
    EXPECT_FALSE(TutorialHelper::TapRaceButton()) << "the race becomes due: the delay starts";
    const float started = TutorialHelper::TapRaceButtonDelay;
    EXPECT_GE(started, 0.0f);
    // Seconds are turned into frames at 60 per second, with two more to get past the limit despite
    // rounding; a delay of 3 seconds would run 182 frames.
    game.Frames(int(Game::settings().TapRaceButtonDelay * 60.0f) + 2);
    EXPECT_TRUE(TutorialHelper::TapRaceButton());
    EXPECT_FLOAT_EQ(TutorialHelper::TapRaceButtonDelay, started) << "the delay counts from the first time";

    for (int slot = 0; slot < GamePlayer::ChestCount; ++slot)
        AddChest(true, 0);
    EXPECT_FALSE(TutorialHelper::TapRaceButton()) << "slots full: a race would win no chest";
    // Full slots also cancel the running delay, so the old start time is not kept.
    EXPECT_FLOAT_EQ(TutorialHelper::TapRaceButtonDelay, -1.0f);
}

TEST_F(TutorialRules, AwayFromTheMainPageAChestSendsThePlayerThere) {
    AddChest(false, 0);
    EXPECT_TRUE(TutorialHelper::ChangePageToMain()) << "no pager: the player is not on the main page";
    EXPECT_FALSE(TutorialHelper::ChangePageToGarage());
}

} // namespace
