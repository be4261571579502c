/*
 * Checks what the driving HUD shows and changes during a race: pickup counter, durability bar,
 * overdrive buttons, the groups of each mode, and the arrow over the player's car. Tests set
 * static state such as the profile and the loading mode, call the HUD directly, and read back
 * active objects, texts and alphas. Where a car is needed, an inactive one is put into the race
 * controller, so that a test decides its start and times itself. The shared HUD, race controller
 * and world come from the fixture.
 */
#include "raceui/RaceScreensFixture.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Time.h"
#include "model/CarLevelSettings.h"
#include "model/CarSettings.h"
#include "model/Card.h"
#include "model/IndividualChallengeData.h"
#include "model/RaceCollection.h"
#include "race/car/Car.h"
#include "raceui/CoreDurabilitySet.h"
#include "raceui/EmotionMarker.h"
#include "social/ChallengePageUI.h"
#include "ui/ColorSet.h"
#include "ui/effects/MeshImage.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;
using Type = CoreRing::Type;

namespace {

class DrivingHUD : public testsupport::RaceScreensFixture {
protected:
    /// The player's card, its repair started just now so that binding it does not mend it.
    std::shared_ptr<Card> PlayerCard(int durability) {
        auto card = std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame);
        card->durability = durability;
        card->fixingSince = GamePlayer::Now(false).ToBinary();
        return card;
    }

    /// A started player's car in the race controller's slot; the car itself stays switched off.
    Car* StartedPlayerCar() {
        engine::Object* object = world.CreateObject("PlayerCar");
        object->SetActive(false);
        Car* car = object->AddComponent<Car>();
        car->started = true;
        // Both tunings passed on are this same default one, so the overdrive tests do not depend
        // on real car values.
        const CarSettings tuning;
        car->settings = std::make_shared<CarLevelSettings>(tuning, tuning, 1, 2);
        race->playerCar = engine::Ref<Car>(car);
        return car;
    }

    // An unset reference counts as not shown, so a false result does not tell a hidden group from
    // an absent one.
    static bool Shown(const engine::Ref<engine::Object>& object) { return object && object->ActiveSelf(); }
};

TEST_F(DrivingHUD, PickupsReachThePendingResultAndOnlyCoinsAndRingsTheCounter) {
    Game::gamePlayer->RaceCollection = std::make_shared<RaceCollection>();
    hud->Assign(PlayerCard(3));
    hud->SetCollectible(Type::CASH);
    EXPECT_TRUE(Shown(hud->CoinGroup));
    EXPECT_FALSE(Shown(hud->RingGroup));
    // Two coins, a gem, a spin token and a ring. All five reach the pending result, but the
    // counter adds only the coins and the ring: 2 + 1 = 3. The ring counts even though the coin
    // group is the one on display.
    for (Type pickup : {Type::CASH, Type::GEM, Type::CASH, Type::SPINTOKEN, Type::RING})
        hud->AddCollectible(pickup);
    StepSeconds(1);

    const RaceCollection& pending = *Game::gamePlayer->RaceCollection;
    EXPECT_EQ(pending.SC, 2);
    EXPECT_EQ(pending.HC, 1);
    EXPECT_EQ(pending.Spintokens, 1);
    EXPECT_EQ(pending.Rings, 1);
    EXPECT_EQ(hud->CurrentCollectibles, 3) << "a gem and a spin token are not on the counter";
    EXPECT_EQ(hud->CoinText->Content, "x 3");
}

TEST_F(DrivingHUD, PickupsWithoutAProfileStillCountOnTheHUD) {
    // Without a profile there is no pending result to add to, and the counter must still go up.
    Game::gamePlayer = nullptr;
    hud->SetCollectible(Type::RING);
    hud->AddCollectible(Type::RING);
    EXPECT_EQ(hud->CurrentCollectibles, 1);
    EXPECT_TRUE(Shown(hud->RingGroup));
    EXPECT_FALSE(Shown(hud->CoinGroup));
}

// One row for the bar: the maximum and current durability passed in, then the number of active
// pieces and how many of them have the full colour.
struct BarCase {
    int max;
    int current;
    int shown;
    int whole;
};

TEST_F(DrivingHUD, TheDurabilityBarShowsTheLayoutOfTheCarsPointsHeldToTheLayoutsThereAre) {
    CoreDurabilitySet& bar = *hud->DurabilitySet;
    // Walks every layout and not just the expected one, so a piece left on in another layout
    // raises the count and fails the row.
    auto count = [&bar](bool wholeOnly) {
        int found = 0;
        for (const DurabilityMeshImages& set : bar.DurabilitySets)
            for (const engine::Ref<MeshImage>& piece : set.Pieces)
                if (piece->GetObject().ActiveSelf() && (!wholeOnly || piece->sColor().Get() == bar.FullColor.Get()))
                    ++found;
        return found;
    };
    // The shipped bar has a layout for every durability from 6 to 15.
    for (const BarCase& row :
         std::vector<BarCase>{{8, 5, 8, 5}, {15, 15, 15, 15}, {20, 3, 15, 3}, {2, 9, 6, 6}, {10, -1, 10, 0}}) {
        SCOPED_TRACE(std::to_string(row.max) + "/" + std::to_string(row.current));
        // The maximum is held to 6 to 15 and the current value to 0 up to that result. 3 of 20
        // shows 15 pieces with 3 full, 9 of 2 shows 6 pieces all full, and -1 of 10 shows 10
        // pieces with none full.
        bar.SetDurability(row.max, row.current, true);
        EXPECT_EQ(count(false), row.shown);
        EXPECT_EQ(count(true), row.whole);
    }
}

TEST_F(DrivingHUD, ADurabilityWithoutAnExactLayoutLeavesTheBarBlank) {
    CoreDurabilitySet& bar = *hud->DurabilitySet;
    std::vector<DurabilityMeshImages> layouts;
    // Each smaller layout is the front part of the shipped bar's last one, so all three share the
    // same piece objects. The last layout needs at least ten pieces for this.
    for (size_t pieces : {3u, 5u, 10u})
        layouts.push_back(
            {{bar.DurabilitySets.back().Pieces.begin(), bar.DurabilitySets.back().Pieces.begin() + pieces}});
    bar.DurabilitySets = layouts;
    // The ten-piece layout is last and contains the pieces of the other two, so counting it alone
    // covers them all.
    auto shown = [&bar] {
        int found = 0;
        for (const engine::Ref<MeshImage>& piece : bar.DurabilitySets.back().Pieces)
            found += piece->GetObject().ActiveSelf() ? 1 : 0;
        return found;
    };
    // 7 lies between the smallest and largest layouts, so it is not held to either, and no layout
    // has exactly seven pieces.
    bar.SetDurability(7, 7, true);
    EXPECT_EQ(shown(), 0);
    // 12 is above the largest layout and is held to 10, which does have one.
    bar.SetDurability(12, 12, true);
    EXPECT_EQ(shown(), 10);
}

TEST_F(DrivingHUD, AnOverdriveCostsAPointOfDurabilityAndTheLastPointLeavesTheButtonsDisabled) {
    // A copy of the settings is changed and installed, so the Rookie used by the card below gets
    // the overdrive.
    auto settings = std::make_shared<GameSettings>(Game::settings());
    settings->OverdriveBoostSkins = {"ROOKIE"};
    Game::SetSettings(settings);
    Game::gamePlayer->OverdriveControlMode = 2;
    StartedPlayerCar();
    // With a single point, the first use already reaches zero and the second has nothing to take.
    const std::shared_ptr<Card> card = PlayerCard(1);
    hud->Assign(card);

    const engine::CanvasGroup& group = *hud->OverdriveBoostGroup;
    EXPECT_TRUE(group.GetObject().ActiveSelf());
    EXPECT_EQ(group.Alpha, 1.0f);
    for (size_t layout = 0; layout < hud->OverdriveBoostButton.size(); ++layout) {
        const engine::Button& button = *hud->OverdriveBoostButton[layout];
        EXPECT_EQ(button.GetObject().ActiveSelf(), layout == 2) << "only the player's chosen layout shows";
        EXPECT_TRUE(button.Enabled());
    }

    const int64_t before = card->fixingSince;
    // Time has to pass here, or the new repair start could not be told from the one the card was
    // created with.
    StepSeconds(2);
    hud->OverDriveBoost();
    EXPECT_EQ(card->durability, 0);
    EXPECT_GT(card->fixingSince, before) << "the repair runs from the use on";
    hud->OverDriveBoost();
    EXPECT_EQ(card->durability, 0) << "nothing more to spend";
    // The dimmed group and disabled buttons are read after the HUD has been assigned again, now
    // with the card at zero.
    hud->ReAssign();
    EXPECT_FLOAT_EQ(group.Alpha, 0.3f);
    for (const engine::Ref<engine::Button>& button : hud->OverdriveBoostButton)
        EXPECT_FALSE(button->Enabled());
}

TEST_F(DrivingHUD, EveryOverdriveButtonTellsTheCarWhileItIsHeldSoThatTheTouchDoesNotSteer) {
    ASSERT_EQ(hud->OverdriveBoostButton.size(), 4u);
    for (const engine::Ref<engine::Button>& button : hud->OverdriveBoostButton) {
        auto* events = button->GetObject().GetComponent<engine::EventTrigger>();
        ASSERT_NE(events, nullptr) << button->GetObject().Name;
        engine::PointerEvent pointer;
        events->OnPress(pointer);
        // The flag has three states: 0 is idle, 2 is held, and 1 is let go but not yet cleared.
        EXPECT_EQ(hud->OveOverDriveDownPressed, 2) << "held";
        events->OnRelease(pointer);
        EXPECT_EQ(hud->OveOverDriveDownPressed, 1) << "let go: the car clears it";
        // The test clears the flag in the car's place, so that the slide-off below starts from
        // idle.
        hud->OveOverDriveDownPressed = 0;
        events->OnPress(pointer);
        // A finger that slides off sends no release here, so leaving must end the hold as well;
        // otherwise the flag would stay at 2.
        events->OnLeave(pointer);
        EXPECT_EQ(hud->OveOverDriveDownPressed, 1) << "slid off";
        hud->OveOverDriveDownPressed = 0;
    }
}

TEST_F(DrivingHUD, TheOverdriveStaysHiddenForALookWithoutItAndIdleBeforeTheStart) {
    Car* car = StartedPlayerCar();
    car->started = false;
    const std::shared_ptr<Card> card = PlayerCard(4);
    hud->Assign(card);
    EXPECT_FALSE(hud->OverdriveBoostGroup->GetObject().ActiveSelf());
    // This test adds no skin to the settings and the car has not started, so a use must not spend
    // any of the four points.
    hud->OverDriveBoost();
    EXPECT_EQ(card->durability, 4);
}

// The mode and submode to set, and for each HUD group whether it must then be visible. The name
// only labels a failure.
struct ModeCase {
    const char* name;
    Mode mode;
    Submode submode;
    bool collectibles;
    bool challenge;
    bool style;
    bool time;
    bool timeBonus;
};

TEST_F(DrivingHUD, EachModeShowsItsOwnGroups) {
    const std::vector<ModeCase> cases = {
        {"league", Mode::NORMAL, Submode::VSCHALLENGE, true, false, false, false, false},
        {"tutorial", Mode::TUTORIAL, Submode::VSCHALLENGE, true, false, false, false, false},
        {"speed chest", Mode::SPEEDCHEST, Submode::VSCHALLENGE, true, false, false, true, false},
        {"deadline", Mode::CHALLENGE, Submode::DEADLINE, true, false, false, true, true},
        {"style", Mode::CHALLENGE, Submode::STYLECHALLENGE, false, true, true, false, false},
        {"bowling", Mode::CHALLENGE, Submode::BOWLINGCHALLENGE, false, true, false, true, false},
        {"daily", Mode::CHALLENGE, Submode::DAILYCHALLENGE, false, false, false, true, false},
        {"duel", Mode::CHALLENGE, Submode::VSCHALLENGE, false, false, false, true, false},
    };
    // One HUD goes through all rows in turn, so each update must also hide what the previous mode
    // showed: the style group is on for the style row and off again for bowling. The league and
    // duel rows share a submode but differ in groups, so the submode alone does not decide.
    for (const ModeCase& row : cases) {
        SCOPED_TRACE(row.name);
        LoadingUI::Mode = row.mode;
        LoadingUI::SubMode = row.submode;
        hud->UpdateMode();
        EXPECT_EQ(Shown(hud->CollectibleGroup), row.collectibles);
        EXPECT_EQ(Shown(hud->ChallengeGroup), row.challenge);
        EXPECT_EQ(Shown(hud->StyleGroup), row.style);
        EXPECT_EQ(Shown(hud->TimeBG), row.time);
        EXPECT_EQ(hud->TimeBonusAnimator->GetObject().ActiveSelf(), row.timeBonus);
    }
    // Style and bowling both use the challenge group, and the badge inside tells them apart.
    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::SubMode = Submode::BOWLINGCHALLENGE;
    hud->UpdateMode();
    EXPECT_TRUE(hud->BowlingBadge->GetObject().ActiveSelf());
    EXPECT_FALSE(hud->StyleBadge->GetObject().ActiveSelf());

    LoadingUI::Mode = Mode::NORMAL;
    // A normal race showed the counter in the first row, so its absence here comes from the
    // disabling, which the mode update must not undo.
    hud->DisableCollectible();
    hud->UpdateMode();
    EXPECT_FALSE(Shown(hud->CollectibleGroup)) << "a race without collectibles has no counter";
}

TEST_F(DrivingHUD, AStyleChallengeShowsTheTargetOfTheStepBeingRaced) {
    auto run = std::make_shared<IndividualChallengeData>();
    run->type = IndividualConfig::Style;
    // One score means one finished step, so the current step is the second.
    run->scores = {1.0f};
    // The run sits at index 1 behind an empty entry, and the view ID below selects it. A HUD that
    // took the first entry would not find the style run.
    Game::gamePlayer->CurrentIndividualChallenge = {std::make_shared<IndividualChallengeData>(), run};
    ChallengePageUI::CurrentViewID = 1;
    const std::shared_ptr<ICStep> second = run->currentStep();
    ASSERT_NE(second, nullptr) << "the shipped style ladder has a second stage";

    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::SubMode = Submode::STYLECHALLENGE;
    hud->UpdateMode();
    EXPECT_EQ(hud->ChallengeRequirement->Content, "Target: " + std::to_string(second->requirement));
    EXPECT_EQ(hud->ChallengeCurrent->Content, "0");
    // The view ID is static and would otherwise carry over into later tests.
    ChallengePageUI::CurrentViewID = 0;
}

TEST_F(DrivingHUD, EveryCarsFullDurabilityHasALayoutInTheShippedBar) {
    // Collects the piece counts that have a layout. A durability missing from the set but inside
    // its range would leave the bar blank, as tested above.
    std::set<size_t> layouts;
    for (const DurabilityMeshImages& set : hud->DurabilitySet->DurabilitySets)
        layouts.insert(set.Pieces.size());
    for (const auto& row : Game::metaGame->_Cards->_Card)
        EXPECT_TRUE(layouts.contains(size_t(row->Durability))) << row->Durability << " points would show a blank bar";
}

TEST_F(DrivingHUD, TheYouArrowFadesAFewSecondsAfterTheStartAndComesBackAsTheOpponentNears) {
    EmotionMarker* marker = world.CreateObject("Marker")->AddComponent<EmotionMarker>();
    // The hand-made marker replaces the HUD's own list, so it is the player's and the only one to
    // update.
    hud->emotionMarkers = {engine::Ref<EmotionMarker>(marker)};
    Car* player = StartedPlayerCar();
    player->started = false;
    engine::Object* opponentObject = world.CreateObject("OpponentCar");
    opponentObject->SetActive(false);
    race->opponentCar = engine::Ref<Car>(opponentObject->AddComponent<Car>());
    // At 100 units the opponent is too far away to bring the arrow back, so the first part tests
    // the fade by time alone.
    opponentObject->SetWorldPosition({0, 0, 100});
    Step();
    EXPECT_FLOAT_EQ(marker->YouMarkerAlpha, 1.0f) << "shown while the cars wait";

    ASSERT_FLOAT_EQ(hud->YouPartDisappearAfter, 3.0f);
    player->started = true;
    player->RaceStartTime = engine::Time::GameTime();
    // The arrow stays full for three seconds and then fades over one: about 1 at 3.0 s, a half at
    // 3.5 s and 0 at 4.1 s.
    StepSeconds(3.0f);
    EXPECT_NEAR(marker->YouMarkerAlpha, 1.0f, 0.02f);
    StepSeconds(0.5f);
    EXPECT_NEAR(marker->YouMarkerAlpha, 0.5f, 0.02f);
    StepSeconds(0.6f);
    EXPECT_NEAR(marker->YouMarkerAlpha, 0.0f, 0.001f);

    const float scale = hud->YouPartOpponentDistance;
    // The time fade is over, so only the distance counts now. Halfway between one and two times
    // the reference distance the arrow has the square root of 0.5, about 0.71, and at the distance
    // itself it is full.
    opponentObject->SetWorldPosition({0, 0, 1.5f * scale});
    Step();
    EXPECT_NEAR(marker->YouMarkerAlpha, std::sqrt(0.5f), 0.001f);
    opponentObject->SetWorldPosition({0, 0, scale});
    Step();
    EXPECT_NEAR(marker->YouMarkerAlpha, 1.0f, 0.001f);
}

TEST_F(DrivingHUD, TheTutorialWaitsForTheTapThatHidesTheHints) {
    LoadingUI::Mode = Mode::TUTORIAL;
    // The mode must be set first, since creating the HUD is what puts up the tutorial hints and
    // holds back the countdown.
    hud->OnCreate();
    EXPECT_TRUE(Shown(hud->Finger));
    EXPECT_FALSE(hud->IsReadyToCountDown());
    hud->TapToContinueButton();
    EXPECT_FALSE(Shown(hud->TapToContinue));
    EXPECT_TRUE(hud->IsReadyToCountDown());
}

} // namespace
