/*
 * Runs the challenge records against a live profile and installed settings. Records store only the
 * name or type of their kind and find its rules through Game, so the fixture installs the settings
 * before a test body runs. A team challenge keeps two lists: DuelsNew is what the server sent,
 * Duels is what the player has been shown, and much of the logic compares them. The last two tests
 * leave the settings alone and check the rows that ship with the game.
 */
#include "../profile/ProfileWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/ChallengeTimeLock.h"
#include "model/DailyChallengeData.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using testsupport::ProfileWorld;

/// A live profile with its account id and a settings copy holding two kinds: a two-car team race and a style duel.
class ChallengeRecords : public ProfileWorld {
protected:
    std::shared_ptr<GamePlayer> player;
    // Game is given this same object, so a test can still change the rules through the pointer
    // after SetUp.
    std::shared_ptr<GameSettings> settings;

    void SetUp() override {
        ProfileWorld::SetUp();
        // The code under test finds the player through the live profile, not through an argument,
        // so the profile must be live before a record is used. "me" is the id by which records
        // recognise their own entry.
        player = Live(std::make_shared<GamePlayer>());
        player->CloudKitID = "me";
        settings = GameSettings::Prepare();
        settings->Challenges = {Kind("Team", 2), Kind("Style", 1)};
        Game::SetSettings(settings);
    }

    static std::shared_ptr<ChallengeConfig> Kind(std::string name, int32_t cars) {
        auto kind = std::make_shared<ChallengeConfig>();
        kind->Name = std::move(name);
        kind->CarCount = cars;
        kind->TimeLength = 86400;
        return kind;
    }

    // Counts from the profile's clock and returns the binary form that the records store. A
    // negative number of hours gives a moment already past.
    int64_t InHours(double hours) const { return GamePlayer::Now(true).AddSeconds(hours * 3600.0).ToBinary(); }

    // Side is -1 for left, 1 for right and 0 for neither; a result of 0 means that none has been
    // set yet.
    static std::shared_ptr<ChallengeDuelData> Entry(std::string id, int32_t slot, int32_t side, float result) {
        auto entry = std::make_shared<ChallengeDuelData>();
        entry->ID = std::move(id);
        entry->Slot = slot;
        entry->Side = side;
        entry->Result = result;
        return entry;
    }

    /// A "Team" challenge whose own entry ("me", left, slot 0) is on the server; `seen` are the entries shown.
    std::shared_ptr<ChallengeData> Team(std::vector<std::shared_ptr<ChallengeDuelData>> seen, double endsInHours) {
        auto challenge = std::make_shared<ChallengeData>();
        challenge->Name = "Team";
        // Must name an entry that is present in DuelsNew: a record whose own entry is missing
        // there counts as finished, whatever its end time.
        challenge->OwnRecordId = "me";
        challenge->Version = std::string(GamePlayer::Version);
        challenge->EndTime = InHours(endsInHours);
        challenge->DuelsNew = {Entry("me", 0, -1, 0)};
        challenge->Duels = std::move(seen);
        return challenge;
    }
};

TEST_F(ChallengeRecords, FinishWhenTheirEndPassesTheirOwnEntryGoesAnErrorComesOrAnotherFormatMadeThem) {
    struct Case {
        const char* what;
        std::function<void(ChallengeData&)> change;
        bool finished;
    };
    // Each case alters one thing in a record that would otherwise still be running. An empty
    // Version is accepted, while a different one finishes the record at once. The end used in the
    // last case, -0.01 hours, is 36 seconds ago.
    const Case cases[] = {
        {"running", [](ChallengeData&) {}, false},
        {"no version recorded", [](ChallengeData& c) { c.Version.clear(); }, false},
        {"nothing received", [](ChallengeData& c) { c.DuelsNew.clear(); }, true},
        {"own entry gone", [](ChallengeData& c) { c.DuelsNew = {Entry("rival", 0, 1, 0)}; }, true},
        {"server error", [](ChallengeData& c) { c.Error = true; }, true},
        {"an older release's record", [](ChallengeData& c) { c.Version = "0.70"; }, true},
        {"past its end", [this](ChallengeData& c) { c.EndTime = InHours(-0.01); }, true},
    };
    for (const Case& test : cases) {
        // A new record for each case, so the changes never add up.
        std::shared_ptr<ChallengeData> challenge = Team({}, 5);
        test.change(*challenge);
        EXPECT_EQ(challenge->Finished(), test.finished) << test.what;
        EXPECT_EQ(challenge->ShowBadge(), test.finished) << test.what;
    }
}

TEST_F(ChallengeRecords, JudgeTheSidesByTheirTotalsOfNonZeroResults) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<ChallengeDuelData>> seen;
        double endsInHours;
        // 1 when the own side leads, -1 when it is behind or level, and 0 when a side lacks a
        // result and the totals cannot be compared.
        int winningState;
        bool win;
    };
    // The kind has two cars, so a side needs two results that are not 0. With 30 + 20 against 25 +
    // 25 the tie gives -1, and with 30 + 19 = 49 against 50 the own side leads. Win also needs the
    // end to have passed. A rival side that is then one result short loses even at 10 against 180,
    // and an entry with side 0 does not fill the gap.
    const Case cases[] = {
        {"a tie loses for both",
         {Entry("me", 0, -1, 30), Entry("a", 1, -1, 20), Entry("b", 0, 1, 25), Entry("c", 1, 1, 25)},
         -1,
         -1,
         false},
        {"the lower total leads and wins",
         {Entry("me", 0, -1, 30), Entry("a", 1, -1, 19), Entry("b", 0, 1, 25), Entry("c", 1, 1, 25)},
         -1,
         1,
         true},
        {"still running: leading is no win",
         {Entry("me", 0, -1, 30), Entry("a", 1, -1, 19), Entry("b", 0, 1, 25), Entry("c", 1, 1, 25)},
         5,
         1,
         false},
        {"the other side one result short after the end wins whatever the totals",
         {Entry("me", 0, -1, 90), Entry("a", 1, -1, 90), Entry("b", 0, 1, 10)},
         -1,
         0,
         true},
        {"a result of exactly 0 is no result",
         {Entry("me", 0, -1, 30), Entry("a", 1, -1, 0), Entry("b", 0, 1, 25), Entry("c", 1, 1, 25)},
         -1,
         0,
         false},
        {"entries of no side count for nobody",
         {Entry("me", 0, -1, 30), Entry("a", 1, -1, 20), Entry("b", 0, 1, 25), Entry("x", 1, 0, 1)},
         -1,
         0,
         true},
        {"an own entry of no side never wins",
         {Entry("me", 0, 0, 30), Entry("a", 0, -1, 10), Entry("a2", 1, -1, 10), Entry("b", 0, 1, 25),
          Entry("c", 1, 1, 25)},
         -1,
         -1,
         false},
    };
    for (const Case& test : cases) {
        std::shared_ptr<ChallengeData> challenge = Team(test.seen, test.endsInHours);
        EXPECT_EQ(challenge->CurrentWinningState(), test.winningState) << test.what;
        EXPECT_EQ(challenge->Win(), test.win) << test.what;
    }
}

TEST_F(ChallengeRecords, OfAKindTheSettingsNoLongerHoldHaveNoPairsNoStandingAndNoWin) {
    std::shared_ptr<ChallengeData> challenge =
        Team({Entry("me", 0, -1, 20), Entry("a", 1, -1, 20), Entry("b", 0, 1, 25), Entry("c", 1, 1, 25)}, -1);
    // Under the name Team these entries would win, 40 against 50 after the end. Only the failed
    // lookup of the kind explains the different answers.
    challenge->Name = "Retired";
    EXPECT_TRUE(challenge->PairedDuels().empty());
    EXPECT_EQ(challenge->CurrentWinningState(), 0);
    EXPECT_FALSE(challenge->Win());
}

TEST_F(ChallengeRecords, PairEverySlotLeftAgainstRightWithEmptyPlacesForSlotsNobodyTook) {
    std::shared_ptr<ChallengeData> challenge = Team({}, 5);
    // The call does more than read: it fills Duels with an empty entry for each free place, 2
    // slots x 2 sides = 4.
    const std::vector<std::shared_ptr<DuelPair>>& pairs = challenge->PairedDuels();
    ASSERT_EQ(pairs.size(), 2u);
    ASSERT_EQ(challenge->Duels.size(), 4u);
    for (int32_t slot = 0; slot < 2; ++slot) {
        std::shared_ptr<ChallengeDuelData> left = pairs[size_t(slot)]->Assignment1();
        std::shared_ptr<ChallengeDuelData> right = pairs[size_t(slot)]->Assignment2();
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->Slot, slot);
        EXPECT_EQ(left->Side, ChallengeData::LeftSide);
        EXPECT_EQ(right->Side, ChallengeData::RightSide);
        EXPECT_FALSE(left->HasCar);
        // The link back to the challenge is weak, because the challenge owns its entries and a
        // strong link would keep both alive forever.
        EXPECT_EQ(left->parent.lock(), challenge);
    }

    // A rival taking slot 1 on the right replaces the empty place in the same pair object that views hold.
    const std::shared_ptr<DuelPair> second = pairs[1];
    // The rival is placed behind the empty entry for the same slot and side, so being first in the
    // list must not decide who fills the pair.
    challenge->Duels.push_back(Entry("rival", 1, 1, 31));
    challenge->PairedDuels();
    EXPECT_EQ(challenge->PairedDuels()[1], second);
    EXPECT_EQ(second->Assignment2()->ID, "rival");
    // Four empty places and the rival make 5. The replaced place stays in Duels, and repeated
    // calls add nothing.
    EXPECT_EQ(challenge->Duels.size(), 5u) << "no second round of placeholders";
}

TEST_F(ChallengeRecords, SeenEntriesTellWhatChangedOnTheServerAndTakeOverOnlyIdentityAndLook) {
    // The shown entry has no ID yet, so its counterpart from the server has to be found by slot
    // and side.
    std::shared_ptr<ChallengeData> challenge = Team({Entry("", 0, 1, 0)}, 5);
    std::shared_ptr<ChallengeDuelData> fresh = Entry("rival", 0, 1, 28.5f);
    fresh->Name = "Rival";
    fresh->uad->skin = "TAXI_sk1";
    challenge->DuelsNew.push_back(fresh);

    std::shared_ptr<ChallengeDuelData> seen = challenge->Duels[0];
    // Set by hand because this test never calls PairedDuels. NewData takes no argument, so the
    // entry can reach DuelsNew only through its parent.
    seen->parent = challenge;
    EXPECT_EQ(seen->NewData(), fresh);
    EXPECT_TRUE(seen->HasNewPlate());
    EXPECT_TRUE(seen->HasNewTime());
    // The received entry brings a name, a skin and a result but no car, so the car alone is not
    // reported as new.
    EXPECT_FALSE(seen->HasNewCar());
    EXPECT_FALSE(seen->HasName());

    // Copies the ID and the look but not the result. Were the result taken over here as well,
    // HasNewTime would turn false and the screen would have no change left to show.
    seen->TransferOtherNew();
    EXPECT_TRUE(seen->HasData);
    EXPECT_EQ(seen->ID, "rival");
    EXPECT_EQ(seen->uad->skin, "TAXI_sk1");
    EXPECT_TRUE(seen->HasNewTime()) << "the result stays for the screen to count up";
    EXPECT_TRUE(seen->HasNewPlate());

    // Duels holds no entry for "me", so the one from DuelsNew is returned.
    EXPECT_EQ(challenge->MyDuelData(), challenge->DuelsNew[0]) << "not seen yet: the received own entry";
}

TEST_F(ChallengeRecords, RememberEachEntryAskedForOnceUntilItsAnswerCame) {
    std::shared_ptr<ChallengeData> challenge = Team({}, 5);
    challenge->SetWaitingUpdate(0, 1);
    // Slot and side together identify a request. Repeating it adds nothing, so the three calls
    // leave two requests, and one answer is enough to clear each of them.
    challenge->SetWaitingUpdate(0, 1);
    challenge->SetWaitingUpdate(1, -1);
    EXPECT_EQ(challenge->WaitingForUpdate.size(), 2u);
    challenge->FinishedWaitingForUpdate(0, 1);
    EXPECT_TRUE(challenge->IsWaitingUpdate());
    challenge->FinishedWaitingForUpdate(1, -1);
    EXPECT_FALSE(challenge->IsWaitingUpdate());
}

TEST_F(ChallengeRecords, DailyBoardListsTheFastestFirstAndPlayersWithoutARunLastInTheirOrder) {
    DailyChallengeData daily;
    // Every ordering comparison with NaN is false, so sorting by the raw score would give no valid
    // order. It has to be treated as no run, like 0 and -1.
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const std::pair<const char*, float> rows[] = {
        {"slow", 12.5f}, {"none", 0.0f}, {"me", 9.1f}, {"broken", notANumber}, {"late", -1.0f}};
    for (const auto& [user, score] : rows) {
        auto record = std::make_shared<DailyChallengeRecord>();
        record->userID = user;
        record->score = score;
        daily.records.push_back(record);
    }

    // The two real times come first, 9.1 before 12.5. The rest keep the order in which they were
    // added: none, broken, late.
    const std::vector<std::shared_ptr<LeaderboardData<float>>> board = daily.GetCachedData();
    const char* order[] = {"me", "slow", "none", "broken", "late"};
    ASSERT_EQ(board.size(), 5u);
    for (size_t place = 0; place < board.size(); ++place) {
        EXPECT_EQ(board[place]->userID, order[place]);
        // Places count from 1, and rows without a run are numbered too.
        EXPECT_EQ(board[place]->Id, int32_t(place + 1));
        EXPECT_EQ(board[place]->hasCar, place < 2) << order[place];
        EXPECT_EQ(board[place]->isMe, place == 0);
        EXPECT_EQ(board[place]->level, 1);
    }
}

TEST_F(ChallengeRecords, DailyBoardCountsAsUpdatedOnlyWhenANewBoardDiffers) {
    DailyChallengeData daily;
    auto row = std::make_shared<LeaderboardData<float>>();
    row->userID = "rival";
    row->name = "Rival";
    row->score = 31.0f;
    daily.SetCachedData({row});
    EXPECT_TRUE(daily.Updated);
    ASSERT_EQ(daily.records.size(), 1u);
    EXPECT_EQ(daily.records[0]->name, "Rival");

    // Nothing in the setter clears the flag, so it is reset here to show that an equal board does
    // not raise it again.
    daily.Updated = false;
    daily.SetCachedData({row});
    EXPECT_FALSE(daily.Updated) << "the same board again";
    // Changes the very object that was passed in before. The difference can be noticed only if the
    // board kept the values themselves and not just the pointer.
    row->score = 30.5f;
    daily.SetCachedData({row});
    EXPECT_TRUE(daily.Updated);
}

TEST_F(ChallengeRecords, DailyRecordFinishesAtItsEndOrWhenAnotherFormatMadeIt) {
    DailyChallengeData daily;
    daily.EndTime = InHours(2);
    EXPECT_FALSE(daily.Finished());
    // Ends the record two hours before its EndTime.
    daily.Version = "0.70";
    EXPECT_TRUE(daily.Finished());
    // No run was ever recorded here, so a daily win follows from the record being finished and not
    // from a place on the board.
    EXPECT_TRUE(daily.Win());
    // Back to the current version, so that only the passed end can finish the record in the checks
    // that follow.
    daily.Version = std::string(GamePlayer::Version);
    daily.EndTime = InHours(-1);
    EXPECT_TRUE(daily.ShowBadge());
    daily.SawAfterEnd = true;
    EXPECT_FALSE(daily.ShowBadge());
}

TEST_F(ChallengeRecords, SoloRetriesStopAtTheRunsTotalAndAtEachStagesOwnLimit) {
    auto solo = std::make_shared<IndividualConfig>();
    solo->type = IndividualConfig::Bowling;
    // Four steps against three entries in the retry list, which leaves the last stage without a
    // limit of its own.
    for (int step = 0; step < 4; ++step)
        solo->steps.push_back(std::make_shared<ICStep>());
    settings->IndividualChallenges = {solo};
    settings->RetrySoloChallengeTotalCount = 4;
    settings->RetrySoloChallengeStageCount = {2, 1, 1};

    IndividualChallengeData run;
    run.type = IndividualConfig::Bowling;
    // This query also fills an empty retryCount with one zero for each entry of the retry list.
    // The write to retryCount[0] further down depends on that.
    EXPECT_TRUE(run.CanRetry());
    EXPECT_EQ(run.retryCount, (std::vector<int32_t>{0, 0, 0})) << "a run without counts starts from zero";

    run.retryCount[0] = 2;
    EXPECT_FALSE(run.CanRetry()) << "first stage used up";
    // The number of scores is the index of the current stage. One score leads to stage 1, whose
    // single retry is unused, so a retry is possible again.
    run.scores = {100.0f};
    EXPECT_EQ(run.currentStepNumber(), 1);
    EXPECT_TRUE(run.CanRetry());
    run.scores = {100.0f, 90.0f, 80.0f};
    EXPECT_EQ(run.currentStep(), solo->steps[3]);
    EXPECT_FALSE(run.CanRetry()) << "a stage the retry list does not reach has no retries";
    run.scores.push_back(70.0f);
    // After the fourth score the number falls back to 0, the same as for a run not yet started.
    // Only the null step tells the two apart.
    EXPECT_EQ(run.currentStepNumber(), 0);
    EXPECT_EQ(run.currentStep(), nullptr);

    run.scores.clear();
    run.retryCount = {0, 0, 0};
    // The counts for each stage are all 0 here, so the refusal comes from the total of 4 alone.
    run.totalRetryCount = 4;
    EXPECT_FALSE(run.CanRetry()) << "the run's total is used up at every stage";

    run.type = IndividualConfig::Style;
    run.totalRetryCount = 0;
    // The settings hold only a Bowling ladder, so a Style run finds no config and must answer
    // without one.
    EXPECT_EQ(run.config(), nullptr);
    EXPECT_EQ(run.currentStepNumber(), 0);
}

TEST_F(ChallengeRecords, TimeLocksHoldAKindUntilTheirEndAndAreDroppedOnceOver) {
    auto running = std::make_shared<ChallengeTimeLock>();
    running->type = "Team";
    running->endTime = InHours(3);
    auto over = std::make_shared<ChallengeTimeLock>();
    over->type = "Style";
    over->endTime = InHours(-1);
    player->ChallengeTimeLocks = {over, running};

    // The stored end is still returned although it has passed. This has to be asked first: once
    // the expired lock has been dropped, the same call gives 0, as checked below.
    EXPECT_EQ(ChallengeTimeLock::IsChallengeExpireLockedEndTime("Style"), over->endTime);
    EXPECT_FALSE(ChallengeTimeLock::IsChallengeExpireLocked("Style"));
    EXPECT_EQ(player->ChallengeTimeLocks.size(), 1u);
    EXPECT_EQ(ChallengeTimeLock::IsChallengeExpireLockedEndTime("Style"), 0);
    EXPECT_TRUE(ChallengeTimeLock::IsChallengeExpireLocked("Team"));
}

TEST_F(ChallengeRecords, DebugBuildsShortenChallengesAndSoloRefreshes) {
    std::shared_ptr<ChallengeConfig> kind = Kind("Team", 2);
    kind->JoinTimeBuffer = 5400;
    EXPECT_EQ(kind->GetTimeLength(), 86400);
    EXPECT_EQ(kind->GetJoinTimeBuffer(), 5400);

    // The flag applies to the whole process and must be switched off again. EXPECT does not stop a
    // test when it fails, so the reset near the end is still reached after one.
    host::Platform::SetDebugBuild(true);
    EXPECT_EQ(kind->GetTimeLength(), 600);
    EXPECT_EQ(kind->GetJoinTimeBuffer(), 300);
    kind->JoinTimeBuffer = 0;
    // A kind without a buffer keeps 0 and is not raised to the debug value of 300.
    EXPECT_EQ(kind->GetJoinTimeBuffer(), 0);

    // Prepare applies the shortening while it builds the settings, so this value is already the
    // debug one. A copy prepared with the flag off must hold exactly 60 times as much.
    const int32_t shipped = GameSettings::Prepare()->IndividualChallenges.at(0)->refreshTime;
    host::Platform::SetDebugBuild(false);
    EXPECT_EQ(shipped * 60, GameSettings::Prepare()->IndividualChallenges.at(0)->refreshTime);
}

TEST_F(ChallengeRecords, WeekendKindsAreOfferedEveryDayWhenTheRemoteSettingsSaySo) {
    std::shared_ptr<ChallengeConfig> kind = Kind("Weekend", 3);
    kind->WeekendOnly = true;
    EXPECT_TRUE(kind->IsWeekendOnly());
    Game::AlwaysWeekendChallenge = true;
    EXPECT_FALSE(kind->IsWeekendOnly());
    // The flag is static and outlives the test, so it is put back by hand.
    Game::AlwaysWeekendChallenge = false;
}

TEST_F(ChallengeRecords, DailyCoinsFollowThePlaceAndTheBoardsSize) {
    DailyChallengeConfig daily;
    daily.DailyChallengeSCBasePerPosition = {10, 5};
    daily.DailyChallengeSCPerPlayer = 2;
    // Base for the place x players x coins per player: 10 x 20 x 2 = 400. Place 3 is past the end
    // of the list and place 0 is no place, so both pay nothing.
    EXPECT_EQ(daily.CoinsFor(1, 20), 400);
    EXPECT_EQ(daily.CoinsFor(2, 20), 200);
    EXPECT_EQ(daily.CoinsFor(3, 20), 0);
    EXPECT_EQ(daily.CoinsFor(0, 20), 0);
}

/// The shipped challenge rows as a designer promises them.
class ShippedChallenges : public ProfileWorld {};

TEST_F(ShippedChallenges, HaveUniqueKindsWithOneStyleTwoFriendsAndOneWeekendKind) {
    const GameSettings& shipped = Game::settings();
    std::set<std::string> names;
    int style = 0, friends = 0, weekend = 0;
    for (const std::shared_ptr<ChallengeConfig>& kind : shipped.Challenges) {
        // insert reports false in second when the name is already there, which is how a duplicate
        // shows up.
        EXPECT_TRUE(names.insert(kind->Name).second) << kind->Name << " twice";
        EXPECT_GT(kind->CarCount, 0) << kind->Name;
        EXPECT_GT(kind->TimeLength, kind->JoinTimeBuffer) << kind->Name;
        // Adding a bool counts the kinds that set it.
        style += kind->StyleScore;
        // The || gives at most 1, so a kind that sets both flags still counts once.
        friends += kind->WithFriends || kind->AgainstFriend;
        weekend += kind->WeekendOnly;
    }
    EXPECT_EQ(style, 1);
    EXPECT_EQ(friends, 2) << "a team of friends, and one friend against another";
    EXPECT_EQ(weekend, 1);
    for (const std::string& kind : GamePlayer::gameData.ChallengeNames)
        EXPECT_TRUE(ChallengeConfig::Get(kind)) << kind << " is a kind new profiles know";
}

TEST_F(ShippedChallenges, HaveOneDailyBoardAndTwoSoloLaddersThatTheRetryListCovers) {
    const GameSettings& shipped = Game::settings();
    // ASSERT rather than EXPECT, because the checks below dereference the pointer.
    ASSERT_TRUE(shipped.DailyChallenge);
    EXPECT_FALSE(shipped.DailyChallenge->Name.empty());
    EXPECT_GT(shipped.DailyChallenge->CoinsFor(1, 10), shipped.DailyChallenge->CoinsFor(5, 10));

    ASSERT_EQ(shipped.IndividualChallenges.size(), 2u);
    size_t longest = 0;
    std::set<IndividualConfig::Type> kinds;
    for (const std::shared_ptr<IndividualConfig>& solo : shipped.IndividualChallenges) {
        kinds.insert(solo->type);
        EXPECT_GT(solo->refreshTime, 0);
        ASSERT_FALSE(solo->steps.empty());
        // Starts at 1 because each stage is compared with the one before it. Equal requirements
        // fail too.
        for (size_t step = 1; step < solo->steps.size(); ++step)
            EXPECT_GT(solo->steps[step]->requirement, solo->steps[step - 1]->requirement) << "stages get harder";
        longest = std::max(longest, solo->steps.size());
    }
    EXPECT_EQ(kinds.size(), 2u);
    // A stage beyond the end of the list has no retries at all, so the list must be as long as the
    // longest ladder. A longer list would carry limits that no stage uses.
    EXPECT_EQ(shipped.RetrySoloChallengeStageCount.size(), longest);
}

} // namespace
