/*
 * Checks the versus screen's collected amounts, the opponent's panel, the start of its animation
 * and the handover of the name plates. Most tests call a binder directly and read which objects
 * are switched on and what they show. The plates involve both screens: routines on the HUD make
 * them, and the versus screen later moves them into its own panels.
 */
#include "raceui/RaceScreensFixture.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "model/Card.h"
#include "model/PartDefinition.h"
#include "model/PartsConfig.h"
#include "support/ExpectedErrors.h"
#include "ui/plates/NamePlate.h"

#include <string>
#include <vector>

namespace {

class VersusScreen : public testsupport::RaceScreensFixture {
protected:
    // Null counts as not shown. Only the object's own switch is read, not its parents', so a panel
    // can be checked while the screen around it is off.
    static bool Shown(const engine::Object* object) { return object && object->ActiveSelf(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& component) {
        return component && component->GetObject().ActiveSelf();
    }
    std::string FirstPartId() const { return Game::settings().PartsConfig->Set.front()->Name; }
};

// One row of input amounts and the slots expected from them. A null name means that the slot is
// hidden and its amount is not looked at.
struct CollectedCase {
    int sc, hc, rings, spintokens;
    bool group;
    const char* first;
    int firstAmount;
    const char* second;
    int secondAmount;
};

TEST_F(VersusScreen, ShowsAtMostTwoAmountsWithCoinsBeforeRingsAndGemsBeforeSpinTokens) {
    // Coins outrank rings and gems outrank spin tokens, so 120 coins, 5 rings and 2 tokens show
    // the coins and the tokens and leave out the rings. Gems on their own move up into the first
    // slot, as the second row shows.
    const std::vector<CollectedCase> cases = {
        {120, 0, 5, 2, true, "ui/coin", 120, "ui/spintoken", 2},
        {0, 3, 0, 0, true, "ui/gem", 3, nullptr, 0},
        {0, 0, 4, 0, true, "ui/ring", 4, nullptr, 0},
        {7, 2, 0, 9, true, "ui/coin", 7, "ui/gem", 2},
        {0, 0, 0, 0, false, nullptr, 0, nullptr, 0},
    };
    for (const CollectedCase& row : cases) {
        SCOPED_TRACE(std::to_string(row.sc) + " " + std::to_string(row.hc) + " " + std::to_string(row.rings) + " " +
                     std::to_string(row.spintokens));
        // The rows share one screen, so a binding must also switch off what the last one showed:
        // the second row has to hide the spin tokens of the first.
        versus->BindCollected(row.sc, row.hc, row.rings, row.spintokens);
        EXPECT_EQ(Shown(versus->CollectedGroup.Get()), row.group);
        EXPECT_EQ(Shown(versus->Collected1Item.front().Get()), row.first != nullptr);
        EXPECT_EQ(Shown(versus->Collected2Item.front().Get()), row.second != nullptr);
        if (row.first) {
            EXPECT_EQ(versus->Collected1Icon->Sprite.Name(), row.first);
            EXPECT_EQ(versus->Collected1Text->Content, std::to_string(row.firstAmount));
        }
        if (row.second) {
            EXPECT_EQ(versus->Collected2Icon->Sprite.Name(), row.second);
            EXPECT_EQ(versus->Collected2Text->Content, std::to_string(row.secondAmount));
        }
    }
}

TEST_F(VersusScreen, AnOpponentsPanelShowsTheKnownPartsAndLeavesUnknownOnesEmpty) {
    auto card = std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame);
    card->level = 7;
    UserAdditionalData look;
    // Two ids for four slots: the first is known, the second is not, and the last two slots get
    // none. The unknown id must leave its slot empty without disturbing the first.
    look.parts = {FirstPartId(), "NOSUCHPART_9"};
    versus->Bind2Car(card, look, "1:02,00");

    EXPECT_TRUE(Shown(versus->Car2Parts.Get()));
    const std::vector<bool> slots = {true, false, false, false};
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        EXPECT_EQ(Shown(versus->Car2PartIcons[slot]), slots[slot]) << slot;
        EXPECT_EQ(Shown(versus->Car2PartBGs[slot]), slots[slot]) << slot;
    }
    EXPECT_TRUE(Shown(versus->Car2ResultGroup.front().Get()));
    EXPECT_EQ(versus->Car2LevelText.front()->Content, "Level 7");
    EXPECT_EQ(versus->Car2BG->Sprite.Name(), "race/vs/Tier1");

    // The same panel is bound again, so the parts shown above have to disappear.
    versus->Bind2Car(card, std::nullopt, "");
    EXPECT_EQ(versus->Car2TimeText->Content, "1:02,00") << "an empty time keeps the one shown";
    EXPECT_FALSE(Shown(versus->Car2Parts.Get())) << "a car without parts shows no part row";

    // Without a card the whole panel is emptied. Here the empty time does clear the text, unlike
    // in the call before, where a card was given.
    versus->Bind2Car(nullptr, std::nullopt, "");
    EXPECT_EQ(versus->Car2TimeText->Content, "");
    EXPECT_FALSE(Shown(versus->Car2ResultGroup.front().Get()));
    EXPECT_FALSE(Shown(versus->Car2BG));
}

TEST_F(VersusScreen, TheStartPutsThePlayersCarOnTheLeftAndAChallengeClearsTheRight) {
    hud->Assign(std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame));
    // Fills the right side first, so that its being hidden afterwards is the work of the start.
    versus->Bind2Car(std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame), std::nullopt, "");
    // Must be set before the start, which decides by the mode whether there is an opponent to
    // show.
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    versus->StartVSAnimation();
    EXPECT_TRUE(versus->GetObject().ActiveSelf());
    EXPECT_TRUE(Shown(versus->Car1BG));
    EXPECT_FALSE(Shown(versus->Car2BG)) << "challenges race no versus opponent";
}

TEST_F(VersusScreen, BothPlatesAreMadeOnTheScreenAndMoveIntoThePanelsWhenTheOpponentIsFound) {
    hud->StartRoutine(hud->BindPlate(false, "Ada", ""));
    // A downloaded replay may name a design this game lacks: the default stands in.
    testsupport::ExpectedErrors unknownDesign;
    hud->StartRoutine(hud->BindPlate(true, "Mira", "NoSuchDesign"));
    // The plates are made by routines that run over frames, so time has to pass before the plates
    // can be read.
    StepSeconds(0.5f);
    EXPECT_TRUE(unknownDesign.Contains("NoSuchDesign") || unknownDesign.Contains("nonexistent"));
    // Stops the test here if a plate is missing, since the lines below dereference both.
    ASSERT_EQ(hud->PlateBindingDone, CoreDrivingUI::PlateBindingState::All);
    EXPECT_EQ(hud->MyNamePlate->ShownName(), "Ada");
    EXPECT_EQ(hud->MyNamePlate->Variant.InstanceName, Game::settings().DefaultPlates.front());
    // Until the move the opponent's plate waits under its own parent on the versus screen, not yet
    // in the car's panel.
    EXPECT_EQ(hud->OpponentNamePlate->GetObject().Parent(), versus->OpponentPlateParent.Get());

    versus->MovePlatesToVS();
    EXPECT_EQ(hud->MyNamePlate->GetObject().Parent(), versus->Car1PlateParent.Get());
    EXPECT_EQ(hud->OpponentNamePlate->GetObject().Parent(), versus->Car2PlateParent.Get());
}

} // namespace
