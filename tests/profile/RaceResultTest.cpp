/*
 * Plays race results through the profile's rules and checks trophies, difficulty, streak chests,
 * gem drops and spin tokens. StartRace books the race as lost in advance, then RaceWon replaces
 * that booking or RaceLost adds to it, so a new race needs a new StartRace. The numbers come from
 * the table and ladder of RulesWorld, which single tests change in place.
 */
#include "RulesWorld.h"

#include "../support/ExpectedErrors.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

class RaceResult : public testsupport::RulesWorld {
protected:
    // The list is static and would carry its corrections into the next test.
    void TearDown() override {
        Game::LeagueGainDiffs.clear();
        RulesWorld::TearDown();
    }

    /// A race recorded as lost at its start, as car selection does.
    void StartRace() {
        player->RaceCollection = std::make_shared<RaceCollection>();
        // The loss is negative, -10 in the fixture, and is stored as the race's trophy change
        // right away.
        player->RaceCollection->Trophies = int32_t(table->_Progress->GetTrophyLoss(player->League()));
        player->RaceCollection->state = RaceCollection::Lost;
    }
};

} // namespace

TEST_F(RaceResult, AWinPaysTheLeagueGainWithItsCorrectionsAndNeverLessThanOne) {
    struct Case {
        const char* what;
        bool againstAI;
        int32_t balance;
        int64_t gain, loss;
        std::vector<int32_t> remote;
        int32_t trophies;
    };
    // Against the computer the balance is ignored: 20 - 15 = 5, and 10 - 15 = -5 is raised to 1.
    // Against a replay the loss plays no part: -30 - 50 + 20 = -60 becomes 1, a remote change of
    // 80 is cut to 50 and gives 0 + 50 + 20 = 70, and with an empty list 5 + 20 = 25.
    const Case cases[] = {
        {"the computer: gain plus the signed loss", true, 99, 20, -15, {}, 5},
        {"the computer in a league where the loss outweighs", true, 0, 10, -15, {}, 1},
        {"a replay: balance, remote change and gain", false, -30, 20, -15, {-50}, 1},
        {"a remote change is trusted up to 50", false, 0, 20, -15, {80}, 70},
        {"a league past the remote list gets none", false, 5, 20, -15, {}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table->_Progress->_TrophyGain[0] = c.gain;
        // Must be set before StartRace, which books the loss from this table.
        table->_Progress->_TrophyLoss[0] = c.loss;
        Game::LeagueGainDiffs = c.remote;
        StartRace();
        player->RaceWon(c.againstAI, c.balance);
        EXPECT_EQ(player->RaceCollection->Trophies, c.trophies);
        EXPECT_EQ(player->RaceCollection->state, RaceCollection::Won);
    }
}

TEST_F(RaceResult, ALossAddsTheBalanceToTheLossBookedAtTheStart) {
    StartRace();
    player->RaceLost(-3);
    // The booked -10 plus the balance of -3.
    EXPECT_EQ(player->RaceCollection->Trophies, -13);
    EXPECT_EQ(player->RaceCollection->state, RaceCollection::Lost);
}

TEST_F(RaceResult, DifficultyFollowsTheLastTenResultsAgainstTheReferenceRatio) {
    // Reference 0.6, step 0.1, cap 0.5.
    player->LastResults = {true, true, true, false, false, false, false, false, false, false};
    player->DifficultyControlRaw = 0.3f;
    // Adding the win pushes out the oldest result, which leaves 3 wins in 10. The ratio 0.3 is
    // below 0.6, so the raw value rises by one step from 0.3 to 0.4.
    player->ResolveDifficultyControl(true);
    EXPECT_EQ(player->LastResults.size(), 10u);
    EXPECT_TRUE(player->LastResults.front()) << "the oldest result dropped";
    EXPECT_FLOAT_EQ(player->WinRatio(), 0.3f);
    EXPECT_FLOAT_EQ(player->DifficultyControlRaw, 0.4f) << "winning less than the reference makes races easier";

    player->LastResults = {true, true, true, false, false, true, true, true, false};
    // Nine results with 6 wins plus this loss make 6 of 10, exactly the reference.
    player->ResolveDifficultyControl(false);
    EXPECT_FLOAT_EQ(player->WinRatio(), 0.6f);
    EXPECT_FLOAT_EQ(player->DifficultyControlRaw, 0.4f) << "exactly at the reference nothing moves";

    player->LastResults.assign(10, true);
    player->DifficultyControlRaw = 0.05f;
    // A ratio of 1.0 takes one step off, and 0.05 - 0.1 would be negative, so it stops at 0.
    player->ResolveDifficultyControl(true);
    EXPECT_FLOAT_EQ(player->DifficultyControlRaw, 0.0f) << "never below 0";

    player->DifficultyControlRaw = 3.0f;
    // The raw value may exceed the cap; the league's MaxDifficultyControl limits what is handed
    // out.
    EXPECT_FLOAT_EQ(player->DifficultyConrol(), 0.5f);
    ladder->Leagues[0]->MaxDifficultyControl = 0;
    EXPECT_FLOAT_EQ(player->DifficultyConrol(), 0.0f);
}

TEST_F(RaceResult, TheStreakChestCountsWinsInARowUntilOneWinShortOfFull) {
    // Three wins fill a streak chest in the fixture.
    std::shared_ptr<Chest> streak = SlotChest(MetaGame::Streak, 0);
    // Both chests start at 0, and the one in the lower slot counts first.
    std::shared_ptr<Chest> second = SlotChest(MetaGame::Streak, 1);
    StartRace();
    player->RaceWon(true, 0);
    player->RaceWon(true, 0);
    EXPECT_EQ(streak->streak, 2);
    player->RaceWon(true, 0);
    EXPECT_EQ(streak->streak, 2) << "one short of full, the chest waits for the race that fills it";
    EXPECT_EQ(second->streak, 1) << "the next streak chest counts instead";
    // A loss resets the chest that is still counting, while the one already a single win short
    // keeps its 2.
    player->RaceLost(0);
    EXPECT_EQ(streak->streak, 2);
    EXPECT_EQ(second->streak, 0);
}

TEST_F(RaceResult, GemPickupsStartTheirTimeoutAndTokensStayWithinTheMaximum) {
    EditSettings([](GameSettings& settings) {
        settings.GemPickupTimeout = 600;
        settings.SpinTokensMaxCount = 5;
    });
    StartRace();
    player->RaceCollection->HCDrops = true;
    player->RaceCollection->HC = 2;
    player->SpinlessRaces = 3;
    // Two gems were picked up, so the next drops wait 600 seconds. The count of races without a
    // spin token stays at 3 for such a race.
    player->RaceLost(0);
    EXPECT_EQ(player->NextHCDrops, ClockIn(600));
    EXPECT_EQ(player->SpinlessRaces, 3);

    StartRace();
    player->RaceCollection->HCDrops = true;
    player->RaceLost(0);
    EXPECT_FALSE(player->RaceCollection->HCDrops) << "drops that nobody picked up do not count";
    EXPECT_EQ(player->SpinlessRaces, 4);
    StartRace();
    // A token found in the race sets the count back to zero.
    player->RaceCollection->Spintokens = 1;
    player->RaceLost(0);
    EXPECT_EQ(player->SpinlessRaces, 0);

    struct Case {
        int32_t held, added, result;
    };
    // 3 + 5 is cut to the maximum of 5, but 7 already held is neither raised nor cut down to it.
    for (const Case& c : {Case{3, 5, 5}, Case{7, 5, 7}, Case{1, 2, 3}}) {
        player->Spintokens = c.held;
        player->AddSpintokens(c.added);
        EXPECT_EQ(player->Spintokens, c.result) << c.held << " + " << c.added;
    }
}
