/*
 * These tests start a race through the shared fixture, put the player's car into the state of one
 * that has crossed the line, and run its finish routine as a coroutine on the race object. They
 * then look at what the routine leaves behind: the car on the result screen, the saved profile,
 * the duel entry or the solo challenge. Mode, submode, the current view and the profile are
 * globals, so a test sets them before the finish routine runs and puts the view back afterwards.
 * The last tests call the static functions of FinishRules with plain numbers and need no race.
 */
#include "../RaceStartFixture.h"

#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "race/finish/FinishRules.h"
#include "race/replay/CarRecorder.h"
#include "raceui/CoreResultUI.h"
#include "social/ChallengePageUI.h"

using namespace racetest;
using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;

namespace {

/// The player's car of a started race that has just crossed the line; its finish routine runs on the race object,
/// as the hub is not part of the fixture.
class FinishRoutine : public RaceStartFixture {
protected:
    void StartRace(Mode mode, Submode submode) {
        // Mode and submode are globals; they are in place before LoadRace so that loading and the
        // later finish see the same kind of race.
        LoadingUI::Mode = mode;
        LoadingUI::SubMode = submode;
        OwnCar(schema::MetaGame::ROOKIE, 2);
        LoadRace();
        // ASSERT_TRUE compiles only in a function returning void, so StartRace returns nothing,
        // while Finish hands its bool to the caller to assert on.
        ASSERT_TRUE(StepUntil([&] {
            // The player confirms the car selection once it has chosen a card from the garage.
            if (Race().PlayerCard) CarSelection().Ready = true;
            return CountdownStarted();
        }));
        // Only the countdown has begun at this point, so the test sets by hand the fields of a car
        // that is already racing.
        Player().idx = 0;
        Player().Inited = true;
        Player().started = true;
        Player().RaceStartTime = engine::Time::GameTime();
    }
    // The car is looked up through the race on every call, so the tests that call StartRace in a
    // loop reach the car of the current race and not one of an earlier pass.
    Car& Player() { return *Race().playerCar; }
    CoreResultUI& ResultScreen() { return *ui::Singleton<CoreResultUI>::Instance(); }
    /// Finishes the player's car after `raceTime` seconds and runs its finish routine to its end.
    bool Finish(float raceTime) {
        // The start is moved back instead of simulating the drive: at game time 5, a race time of
        // 53.1 gives a start of -48.1. This has to come before SetFinished, which stamps the end
        // time with the current game time.
        Player().RaceStartTime = engine::Time::GameTime() - raceTime;
        Player().SetFinished(1);
        Race().StartRoutine(Player().FinishedCo());
        // False means that the routine did not complete within the limit given to StepUntil;
        // callers assert on it.
        return StepUntil([&] { return Player().FinishCompleted; }, 300);
    }
    /// A profile that runs one duel of the kind `name` (none: unnamed), with the player's own entry returned.
    std::shared_ptr<ChallengeDuelData> RunningDuel(const std::string& name = "") {
        // The profile comes first, because the duel is hung on Game::gamePlayer below.
        WithProfile();
        auto duel = std::make_shared<ChallengeData>();
        duel->Name = name;
        // This id and the ID of the entry below have to stay equal: the match marks the entry as
        // the player's own.
        duel->OwnRecordId = "me";
        auto own = std::make_shared<ChallengeDuelData>();
        own->ID = "me";
        duel->DuelsNew = {own};
        Game::gamePlayer->CurrentChallenge = {duel};
        // The view id is the index into CurrentChallenge, so 0 picks the single duel just stored.
        ChallengePageUI::CurrentViewID = 0;
        // The duel holds the same object, so a test can preset Result through this pointer and
        // read what the finish routine wrote.
        return own;
    }
};

TEST_F(FinishRoutine, TheCarIsShownOnTheResultScreenWhichCutsTheWaitsShort) {
    WithProfile();
    StartRace(Mode::CHALLENGE, Submode::STYLECHALLENGE);
    Player().RaceStartTime = engine::Time::GameTime() - 40;
    Player().SetFinished(1);
    EXPECT_FALSE(Player().FinishCompleted);
    Race().StartRoutine(Player().FinishedCo());
    // The two steps bracket the moment at which the car appears: after about 0.9 s it is not yet
    // shown, after about 1.1 s it is. The cast drops a part frame, so the steps may fall slightly
    // short of these times.
    Step(int(0.9f / Frame));
    EXPECT_FALSE(ResultScreen().WinningCar) << "the screen gets a moment to come up";
    Step(int(0.2f / Frame));
    EXPECT_EQ(ResultScreen().WinningCar, Race().playerCar);
    EXPECT_FALSE(Player().FinishCompleted);

    // The routine is still waiting here; the flag ends the wait, and two frames are enough for it
    // to complete.
    ResultScreen().FinishedResultScreen = true;
    Step(2);
    EXPECT_TRUE(Player().FinishCompleted);
}

TEST_F(FinishRoutine, TheOpponentsRoutineShowsItAndCompletesWithoutDeliveringAnything) {
    WithProfile();
    StartRace(LoadingUI::GameMode::NORMAL, Submode::VSCHALLENGE);
    Car& opponent = *Race().opponentCar;
    opponent.idx = 1;
    opponent.Inited = true;
    opponent.started = true;
    opponent.SetFinished(1);
    Race().StartRoutine(opponent.FinishedCo());
    // This test does not set FinishedResultScreen, so the opponent's routine has to reach its end
    // by itself.
    ASSERT_TRUE(StepUntil([&] { return opponent.FinishCompleted; }, 300));
    EXPECT_EQ(ResultScreen().WinningCar, Race().opponentCar);
    // Each car has its own flag: the opponent's completed routine must not mark the player's
    // finish as done.
    EXPECT_FALSE(Player().FinishCompleted);
}

TEST_F(FinishRoutine, AValidLeagueRunIsOfferedToTheServersAndTheProfileSavedAnInvalidOneIsNot) {
    const engine::DataFolder& folder = *world.Get<engine::DataFolder>();
    world.Set(std::make_shared<host::Host>(folder, host::HostOptions{}));
    // The store is put into the world before any race starts, and the reference is kept to look
    // for the profile key after each finish.
    auto& store = world.Set(std::make_shared<engine::KeyValueStore>(folder));
    // The invalid run has to come first. Both passes share one store, so a key saved by the valid
    // run would still be there and fail the check for the invalid one.
    for (bool invalid : {true, false}) {
        SCOPED_TRACE(invalid ? "invalid run" : "valid run");
        WithProfile();
        StartRace(Mode::NORMAL, Submode::VSCHALLENGE);
        ResultScreen().FinishedResultScreen = true;
        CarRecorder& recorder = *Player().recorder;
        EXPECT_EQ(recorder.recordCar, Race().playerCar) << "the league run records the player's car";
        // Nothing was driven, so the recording is filled in by hand: three centre points, three
        // noses 2 m ahead of them, and a length equal to the race time passed to Finish. Apart
        // from Invalid, both passes get the same record.
        recorder.hasRecord = true;
        recorder.Invalid = invalid;
        recorder.recordCenter = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
        recorder.recordNose = {{0, 0, 2}, {0, 0, 12}, {0, 0, 22}};
        recorder.recordedLenght = 41.0f;
        ASSERT_TRUE(Finish(41.0f));
        EXPECT_EQ(store.HasKey(std::string(GamePlayer::ProfileKey)), !invalid);
    }
}

TEST_F(FinishRoutine, ADuelResultReplacesTheStoredOneOnlyWhenFaster) {
    const std::shared_ptr<ChallengeDuelData> own = RunningDuel();
    struct Case {
        float stored, raced, kept;
    } cases[] = {{52.0f, 53.1f, 52.0f}, {52.0f, 51.5f, 51.5f}, {0.0f, 70.0f, 70.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raced);
        StartRace(Mode::CHALLENGE, Submode::VSCHALLENGE);
        ResultScreen().FinishedResultScreen = true;
        // All cases share one entry, so its result is set anew before each finish.
        own->Result = c.stored;
        ASSERT_TRUE(Finish(c.raced));
        EXPECT_NEAR(own->Result, c.kept, 0.01f);
    }
}

// Negating the points lets a smaller number be the better one, as with times. Stored -2500 stays
// against 2268 points, since -2268 is larger, while -1000 gives way to -1500.5. The race time of
// 162 s must not show up in the result.
TEST_F(FinishRoutine, AStyleDuelKeepsTheNegatedStylePointsNotTheTimeAndOnlyWhenMore) {
    const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get("3vs3style");
    ASSERT_TRUE(kind && kind->StyleScore) << "the shipped style challenge";
    // The duel takes the name of the shipped style challenge; the unnamed duel of the test above
    // is scored by time.
    const std::shared_ptr<ChallengeDuelData> own = RunningDuel(kind->Name);
    // CurrentView is static and outlives the test, so its value is kept here and put back at the
    // end.
    const ChallengePageUI::View shown = ChallengePageUI::CurrentView;
    ChallengePageUI::CurrentView = ChallengePageUI::View::CHALLENGE;
    struct Case {
        float stored, points, kept;
    } cases[] = {{0.0f, 2268.0f, -2268.0f}, {-2500.0f, 2268.0f, -2500.0f}, {-1000.0f, 1500.5f, -1500.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        StartRace(Mode::CHALLENGE, Submode::VSCHALLENGE);
        ResultScreen().FinishedResultScreen = true;
        own->Result = c.stored;
        Player().SetIndividualChallengeScore(c.points);
        ASSERT_TRUE(Finish(162.0f));
        EXPECT_NEAR(own->Result, c.kept, 0.01f);
    }
    ChallengePageUI::CurrentView = shown;
}

TEST_F(FinishRoutine, AMissingChallengeRecordIsSkippedAndTheFinishStillCompletes) {
    WithProfile();
    // The profile has no challenge at index 3, so the routine finds no record to write to, in
    // either submode.
    ChallengePageUI::CurrentViewID = 3;
    for (Submode submode : {Submode::VSCHALLENGE, Submode::STYLECHALLENGE}) {
        StartRace(Mode::CHALLENGE, submode);
        ResultScreen().FinishedResultScreen = true;
        EXPECT_TRUE(Finish(45.0f));
    }
    ChallengePageUI::CurrentViewID = 0;
}

TEST_F(FinishRoutine, ASoloStepCountsTheRoundedScoreAgainstItsRequirement) {
    WithProfile();
    auto challenge = std::make_shared<IndividualChallengeData>();
    challenge->type = IndividualConfig::Bowling;
    Game::gamePlayer->CurrentIndividualChallenge = {challenge};
    ChallengePageUI::CurrentViewID = 0;
    ASSERT_TRUE(challenge->currentStep()) << "the shipped bowling ladder has steps";
    // The requirement is read once before the races, so both cases are measured against the same
    // step even after a finish has added a score.
    const int32_t requirement = challenge->currentStep()->requirement;
    struct Case {
        float score;
        bool failed;
    } cases[] = {{float(requirement) + 0.4f, false}, {float(requirement) - 0.6f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Without this the second case would find two scores where the check below expects one.
        challenge->scores.clear();
        StartRace(Mode::CHALLENGE, Submode::BOWLINGCHALLENGE);
        ResultScreen().FinishedResultScreen = true;
        Player().SetIndividualChallengeScore(c.score);
        ASSERT_TRUE(Finish(30.0f));
        EXPECT_EQ(challenge->finished, c.failed);
        ASSERT_EQ(challenge->scores.size(), 1u);
        EXPECT_EQ(challenge->scores.front(), float(c.failed ? requirement - 1 : requirement));
    }
}

// 799.5 becomes 800 and meets the requirement. 798.5 becomes 798, where rounding halves up would
// give 799; the last check tells the two apart, as both would fail against 800.
TEST(FinishRules, TheSoloScoreRoundsHalvesToEven) {
    EXPECT_FALSE(FinishRules::SoloStepFailed(799.5f, 800));
    EXPECT_TRUE(FinishRules::SoloStepFailed(798.5f, 800));
    EXPECT_EQ(FinishRules::SoloScore(798.5f), 798);
}

TEST(FinishRules, ALeagueRunGoesToTheOwnSlotThenToSlotZeroForANewBestThenToTheDrawnSlot) {
    using Hints = FinishRules::UploadHints;
    // Hints hold the best time, the version it was driven in and the slot of the player's own run,
    // with -1 for none. A slot above 0 wins first; then a faster time goes to slot 0 unless the
    // best is of a newer version; otherwise the drawn slot, 13 here, is used. The last case ends
    // in slot 0 because 47.9 beats 48.2, not because of the preferred slot.
    struct Case {
        const char* what;
        std::optional<Hints> hints;
        float raceTime;
        int32_t slot;
    } cases[] = {
        {"no replay raced against", std::nullopt, 47.9f, 13},
        {"new best of this version", Hints{48.2f, "0.76", -1}, 47.9f, 0},
        {"new best, but the best is of a newer version", Hints{48.2f, "0.80", -1}, 47.9f, 13},
        {"slower than the best", Hints{48.2f, "0.76", -1}, 48.5f, 13},
        {"the player's own run is in slot 7", Hints{48.2f, "0.76", 7}, 47.9f, 7},
        {"a preferred slot of 0 does not count", Hints{48.2f, "0.76", 0}, 47.9f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FinishRules::UploadSlot(13, c.raceTime, c.hints ? &*c.hints : nullptr, "0.76"), c.slot) << c.what;
}

} // namespace

namespace {

TEST(FinishRules, OnlyACloseRaceOfDifferentCarsHighEnoughAndLongEnoughAfterTheLastBecomesARacePair) {
    using Facts = FinishRules::RacePairFacts;
    // The fields are the league, the overtakes, whether the car types are equal, the two race
    // times and the minutes since the last pair. Each failing case below changes one of them, so
    // it shows that this condition alone is enough to refuse the pair.
    const Facts pair{11, 1, false, 48.0f, 48.8f, 31};
    struct Case {
        const char* what;
        Facts facts;
        bool pair;
    } cases[] = {
        {"league 11, one overtake, another car, 0.8 s apart, 31 min after the last", pair, true},
        {"league 10", Facts{10, 1, false, 48.0f, 48.8f, 31}, false},
        {"no overtake", Facts{11, 0, false, 48.0f, 48.8f, 31}, false},
        {"the same car type", Facts{11, 1, true, 48.0f, 48.8f, 31}, false},
        {"1.2 s apart", Facts{11, 1, false, 48.0f, 49.2f, 31}, false},
        {"29 min after the last", Facts{11, 1, false, 48.0f, 48.8f, 29}, false},
    };
    // The arguments 11, 1 and 30 are the lowest league, overtakes and minutes that still count.
    // The largest gap in time is not passed in; the cases place it between 0.8 s and 1.2 s.
    for (const Case& c : cases)
        EXPECT_EQ(FinishRules::IsRacePair(c.facts, 11, 1, 30), c.pair) << c.what;
}

} // namespace
