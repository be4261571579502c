/*
 * Checks when the race HUD lets the countdown begin, the loading go on and the cars start, and how
 * the versus overlay and the countdown play up to those points. The HUD's answers follow from the
 * states of two animators, the overlay's and the countdown's, together with the race mode and
 * whether a player profile exists. The first tests put the animators straight into a state, while
 * the later ones call the start, found and end methods and step time, so that the animators get
 * there by themselves. A step is needed between such a call and reading the state it leads to.
 */
#include "raceui/RaceScreensFixture.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "model/Card.h"

#include <string>
#include <vector>

using Mode = LoadingUI::GameMode;

namespace {

class CountdownGates : public testsupport::RaceScreensFixture {};

// One row of the table. The fields from mode to preFinished are set up before the questions are
// asked, and the last three are the expected answers. Rows are filled by position, so the order of
// the fields matters.
struct GateCase {
    const char* name;
    Mode mode;
    bool profile;
    const char* versusState;
    const char* countdownState;
    bool preFinished;
    bool countDown;
    bool load;
    bool start;
};

// In a league race with a profile, loading opens at Searching, the countdown at FoundLate or
// Finished, and the start needs the countdown's end on top of that. Found opens only the loading,
// as its longer show is still playing. In the other modes, or without a profile, the first two
// gates are open from the outset.
TEST_F(CountdownGates, FollowTheVersusAndCountdownStatesInEveryMode) {
    const std::vector<GateCase> cases = {
        // A league race waits for the versus screen at every step.
        {"league at rest", Mode::NORMAL, true, "Initing", "Idle", false, false, false, false},
        {"league sliding in", Mode::NORMAL, true, "Start", "Idle", false, false, false, false},
        {"league searching", Mode::NORMAL, true, "Searching", "Idle", false, false, true, false},
        {"league found", Mode::NORMAL, true, "Found", "Idle", false, false, true, false},
        {"league found late", Mode::NORMAL, true, "FoundLate", "Idle", false, true, true, false},
        {"league cleared", Mode::NORMAL, true, "Finished", "Counting", false, true, true, false},
        {"league go", Mode::NORMAL, true, "Finished", "Finish", false, true, true, true},
        {"league counted but still searching", Mode::NORMAL, true, "Searching", "Finish", true, false, true, false},
        // Elsewhere a versus screen stuck anywhere holds nothing back; only the countdown starts the cars.
        {"challenge stuck searching", Mode::CHALLENGE, true, "Searching", "Counting", false, true, true, false},
        {"challenge pre-finished", Mode::CHALLENGE, true, "Searching", "Counting", true, true, true, true},
        {"challenge go", Mode::CHALLENGE, true, "Initing", "Finish", false, true, true, true},
        {"speed chest counting", Mode::SPEEDCHEST, true, "Initing", "Counting", false, true, true, false},
        {"league without a profile", Mode::NORMAL, false, "Start", "Finish", false, true, true, true},
    };
    // Keeps the profile alive while a row takes it out of the game, and gives it back to the rows
    // that want one.
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    for (const GateCase& row : cases) {
        SCOPED_TRACE(row.name);
        LoadingUI::Mode = row.mode;
        Game::gamePlayer = row.profile ? profile : nullptr;
        // No time is stepped between setting the states and asking, so neither animator can move
        // on from the state named in the row.
        Overlay().Play(row.versusState);
        countdown->Play(row.countdownState);
        hud->IsCountDownPreFinished = row.preFinished;
        EXPECT_EQ(hud->IsReadyToCountDown(), row.countDown);
        EXPECT_EQ(hud->IsReadyToLoadDuringVSAnimation(), row.load);
        EXPECT_EQ(hud->IsReadyToStartRace(), row.start);
    }
}

TEST_F(CountdownGates, AVersusScreenSwitchedOffLetsTheCarsGoAtOnceAndAStoppedCountdownHoldsThem) {
    countdown->Play("Finish");
    Overlay().Play("Searching");
    // The overlay is hidden in the middle of its search. Its state alone would hold the cars, so
    // it is being switched off that lets them go.
    versus->Hide();
    EXPECT_TRUE(hud->IsReadyToStartRace());
    versus->GetObject().SetActive(true);
    Overlay().Play("Finished");
    // The overlay is back and Finished, so it no longer holds anything. What turns the answer is
    // the disabled countdown, although it was last put into Finish.
    countdown->SetEnabled(false);
    EXPECT_FALSE(hud->IsReadyToStartRace()) << "a countdown that does not run never says go";
}

TEST_F(CountdownGates, ALeagueStartSearchesUnaidedUntilFoundThenClearsTheScreenForTheCountdown) {
    const engine::CanvasGroup* look = versus->GetObject().GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(look->Alpha, 0.0f) << "at rest the overlay is invisible";
    EXPECT_FALSE(look->BlocksRaycasts) << "and takes no taps";

    versus->StartVSAnimation();
    Step();
    EXPECT_TRUE(Overlay().IsInState("Start"));
    EXPECT_FALSE(hud->IsReadyToLoadDuringVSAnimation());
    // No opponent is reported in this time, so the overlay may pass from Start to Searching but no
    // further.
    StepSeconds(5);
    EXPECT_TRUE(Overlay().IsInState("Searching")) << "it waits for the opponent however long that takes";
    EXPECT_TRUE(hud->IsReadyToLoadDuringVSAnimation());
    EXPECT_FALSE(hud->IsReadyToCountDown());
    // The HUD's group fades against the overlay's: 0 while the overlay is at 1, and back to 1 once
    // the overlay is at 0.
    const engine::CanvasGroup& racing = *hud->UnderVersus;
    EXPECT_EQ(look->Alpha, 1.0f);
    EXPECT_EQ(racing.Alpha, 0.0f) << "the HUD's counters and bars do not show through the screen";

    versus->SetFound();
    Step();
    EXPECT_TRUE(Overlay().IsInState("FoundLate")) << "five seconds of search is late";
    StepSeconds(1.5f);
    EXPECT_TRUE(Overlay().IsInState("Finished"));
    EXPECT_TRUE(hud->IsReadyToCountDown());
    EXPECT_EQ(look->Alpha, 0.0f) << "the countdown plays over the track";
    EXPECT_EQ(racing.Alpha, 1.0f) << "with the HUD back in full";
}

TEST_F(CountdownGates, AnOpponentFoundInTimeTakesTheLongerShowAndOneFoundLateTheShortOne) {
    // The limit is read from the settings and the two cases lie 0.1 s either side of it, so the
    // test follows a change of the setting.
    const float late = Game::settings().VSScreenLateTime;
    for (const float after : {late - 0.1f, late + 0.1f}) {
        SCOPED_TRACE(after);
        // The first pass leaves the overlay in Finished, and the second must not begin from there.
        Overlay().Rebind();
        versus->StartVSAnimation();
        StepSeconds(after);
        versus->SetFound();
        Step();
        EXPECT_TRUE(Overlay().IsInState(after < late ? "Found" : "FoundLate"));
        StepSeconds(2);
        EXPECT_TRUE(Overlay().IsInState("Finished")) << "both ways end where the cars may go";
    }
}

TEST_F(CountdownGates, TheTitleNamesTheZoneOfTheSceneAndADeadlineRunTheGame) {
    EXPECT_EQ(versus->TitleText->Content, Game::localization->Get(schema::Localization::ZONE_ZONE1));
    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::DEADLINE;
    // The title is chosen on creation, so that step is run again by hand once the mode has
    // changed.
    versus->OnCreate();
    EXPECT_EQ(versus->TitleText->Content, Game::localization->Get(schema::Localization::GAMENAME));
}

TEST_F(CountdownGates, TheEndPlaysFromTheRestingStateAndFromTheMiddleOfTheStart) {
    // A rival's card is bound first, because without one the end would play as ResultAlone instead
    // of Result.
    versus->Bind2Car(std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame), std::nullopt, "");
    versus->StartEndAnimation(false);
    Step();
    EXPECT_TRUE(Overlay().IsInState("Result"));
    EXPECT_EQ(versus->TitleImage->Sprite.Name(), "race/title-loss");

    versus->StartVSAnimation();
    StepSeconds(1);
    // The start is only a second old and no opponent was reported, so the end has to break into
    // it. The flag picks the win title, where false gave the loss title above.
    versus->StartEndAnimation(true);
    Step();
    EXPECT_TRUE(Overlay().IsInState("Result"));
    EXPECT_EQ(versus->TitleImage->Sprite.Name(), "race/title-win");
}

TEST_F(CountdownGates, ARaceWithoutARivalEndsWithThePlayersPanelAloneInTheMiddle) {
    // Reads a panel's horizontal place, with 0 in the middle, negative to the left and positive to
    // the right. It is read a second into the end animation, once the panels have been moved.
    auto panelX = [&](const char* side) {
        return versus->GetObject()
            .Find(std::string("Middle/") + side)
            ->GetComponent<engine::RectTransform>()
            ->AnchoredPosition.x;
    };
    versus->Bind2Car(nullptr, std::nullopt, "");
    versus->StartEndAnimation(true);
    StepSeconds(1);
    EXPECT_TRUE(Overlay().IsInState("ResultAlone"));
    EXPECT_FLOAT_EQ(panelX("Left"), 0.0f);

    // The same overlay now ends with a rival, so it must leave ResultAlone and move the player's
    // panel back from the middle to the left.
    versus->Bind2Car(std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame), std::nullopt, "");
    versus->StartEndAnimation(true);
    StepSeconds(1);
    EXPECT_TRUE(Overlay().IsInState("Result"));
    EXPECT_LT(panelX("Left"), 0.0f);
    EXPECT_GT(panelX("Right"), 0.0f);

    // A ladder stage races no rival, but its score card stands on the rival's side: the player's panel keeps its
    // own, clear of the card.
    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::STYLECHALLENGE;
    versus->Bind2Car(nullptr, std::nullopt, "");
    // Still no rival is bound. The challenge's card is what makes the end play as Result and keeps
    // the middle from being used.
    versus->BindChallenge();
    versus->StartEndAnimation(true);
    StepSeconds(1);
    ASSERT_TRUE(versus->ChallengeGroup->ActiveSelf());
    EXPECT_TRUE(Overlay().IsInState("Result"));
    EXPECT_LT(panelX("Left"), 0.0f);
    EXPECT_GT(panelX("Challenge"), 0.0f);
}

TEST_F(CountdownGates, TheCountdownSaysGoAfterThreeSecondsAndHidesAfterTheCarsHaveGone) {
    // In a challenge the versus overlay holds nothing back, so the answers below depend on the
    // countdown alone.
    LoadingUI::Mode = Mode::CHALLENGE;
    hud->StartCountDown();
    StepSeconds(2.9f);
    EXPECT_FALSE(hud->IsReadyToStartRace());
    // This brings the time to 3.1 s, just past the three seconds that 2.9 s fell short of.
    StepSeconds(0.2f);
    EXPECT_TRUE(hud->IsCountDownPreFinished);
    EXPECT_TRUE(countdown->IsInState("Finish"));
    EXPECT_TRUE(hud->IsReadyToStartRace());
    StepSeconds(1.5f);
    EXPECT_FALSE(countdown->GetObject().ActiveSelf()) << "the number goes once the race is under way";
}

} // namespace
