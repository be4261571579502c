/*
 * Runs race starts frame by frame, from loading the scene through the screens to the countdown,
 * and checks which cars, recorders and screens each mode ends up with. Mode, profile and garage
 * are global state that a test sets before it loads the scene, because the race reads them as it
 * sets up; the fixture then answers the screens as a player would. Further tests cover restarts,
 * failed starts that lead back to the main screen, and test races that return as ghosts. Two tests
 * check the rules for choosing replays and for recording opponents without loading a scene.
 */
#include "RaceStartFixture.h"

#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/RenderWorld.h"

#include "core/DeveloperTools.h"
#include "core/GameNeighbours.h"
#include "engine/base/Codec.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Records.h"
#include "engine/storage/KeyValueStore.h"
#include "garage/CarView3D.h"
#include "host/Platform.h"
#include "model/Card.h"
#include "model/DeadlineState.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "model/RaceCollection.h"
#include "model/UserAdditionalData.h"
#include "net/GameMessage.h"
#include "profile/LowImportantData.h"
#include "profile/StoredSettings.h"
#include "race/finish/RaceEndTrigger.h"
#include "race/replay/CarRecord.h"
#include "race/replay/CarRecordSave.h"
#include "race/replay/CarRecorder.h"
#include "raceui/DeadlineUI.h"
#include "raceui/RaceRecordingUI.h"
#include "raceui/TutorialSettings.h"
#include "social/ChallengePageUI.h"
#include "ui/StringLists.h"
#include "ui/plates/NamePlate.h"

using namespace racetest;
using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;

namespace {

class ZoneRaceStart : public RaceStartFixture {
protected:
    /// Plays the player's part of the screens before a race: confirms car selection and picks from the lineup.
    void PlayThePlayer() {
        // A screen can be missing or hidden, so each one is looked up and touched only while it is
        // shown. A viewer that is not open yet is not marked ready ahead of time.
        if (CoreCarSelectionUI* selection = ui::Singleton<CoreCarSelectionUI>::Instance().Get();
            selection && selection->GetObject().ActiveSelf())
            selection->Ready = true;
        // This runs before every frame, so without the check on IsReady the lineup would be given
        // a new card again and again.
        if (DeadlineUI* lineup = ui::Singleton<DeadlineUI>::Instance().Get();
            lineup && lineup->GetObject().ActiveSelf() && !lineup->IsReady)
            lineup->Select(ZoneRace::NewCard(schema::MetaGame::ROAMER, 3));
        if (RaceRecordingUI* viewer = ui::Singleton<RaceRecordingUI>::Instance().Get();
            viewer && viewer->GetObject().ActiveSelf())
            viewer->Ready = true;
        // The tutorial waits for a tap on its pointing finger.
        if (CoreDrivingUI* hud = CoreDrivingUI::Instance(); hud && hud->Finger && hud->Finger->ActiveSelf())
            hud->TapToContinueButton();
    }
    // The condition acts as well as answers: StepUntil evaluates it before each frame, so a screen
    // that opens late is still dealt with. It gives up after 600 frames, which is ten seconds at
    // 60 frames a second.
    bool RunToCountdown() {
        return StepUntil([&] {
            PlayThePlayer();
            return CountdownStarted();
        });
    }
    /// A bowling challenge at its first step, as the challenge page starts it.
    static void BowlingLadder() {
        // The challenge is stored on the player, so WithProfile has to run before this.
        auto bowling = std::make_shared<IndividualChallengeData>();
        bowling->type = IndividualConfig::Bowling;
        Game::gamePlayer->CurrentIndividualChallenge = {bowling};
        ChallengePageUI::CurrentViewID = 0;
    }
    // The object bears the name of the resource it was loaded from. An empty reference gives
    // "none", the word the case table uses for a race without an opponent.
    static std::string LoadedAs(const engine::Ref<Car>& car) { return car ? car->GetObject().Name : "none"; }
};

TEST_F(ZoneRaceStart, EveryModeReachesTheCountdownWithTheCarsItCallsFor) {
    struct Case {
        const char* what;
        Mode mode;
        Submode submode;
        bool profile;
        const char* player;   ///< Resource the player's car was loaded from.
        const char* opponent; ///< "none" when the race has no opponent, "any" for a computer's own choice.
        bool recorded;        ///< The player's run is recorded.
        bool versus;          ///< The versus screen played its search.
    } cases[] = {
        {"league race", Mode::NORMAL, Submode::VSCHALLENGE, true, "ROAMER", "any", true, true},
        {"tutorial", Mode::TUTORIAL, Submode::VSCHALLENGE, false, "ROAMER", "ROOKIE", false, false},
        {"development start", Mode::NORMAL, Submode::VSCHALLENGE, false, "ROOKIE", "none", false, false},
        {"speed chest", Mode::SPEEDCHEST, Submode::VSCHALLENGE, true, "ROAMER", "none", false, false},
        {"style challenge", Mode::CHALLENGE, Submode::STYLECHALLENGE, true, "ROAMER", "none", false, false},
        {"bowling challenge", Mode::CHALLENGE, Submode::BOWLINGCHALLENGE, true, "ROAMER", "none", false, false},
        {"duel without its stored ghost", Mode::CHALLENGE, Submode::VSCHALLENGE, true, "ROAMER", "none", true, false},
        {"Deadline", Mode::CHALLENGE, Submode::DEADLINE, true, "ROAMER", "none", false, false},
        {"replay viewer without a chosen pair", Mode::RACEREPLAY, Submode::VSCHALLENGE, true, "ROOKIE", "ROOKIE", false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadingUI::Mode = c.mode;
        LoadingUI::SubMode = c.submode;
        // Without a profile there is no garage either: OwnCar below then returns null and adds
        // nothing, and the car has to come from elsewhere.
        if (c.profile) WithProfile();
        if (!c.profile) Game::gamePlayer.reset();
        if (c.submode == Submode::BOWLINGCHALLENGE) BowlingLadder();
        // A duel prescribes the car the player races.
        LoadingUI::PrescribedCar = schema::MetaGame::ROAMER;
        // The garage is filled before the scene loads: car selection lists it as the race sets up.
        OwnCar(schema::MetaGame::ROAMER, 2);
        LoadRace();
        if (c.mode == Mode::TUTORIAL) {
            // LoadRace runs no frame, so settings added here are in place before the race takes
            // its first step.
            TutorialSettings& tutorial = *Race().GetObject().AddComponent<TutorialSettings>();
            tutorial.PlayerCar = schema::MetaGame::ROAMER;
            tutorial.OpponentCar = schema::MetaGame::ROOKIE;
        }

        ASSERT_TRUE(RunToCountdown());
        EXPECT_TRUE(SceneReady());
        EXPECT_EQ(ui::Singleton<RaceRecordingUI>::Instance()->GetObject().ActiveSelf(), false)
            << "the replay viewer is hidden once it has handed over its pair, and outside replay races";
        EXPECT_EQ(LoadedAs(Race().playerCar), c.player);
        // In a league race the computer picks one of the two fixture cars itself, so only the
        // presence of a car can be checked.
        if (std::string(c.opponent) == "any")
            EXPECT_TRUE(Race().opponentCar);
        else
            EXPECT_EQ(LoadedAs(Race().opponentCar), c.opponent);
        EXPECT_EQ(bool(Race().playerCar->recorder), c.recorded);
        EXPECT_EQ(Race().playerCar->Control, Race().Control) << "the player steers through the scene's marker";
        // The animator stays in "Initing" unless the search is played, so its state alone tells
        // whether the versus screen ran.
        EXPECT_EQ(!Versus().animator->IsInState("Initing"), c.versus);
        EXPECT_TRUE(CoreDrivingUI::Instance()->GetObject().ActiveSelf());
        if (Car* opponent = Race().opponentCar.Get()) {
            EXPECT_TRUE(opponent->AI);
            EXPECT_EQ(opponent->side, 1) << "a computer opponent always starts on position 1";
        }
        if (c.submode == Submode::BOWLINGCHALLENGE) {
            EXPECT_GT(Race().playerCar->RequirementTime, 0);
            EXPECT_EQ(Race().playerCar->RequirementTime, ZoneRace::CurrentSoloStep()->timeLimit)
                << "a bowling run lasts its stage's time limit";
        }
        // Cleared after each case, so that one without a profile, such as the development start,
        // does not inherit the table and player of the case before.
        Game::gamePlayer.reset();
        Game::metaGame.reset();
    }
}

TEST_F(ZoneRaceStart, ALeagueRaceLoadsBothCarsDuringTheSearchAndCountsDownOnlyOnceBothPlatesAreBound) {
    // The destructor also runs when a failed ASSERT leaves the test early, so the build setting
    // does not leak into later tests.
    struct ReleaseBuild {
        ReleaseBuild() { host::Platform::SetDebugBuild(false); }
        ~ReleaseBuild() { host::Platform::Reset(); }
    } release;
    WithProfile();
    // Car selection books the race as lost before it starts.
    Game::gamePlayer->RaceCollection = std::make_shared<RaceCollection>();
    // Plays the part of the loss already booked. It has to be back at 0 at the end, once the
    // opponent has turned out to be the computer.
    Game::gamePlayer->RaceCollection->Trophies = -12;
    const std::shared_ptr<Card> roamer = OwnCar(schema::MetaGame::ROAMER, 2);
    LoadRace();
    Step(1);
    EXPECT_FALSE(SceneReady()) << "the loading screen stays until the preview shows a car";
    EXPECT_EQ(ui::Singleton<CarView3D>::Instance()->AssignedTo(), roamer)
        << "car selection puts its car in the preview";
    ASSERT_TRUE(StepUntil([&] { return SceneReady(); }));
    // Five idle frames give a car that loads too early the time to show up.
    Step(5);
    EXPECT_FALSE(Race().playerCar) << "no car loads before the player has confirmed";
    EXPECT_TRUE(Versus().animator->IsInState("Initing"));

    // Confirmed by hand instead of through RunToCountdown, so that the states just before and just
    // after the confirmation can be checked one by one.
    CarSelection().Ready = true;
    Step(1);
    EXPECT_FALSE(CarSelection().GetObject().ActiveSelf());
    // Stops at the first frame with an opponent, which is before the countdown, to catch the
    // versus screen while its search is still playing.
    ASSERT_TRUE(StepUntil([&] { return bool(Race().opponentCar); }));
    EXPECT_FALSE(Versus().animator->IsInState("Initing")) << "the search plays while the cars load";
    EXPECT_FALSE(ui::Singleton<CarView3D>::Instance()->car) << "the preview's car is gone once the race starts";
    ASSERT_TRUE(StepUntil([&] { return CountdownStarted(); }));
    EXPECT_EQ(CoreDrivingUI::Instance()->PlateBindingDone, CoreDrivingUI::PlateBinding::All);
    ASSERT_TRUE(CoreDrivingUI::Instance()->OpponentNamePlate);
    EXPECT_EQ(CoreDrivingUI::Instance()->OpponentNamePlate->ShownName(),
              Game::localization->Get(schema::Localization::OFFLINEPLAYERNAME));
    EXPECT_TRUE(Race().IsAgainstOfflineJoe);
    EXPECT_EQ(Game::gamePlayer->RaceCollection->Trophies, 0) << "a loss to the computer costs no trophies";
    ASSERT_FALSE(Versus().Car2ResultGroup.empty());
    EXPECT_TRUE(Versus().Car2ResultGroup.front()->ActiveSelf()) << "the versus screen shows the opponent's card";
}

TEST_F(ZoneRaceStart, ALeagueReplayOpponentDrivesOnTheSideItWasRecordedOn) {
    // Side 1 is also where a computer opponent starts, so side 0 is the case that shows the
    // recorded side being used.
    for (int32_t recordedSide : {1, 0}) {
        SCOPED_TRACE(recordedSide);
        WithProfile();
        // Each nose point lies 2 ahead of its centre point along z, and the points are 10 apart: a
        // straight drive that can be encoded and played back.
        std::vector<engine::Vec3> centre{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
        std::vector<engine::Vec3> nose{{0, 0, 2}, {0, 0, 12}, {0, 0, 22}};
        const CarRecord run(centre, nose, 2.0f, 0.0f, 0.0f);
        // Stored under the player's own league and race, which is where the race to come looks for
        // an opponent.
        CarRecordSave stored(Game::gamePlayer->League(), Game::gamePlayer->Race(), recordedSide, 4, 41.5f, 2.0f,
                             schema::MetaGame::ROOKIE, "Mira", "00_Default", 3, "mira-id",
                             std::make_shared<UserAdditionalData>(), run.Encode());
        stored.Save();
        // The garage is filled before the scene loads: car selection lists it as the race sets up.
        OwnCar(schema::MetaGame::ROAMER, 2);
        LoadRace();
        ASSERT_TRUE(RunToCountdown());
        Car& opponent = *Race().opponentCar;
        EXPECT_EQ(opponent.GetObject().Name, "ROOKIE") << "the replay's own car";
        EXPECT_FALSE(opponent.AI);
        EXPECT_EQ(opponent.side, recordedSide);
        ASSERT_TRUE(opponent.recorder);
        EXPECT_EQ(opponent.recorder->car, Race().opponentCar) << "the replay plays into the opponent";
        ASSERT_TRUE(Race().OpponentRecordSave);
        EXPECT_EQ(Race().OpponentRecordSave->playerName, "Mira");
        EXPECT_FALSE(Race().IsAgainstOfflineJoe);
        ASSERT_TRUE(opponent.AssignedTo());
        EXPECT_EQ(opponent.AssignedTo()->level, 3);
        // Removes the stored run, so that the round for the other side can find only its own.
        CarRecordSave::CleanUp(Game::gamePlayer->League(), Game::gamePlayer->Race());
    }
}

TEST_F(ZoneRaceStart, AReplayThatCannotBePlayedLeavesTheComputerAtTheWheel) {
    WithProfile();
    LoadingUI::Mode = Mode::RACEREPLAY;
    LoadRace();
    RaceRecordingUI& viewer = *ui::Singleton<RaceRecordingUI>::Instance();
    // Set after the scene has loaded but before its first frame. The three data bytes are no run
    // that can be decoded, so the car is known while its drive is not.
    viewer.SelectedOpponent = std::make_shared<CarRecordSave>();
    viewer.SelectedOpponent->car = schema::MetaGame::ROAMER;
    viewer.SelectedOpponent->data = {1, 2, 3};
    testsupport::ExpectedErrors errors;
    ASSERT_TRUE(RunToCountdown());
    ASSERT_TRUE(Race().opponentCar);
    // The failed replay costs the race neither its opponent nor its start: the car is driven by
    // the computer, and both recorder and record are left empty so that nothing tries to play
    // them.
    EXPECT_TRUE(Race().opponentCar->AI);
    EXPECT_FALSE(Race().opponentCar->recorder);
    EXPECT_FALSE(Race().OpponentRecordSave);
}

TEST_F(ZoneRaceStart, TheReplayViewerListsTheStoredPairsAndAutoPlayRacesEachPairOfTwoLooksOnce) {
    WithProfile();
    // Builds an entry as the viewer finds it in its store: a race pair message, coded as base64
    // text. The run data cannot be played, which does not matter here because the pairs are only
    // listed and chosen, never driven.
    auto pair = [](schema::MetaGame::ECard first, schema::MetaGame::ECard second) {
        CarRecordSave own(Game::gamePlayer->League(), Game::gamePlayer->Race(), 0, 0, 30, 31, first, "A", "p", 1, "",
                          std::shared_ptr<UserAdditionalData>(), {1, 2, 3});
        CarRecordSave other = own;
        other.car = second;
        GameMessage message(GameMessage::Type::Ok, nullptr, true, GameMessage::TransportMode::Any);
        GameMessage::RacePair(message, own, other, {});
        return engine::Base64Encode(message.Body);
    };
    const std::string key = RaceRecordingUI::StoreKey(Game::gamePlayer->League(), Game::gamePlayer->Race());
    // The entry in the middle is valid base64 but no complete message. It must drop out alone and
    // leave the pairs on both sides of it.
    const ui::StringList stored{{pair(schema::MetaGame::ROOKIE, schema::MetaGame::ROAMER),
                                 engine::Base64Encode(std::vector<uint8_t>{38, 1}),
                                 pair(schema::MetaGame::HAULER, schema::MetaGame::HAULER)}};
    StoredSettings().SetString(key, engine::ToJson(stored));
    // Auto-play tells the two runs apart by their card art.
    Game::cardArt = neighbours::LoadSpriteSet("Cards");
    ASSERT_TRUE(Game::cardArt);
    LoadingUI::Mode = Mode::RACEREPLAY;
    LoadRace();
    Step(2);
    RaceRecordingUI& viewer = *ui::Singleton<RaceRecordingUI>::Instance();
    ASSERT_EQ(viewer.records.size(), 2u) << "a stored entry that does not read is dropped";
    // Two pairs that read, with two runs each, make 2 × 2 = 4.
    EXPECT_EQ(viewer.rris.size(), 4u);

    viewer.ClickPlayAll();
    ASSERT_TRUE(StepUntil([&] { return viewer.Ready; }, 60));
    EXPECT_EQ(viewer.SelectedPlayer->car, schema::MetaGame::ROOKIE);
    EXPECT_EQ(viewer.SelectedOpponent->car, schema::MetaGame::ROAMER);
    // The counter is static and so outlives the scene. Its 1 is the index of the pair that the
    // next scene takes up; -1 means that auto-play is over.
    EXPECT_EQ(RaceRecordingUI::PlayingAll, 1);
    engine::Time::SetTimeScale(1);

    // The next scene resumes with the second pair: one car without skins on both sides looks alike however often
    // its tiles are tapped, so the pair is skipped and auto-play ends.
    LoadRace();
    Step(2);
    // The scene was loaded again, so the viewer is looked up anew instead of using the reference
    // from the first scene.
    RaceRecordingUI& next = *ui::Singleton<RaceRecordingUI>::Instance();
    ASSERT_TRUE(StepUntil([&] { return RaceRecordingUI::PlayingAll == -1; }, 60));
    EXPECT_FALSE(next.Ready);
    EXPECT_FALSE(next.PlayingAllNow);
    Game::cardArt.reset();
}

TEST_F(ZoneRaceStart, AfterThePreviewTheRaceCastsShadowsAsFarAsItsSceneSays) {
    // The main screen left its own shadow distance behind; the race scene's marker (200 m) is the race's.
    engine::RenderWorld::Install(world, engine::graphicstest::SharedGraphicsPointer());
    // The reference stays in use across the scene load, because the settings belong to the render
    // world installed above and not to the scene.
    engine::RenderSettings& settings = engine::RenderWorld::Current()->Settings;
    settings.ShadowDistance = 55;
    LoadRace();
    Step();
    // The distance goes through three values: 55 from before, the preview's own while its camera
    // runs, and the scene's 200 once the preview is cancelled.
    EXPECT_FLOAT_EQ(settings.ShadowDistance, Race().PreviewCameraShadowDistance);
    Race().CancelPreviewCamera();
    EXPECT_FLOAT_EQ(settings.ShadowDistance, 200.0f);
}

// No car is put into the garage, so there is no preview car to wait for. Scene readiness must not
// depend on one, or the loading screen would stay up; it has 30 frames, half a second, to come.
TEST_F(ZoneRaceStart, AnEmptyCarListStillEndsTheLoadingScreen) {
    WithProfile();
    LoadRace();
    ASSERT_TRUE(StepUntil([&] { return SceneReady(); }, 30));
    EXPECT_FALSE(Race().playerCar);
}

TEST_F(ZoneRaceStart, ADeadlineRestartShowsTheLineupAgainAndCountsDownOnlyForANewStage) {
    WithProfile();
    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::SubMode = Submode::DEADLINE;
    // The test keeps its own pointer to the run that the player holds, so raising Stage further
    // down changes the profile's run directly.
    auto run = std::make_shared<DeadlineState>();
    run->Stage = 1;
    Game::gamePlayer->Deadlines = {run};
    LoadRace();
    ASSERT_TRUE(RunToCountdown());
    EXPECT_EQ(Race().DeadLineStage, 1);

    // CountdownStarted only asks whether the animator has left "Idle". Without this reset the
    // first start would still count as a countdown after the restart.
    Countdown().Play("Idle");
    Race().Restart();
    Step(3);
    DeadlineUI& lineup = *ui::Singleton<DeadlineUI>::Instance();
    EXPECT_TRUE(lineup.GetObject().ActiveSelf()) << "the lineup is back for the next car";
    EXPECT_FALSE(lineup.IsReady) << "the last pick does not close it at once";
    lineup.Select(ZoneRace::NewCard(schema::MetaGame::ROOKIE, 1));
    // Half a second is enough for the new car to load, and for a countdown to show itself if one
    // were wrongly started.
    Step(30);
    EXPECT_EQ(LoadedAs(Race().playerCar), "ROOKIE");
    EXPECT_FALSE(CountdownStarted()) << "the same stage drives on without a countdown";

    run->Stage = 2;
    Race().Restart();
    // RunToCountdown also picks a car from the lineup, which the restart has opened again.
    EXPECT_TRUE(RunToCountdown()) << "a new stage counts down";
    EXPECT_EQ(Race().DeadLineStage, 2);
}

TEST_F(ZoneRaceStart, ARestartLoadsTheCarsAgainAndClearsTheFinishLine) {
    LoadRace();
    ASSERT_TRUE(RunToCountdown());
    // The reference turns empty when its car is destroyed, so it serves both to recognise a new
    // car and to prove that the old one is gone.
    engine::Ref<Car> first = Race().playerCar;
    RaceEndTrigger& line = *Race().Props->TrackEndTrigger;
    // Pretends that one car has already crossed the line; a count left over would carry into the
    // restarted race.
    line.FinishedCars = 1;
    Race().Restart();
    ASSERT_TRUE(StepUntil([&] { return Race().playerCar && Race().playerCar != first; }));
    EXPECT_FALSE(first) << "the old car is destroyed";
    EXPECT_EQ(line.FinishedCars, 0);
}

TEST_F(ZoneRaceStart, WithoutThePlayersCarTheRaceGoesBackToTheMainScreen) {
    LoadRace();
    // Set before the first frame, so the development start asks for a car that has no resource.
    Race().DebugCarSkin = "NOSUCHCAR";
    testsupport::ExpectedErrors errors;
    Step(20);
    EXPECT_TRUE(errors.Contains("Cannot find resource \"Car/NOSUCHCAR\""));
    EXPECT_TRUE(errors.Contains("did not load"));
    EXPECT_EQ(LoadingUI::LastLoadedLevel, LoadingUI::MetaScene);
    // Asks the singleton directly, because Race() dereferences it and there is no race left to
    // refer to.
    EXPECT_FALSE(ui::Singleton<ZoneRace>::Instance()) << "the race scene has been left";
}

TEST_F(ZoneRaceStart, ABowlingChallengeWithoutAStepToRaceGoesBackToTheMainScreen) {
    WithProfile();
    BowlingLadder();
    // A hundred scores are more than the ladder has steps, so every step counts as done and no
    // current one is left.
    Game::gamePlayer->CurrentIndividualChallenge.front()->scores.assign(100, 1.0f);
    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::SubMode = Submode::BOWLINGCHALLENGE;
    LoadRace();
    testsupport::ExpectedErrors errors;
    ASSERT_TRUE(StepUntil([&] {
        // The screens still have to be answered on the way, since the missing step comes to light
        // only as the race goes on.
        PlayThePlayer();
        return LoadingUI::LastLoadedLevel == LoadingUI::MetaScene;
    }));
    EXPECT_TRUE(errors.Contains("no step to race"));
}

// The expected values follow 0.75 - 1.5 × win rate, never below 0. For example, 1 win in 8 gives
// 0.75 - 0.1875 = 0.5625 and 2 in 10 give 0.45, while from half the races won the result is 0.
// Fewer than six races, or the knob turned off, also give 0.
TEST(LeagueOpponent, TheWinRateOfRecentRacesDecidesHowFastTheStoredReplaysMayBe) {
    struct Case {
        int wins;
        int races;
        bool knob;
        float rangeFrom;
    } cases[] = {
        {0, 5, true, 0.0f}, {3, 6, true, 0.0f},  {0, 6, true, 0.75f},  {1, 8, true, 0.5625f},
        {4, 6, true, 0.0f}, {0, 6, false, 0.0f}, {2, 10, true, 0.45f},
    };
    for (const Case& c : cases) {
        std::vector<bool> results(size_t(c.races), false);
        std::fill_n(results.begin(), c.wins, true);
        EXPECT_FLOAT_EQ(ZoneRace::LeagueReplayRangeFrom(results, c.knob), c.rangeFrom)
            << c.wins << " of " << c.races << (c.knob ? "" : " without the knob");
    }
}

} // namespace

namespace {

TEST(RacePairRecording, TheOpponentIsRecordedFromTheRacePairLeagueOnAndNearTheEndOfTheDelay) {
    // This test has no fixture to clean up after it, so the destructor puts the globals back, also
    // when an assertion ends the test early.
    struct Reset {
        ~Reset() {
            host::Platform::Reset();
            Game::gamePlayer.reset();
            Game::metaGame.reset();
            Game::lowImportantData.reset();
            LoadingUI::Mode = Mode::NORMAL;
        }
    } reset;
    engine::Assets assets{{SKARVOLE_SOURCE_ASSETS}};
    Game::metaGame = schema::MetaGame::LoadDefaultValues(assets);
    Game::gamePlayer = std::make_shared<GamePlayer>();
    Game::lowImportantData = std::make_shared<LowImportantData>();
    // A debug build would record in every case below and hide the rules for league, mode and
    // delay.
    host::Platform::SetDebugBuild(false);
    const std::vector<int64_t>& trophies = Game::metaGame->_Progress->_TrophyReq;
    // In the pair league 26 minutes are enough and 24 are not. The two cases with 600 minutes show
    // that a lower league or another mode rules recording out however long the wait was.
    struct Case {
        Mode mode;
        int league;
        double minutesSincePair;
        bool recorded;
    } cases[] = {
        {Mode::NORMAL, Game::RacePairLeague, 26, true},
        {Mode::NORMAL, Game::RacePairLeague, 24, false},
        {Mode::NORMAL, Game::RacePairLeague - 1, 600, false},
        {Mode::CHALLENGE, Game::RacePairLeague, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "league " << c.league << ", " << c.minutesSincePair << " min");
        LoadingUI::Mode = c.mode;
        // Sets the player to the exact trophy count at which the case's league begins.
        Game::gamePlayer->Trophies = int32_t(trophies.at(size_t(c.league)));
        // Moves the last pair into the past: 26 minutes become -1560 seconds from now.
        Game::lowImportantData->LastRacePair = GamePlayer::Now(true).AddSeconds(-60 * c.minutesSincePair).ToBinary();
        EXPECT_EQ(RaceRecordingUI::ShouldInitOpponentRecorder(), c.recorded);
    }
    host::Platform::SetDebugBuild(true);
    LoadingUI::Mode = Mode::NORMAL;
    // No trophies means a league below the pair league, so only the debug build can make the
    // answer true.
    Game::gamePlayer->Trophies = 0;
    EXPECT_TRUE(RaceRecordingUI::ShouldInitOpponentRecorder()) << "a debug build records every league race";
}

} // namespace

namespace {

/// The developer switch for one test.
struct DeveloperSwitch {
    DeveloperSwitch() { DeveloperTools::On = true; }
    // Switches the tools off even if a failed assertion leaves the test early, so later tests
    // start without them.
    ~DeveloperSwitch() { DeveloperTools::On = false; }
};

TEST_F(ZoneRaceStart, ATestRaceKeptAtTheFinishDrivesAsAGhostInTheNextRaceOfItsScene) {
    DeveloperSwitch developer;
    // Without a profile the run counts as a test race, which is what gets recorded and kept here.
    Game::gamePlayer.reset();
    LoadRace("race/Zone9");
    ASSERT_TRUE(RunToCountdown());
    EXPECT_TRUE(Race().Ghosts.empty()) << "nothing kept yet";
    Car& player = *Race().playerCar;
    ASSERT_TRUE(player.recorder) << "a test race records the player's car";
    // Waits until the car may drive, so that the 90 frames after it are one and a half seconds of
    // recorded driving.
    ASSERT_TRUE(StepUntil([&] { return player.started; }));
    Step(90);
    player.SetFinished(1);
    // At 60 frames a second, 30 frames are half a second after the finish, too early for the file.
    // The 40 further down bring it to 70 frames, just over the second it takes.
    Step(30);
    const std::string kept = CarRecordSave::DebugReplayName(9, schema::MetaGame::ROOKIE, player.AssignedTo()->level);
    EXPECT_FALSE(world.Get<engine::DataFolder>()->Sub("DebugReplays").Exists(kept + ".skreplay"))
        << "kept a second after the finish, once the car has crossed the line";
    Step(40);
    ASSERT_TRUE(world.Get<engine::DataFolder>()->Sub("DebugReplays").Exists(kept + ".skreplay"));
    // A second test race of the scene, and one of another zone that this scene leaves alone.
    CarRecordSave other = *CarRecordSave::LoadAllLocalDebug("Zone9").front();
    other.car = schema::MetaGame::ROAMER;
    other.SaveLocalDebug("Zone9_ROAMER_LVL2");
    // Differs from the copy above only in its zone. If the zone were ignored, three ghosts would
    // appear instead of two.
    other.SaveLocalDebug("Zone4_ROAMER_LVL2");

    LoadRace("race/Zone9");
    ASSERT_TRUE(RunToCountdown());
    ASSERT_EQ(Race().Ghosts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        Car& ghost = *Race().Ghosts[i];
        // Ghosts take consecutive slots from FirstGhostSlot on, in the order in which they were
        // loaded.
        EXPECT_EQ(ghost.idx, ZoneRace::FirstGhostSlot + int32_t(i));
        EXPECT_TRUE(ghost.IsGhost);
        EXPECT_EQ(ghost.recorder->car.Get(), &ghost) << "its recorder plays the kept run";
        for (const engine::Collider* collider : ghost.GetObject().GetComponentsInChildren<engine::Collider>(true))
            EXPECT_FALSE(collider->Enabled()) << "the player drives through a ghost";
    }
    // "Zone9_ROAMER" sorts before "Zone9_ROOKIE", so the copy saved last comes first.
    EXPECT_EQ(Race().Ghosts[0]->AssignedTo()->type, schema::MetaGame::ROAMER) << "in name order";
    EXPECT_EQ(Race().Ghosts[1]->AssignedTo()->type, schema::MetaGame::ROOKIE);
    Car& ghost = *Race().Ghosts[1];
    ASSERT_TRUE(StepUntil([&] { return ghost.IsReplayControlled; })) << "the ghost drives from the start";
    // The position is taken only once the replay has control, so the distance measured a second
    // later is the ghost's own driving.
    const engine::Vec3 from = ghost.GetObject().WorldPosition();
    Step(60);
    EXPECT_GT(glm::distance(from, ghost.GetObject().WorldPosition()), 1.0f);
}

TEST_F(ZoneRaceStart, APlayersRaceNeitherKeepsNorLoadsTestRaces) {
    // The developer switch is on here as well, so it is the profile that makes the difference from
    // a test race.
    DeveloperSwitch developer;
    // The run is complete and can be played, and it is saved under the name of the scene loaded
    // below. An empty ghost list therefore comes from the rule and not from a file that does not
    // read.
    CarRecordSave kept(schema::MetaGame::League1, 0, 0, 0, 30, 2, schema::MetaGame::ROOKIE, "", "", 1, "",
                       std::make_shared<UserAdditionalData>(),
                       CarRecord({{0, 0, 0}, {0, 0, 10}}, {{0, 0, 2}, {0, 0, 12}}, 2.0f, 0.0f, 0.0f).Encode());
    kept.SaveLocalDebug("Zone9_ROOKIE_LVL1");
    WithProfile();
    OwnCar(schema::MetaGame::ROAMER, 2);
    LoadRace("race/Zone9");
    ASSERT_TRUE(RunToCountdown());
    EXPECT_TRUE(Race().Ghosts.empty());
    EXPECT_FALSE(Race().playerCar->KeepsTestRace()) << "the player's own league run is uploaded, not kept";
}

} // namespace
