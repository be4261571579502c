/*
 * Checks what the result screen writes to the profile when a race ends, and how its continue and
 * retry buttons behave. The fixture spawns the shipped screen and two cars with fixed race times,
 * and gives the profile a race collection. Tests call Show with the cars in the order they finish,
 * press buttons and then run frames so that waiting routines can go on. The screen takes the kind
 * of race from LoadingUI's statics, so a test sets the mode before it shows a car or presses a
 * button.
 */
#include "../profile/RulesWorld.h"

#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/assets/Templates.h"
#include "model/Chest.h"
#include "model/IndividualChallengeData.h"
#include "model/RaceCollection.h"
#include "model/RecentResultData.h"
#include "net/AdsManager.h"
#include "profile/LowImportantData.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "raceui/CoreResultUI.h"
#include "social/ChallengePageUI.h"

#include <gtest/gtest.h>

#include <string>

using schema::MetaGame;

namespace {

class ResultScreen : public testsupport::RulesWorld {
protected:
    CoreResultUI* screen = nullptr;
    // Hides the base class's member of the same name: plain player is the car here,
    // RulesWorld::player the profile.
    Car* player = nullptr;
    Car* opponent = nullptr;

    void SetUp() override {
        // The base goes first, since the lines below use its world, assets and profile.
        RulesWorld::SetUp();
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        Game::lowImportantData = std::make_shared<LowImportantData>();
        auto& templates = world.Set(std::make_shared<engine::Templates>(world, *world.Get<engine::Assets>()));
        screen = templates.Spawn("race/Result")->GetComponent<CoreResultUI>();
        player = MakeCar(0, 12.5f);
        opponent = MakeCar(1, 13.0f);
        RulesWorld::player->RaceCollection = std::make_shared<RaceCollection>();
        // Starting from Lost, a win can only be read back if the screen wrote it. A loss looks the
        // same as an untouched race, so the tests tell those two apart by the loss counter and
        // resultApplied.
        RulesWorld::player->RaceCollection->state = RaceCollection::Lost;
        RunFrames(1);
    }

    // The chest is held by a static, so it would reach the next test. The mode needs no reset here
    // because SetUp sets it anew.
    void TearDown() override {
        LoadingUI::SpeedChest.reset();
        RulesWorld::TearDown();
    }

    Car* MakeCar(int32_t slot, float raceTime) {
        Car* car = world.CreateObject(slot == 0 ? "Player" : "Opponent")->AddComponent<Car>();
        car->idx = slot;
        // The start is not zero, so the end time and the race time differ: a 12.5 s race ends at
        // 14.5. Code that took the end time for the duration would give another result.
        car->RaceStartTime = 2.0f;
        car->RaceEndTime = 2.0f + raceTime;
        return car;
    }

    RaceCollection::RaceCollectionState Outcome() const { return RulesWorld::player->RaceCollection->state; }
};

} // namespace

TEST_F(ResultScreen, TheFirstCarShownWinsAndTheRaceReachesTheProfileOnce) {
    struct Case {
        const char* what;
        std::string order; ///< "p" the player's car, "o" the opponent's, in the order they reach the screen.
        RaceCollection::RaceCollectionState outcome;
        int64_t wins, losses;
    };
    const Case cases[] = {
        {"the opponent first: a loss", "op", RaceCollection::Lost, 0, 1},
        {"the player first: a win that later calls do not undo", "pop", RaceCollection::Won, 2, 0},
        {"the opponent alone: nothing yet", "o", RaceCollection::Lost, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already run SetUp before the body, so that world is taken down
        // first and each case starts with a new screen and a new LowImportantData. The last case
        // is left for the framework's own TearDown.
        TearDown();
        SetUp();
        for (char who : c.order)
            screen->Show(who == 'p' ? *player : *opponent);
        EXPECT_EQ(Outcome(), c.outcome);
        // Only the player's own car settles the race, so the expected flag is simply whether the
        // order contains a p.
        EXPECT_EQ(screen->resultApplied, c.order.find('p') != std::string::npos);
        EXPECT_EQ(Game::lowImportantData->TotalRaceWins, c.wins);
        EXPECT_EQ(Game::lowImportantData->TotalRaceLosses, c.losses);
        EXPECT_EQ(screen->GetObject().ActiveSelf(), c.order.find('p') != std::string::npos)
            << "the screen comes up with the player's car only";
    }
}

TEST_F(ResultScreen, ASpeedChestRaceExactlyOnTheLimitIsWon) {
    LoadingUI::Mode = LoadingUI::GameMode::SPEEDCHEST;
    // Each league gets the same limit, so the result does not depend on the player's league. All
    // the times used are exact in binary, so 14.5 - 2 equals the race time of 12.5 without
    // rounding.
    table->_Cards->_SpeedChestTime.assign(MetaGame::LeagueCount, 14.5);
    RulesWorld::player->SpeedChestsInLeauge = 2;
    LoadingUI::SpeedChest = std::make_shared<Chest>();
    player->RaceEndTime = player->RaceStartTime + 12.5f;
    screen->Show(*player);
    EXPECT_TRUE(LoadingUI::SpeedChest->speedRaceWon) << "14.5 s less one second per chest won: 12.5 s";

    // A new chest drops the verdict of the first race. With three chests won the limit is 14.5 - 3
    // = 11.5 s, which the same 12.5 s race misses.
    LoadingUI::SpeedChest = std::make_shared<Chest>();
    RulesWorld::player->SpeedChestsInLeauge = 3;
    screen->Show(*player);
    EXPECT_FALSE(LoadingUI::SpeedChest->speedRaceWon);
}

TEST_F(ResultScreen, ATapLeavesOnceTheFinishRoutineIsDoneAndFurtherTapsChangeNothing) {
    RulesWorld::player->IAdsCleanR = 3;
    screen->Show(*player);
    // Without a race controller nothing holds the screen back.
    screen->OnContinue();
    // No frame has run since the first tap, so these further taps arrive while leaving is still
    // pending. If each of them counted, the three advert-free races would all be gone.
    screen->OnContinue();
    screen->OnBack();
    RunFrames(3);
    EXPECT_TRUE(screen->FinishedResultScreen);
    EXPECT_EQ(RulesWorld::player->IAdsCleanR, 2) << "one advert-free race used, however many taps";
}

TEST_F(ResultScreen, ALostTutorialRaceLoadsTheTutorialsSceneAgainByTheNameItWasLoadedBy) {
    world.ReplaceActiveScene("Scenes/Tutorial");
    auto& templates = *world.Get<engine::Templates>();
    // The screen and cars from SetUp came from the scene just replaced, so new ones are made. The
    // templates are held by the world and are fetched again from there.
    screen = templates.Spawn("race/Result")->GetComponent<CoreResultUI>();
    player = MakeCar(0, 14.0f);
    opponent = MakeCar(1, 13.0f);
    RunFrames(1);
    LoadingUI::Mode = LoadingUI::GameMode::TUTORIAL;
    // Cleared first, so that the name found at the end must have been set while leaving this race.
    LoadingUI::LastLoadedLevel.clear();
    // The opponent is shown first, which makes the race a loss, in line with its 13 s against the
    // player's 14 s.
    screen->Show(*opponent);
    screen->Show(*player);
    screen->OnContinue();
    RunFrames(3);
    EXPECT_EQ(LoadingUI::LastLoadedLevel, "Scenes/Tutorial");
}

TEST_F(ResultScreen, ThePlayerJoinsTheRecentResultsByTimeAheadOfAnEqualTimeWithAtMostNineOthers) {
    struct Case {
        const char* what;
        std::vector<float> others;
        float mine;
        size_t rows, myRank;
    };
    // In the first case the nine fastest others, 30 to 38, stay and 39 to 41 go, although they
    // beat the player's 50: the player always keeps a row. In the second, 31 goes in after 30 and
    // before the other 31, which gives rank 2 of 4.
    const Case cases[] = {
        {"slower than twelve: three dropped, the player last",
         {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41},
         50,
         10,
         10},
        {"an equal time ranks the player ahead", {30, 31, 32}, 31, 4, 2},
        {"fastest of all", {30, 31}, 20, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<RecentResultData>> rows;
        for (float time : c.others)
            rows.push_back(std::make_shared<RecentResultData>(0, "rival", "00_Default", MetaGame::ROOKIE, nullptr, 1,
                                                              time, false, nullptr));
        auto me = std::make_shared<RecentResultData>(0, "me", "00_Default", MetaGame::ROOKIE, nullptr, 1, c.mine, true,
                                                     nullptr);
        // The list is changed in place, both in length and in order.
        CoreResultUI::MergePlayer(rows, me);
        ASSERT_EQ(rows.size(), c.rows);
        // Compares pointers: the row must be the very object passed in, not a copy with equal
        // values.
        EXPECT_EQ(rows[c.myRank - 1], me);
        // Ids are handed out again by final place, counting from 1, after the extra rows are gone.
        for (size_t index = 0; index < rows.size(); ++index)
            EXPECT_EQ(rows[index]->Id, int32_t(index) + 1);
    }
}

TEST_F(ResultScreen, AGemRetryUndoesTheLastAttemptOnceAndTakesThePrice) {
    const int32_t price = Game::settings().RetrySoloChallengeGemPrice;
    auto challenge = std::make_shared<IndividualChallengeData>();
    challenge->carsUsed = {MetaGame::ECard(2), MetaGame::ECard(3)};
    challenge->scores = {120.0f, 40.0f};
    challenge->finished = true;
    RulesWorld::player->CurrentIndividualChallenge = {challenge};
    ChallengePageUI::CurrentViewID = 0;
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::STYLECHALLENGE;
    // Exactly one retry can be paid for, so the balance of 0 at the end shows that the price was
    // taken.
    RulesWorld::player->HardCurrency = price;
    screen->GetObject().SetActive(true); // shown with the player's finish

    screen->OnRetryByGems();
    // The second press comes before any frame has run. Undoing twice would also remove the 120 and
    // its car.
    screen->OnRetryByGems();
    RunFrames(2);
    // Scores and cars are parallel lists, so the last entry must leave both, or the remaining
    // scores would belong to the wrong cars.
    EXPECT_EQ(challenge->scores, (std::vector<float>{120.0f}));
    EXPECT_EQ(challenge->carsUsed, (std::vector<MetaGame::ECard>{MetaGame::ECard(2)}));
    EXPECT_EQ(challenge->totalRetryCount, 1);
    EXPECT_FALSE(challenge->finished);
    EXPECT_EQ(RulesWorld::player->HardCurrency, 0);
}

TEST_F(ResultScreen, ARetryWaitsForTheFinishRoutineToRecordTheAttempt) {
    auto challenge = std::make_shared<IndividualChallengeData>();
    challenge->carsUsed = {MetaGame::ECard(2)};
    challenge->scores = {120.0f};
    RulesWorld::player->CurrentIndividualChallenge = {challenge};
    ChallengePageUI::CurrentViewID = 0;
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    ZoneRace* race = world.CreateObject("Race")->AddComponent<ZoneRace>();
    // With a controller in the world the retry waits for its player car's FinishCompleted; the
    // tests without a controller have nothing to wait for.
    race->playerCar = engine::Ref<Car>(player);
    RulesWorld::player->HardCurrency = 100;
    screen->GetObject().SetActive(true);

    screen->RetryByAds();
    RunFrames(3);
    EXPECT_EQ(challenge->scores.size(), 1u) << "the attempt is not recorded yet: nothing to undo";
    // Plays the part of the finish routine: the attempt is recorded and the car marked as finished
    // before the next frame. The waiting retry then removes the 30, not the earlier 120.
    challenge->carsUsed.push_back(MetaGame::ECard(3));
    challenge->scores.push_back(30.0f);
    player->FinishCompleted = true;
    RunFrames(2);
    EXPECT_EQ(challenge->scores, (std::vector<float>{120.0f}));
    EXPECT_EQ(RulesWorld::player->HardCurrency, 100) << "the advert paid";
}

TEST_F(ResultScreen, AWatchedRetryVideoRepeatsTheStepOnceAndSecondRewardsChangeNothing) {
    auto challenge = std::make_shared<IndividualChallengeData>();
    challenge->carsUsed = {MetaGame::ECard(2), MetaGame::ECard(3)};
    challenge->scores = {120.0f, 40.0f};
    RulesWorld::player->CurrentIndividualChallenge = {challenge};
    ChallengePageUI::CurrentViewID = 0;
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::BOWLINGCHALLENGE;
    RulesWorld::player->HardCurrency = 50;
    screen->GetObject().SetActive(true);
    AdsManager* ads = world.CreateObject("Ads")->AddComponent<AdsManager>();
    RunFrames(1);

    // A result without a request before it must not reach the challenge.
    ads->HandleShowResult();
    RunFrames(2);
    EXPECT_EQ(challenge->scores.size(), 2u) << "no advert was asked for: nothing is paid";
    // The request names the object to be rewarded and the kind of reward; the result that follows
    // pays for this one request.
    ads->ShowAd(&screen->GetObject(), AdsManager::RewardType::RetrySoloChallenge);
    ads->HandleShowResult();
    // The request was used up by the first result, so this one has nothing left to pay.
    ads->HandleShowResult();
    RunFrames(2);
    EXPECT_EQ(challenge->scores, (std::vector<float>{120.0f}));
    EXPECT_EQ(challenge->totalRetryCount, 1);
    EXPECT_EQ(RulesWorld::player->HardCurrency, 50) << "the video paid, not the gems";
}
