/*
 * Checks how the deadline screen offers cars for a run. The fixture sets the challenge mode,
 * spawns the race/Deadline template and keeps a pointer to its screen. Each test then fills the
 * player's cards, usually installs one DeadlineState, and has the screen assign the player again
 * before reading the tiles whose objects are active. Cards, runs and the loading mode live in
 * static game state, so they have to be in place before an offer is asked for.
 */
#include "raceui/RaceScreensFixture.h"

#include "engine/math/Random.h"
#include "engine/scene/Time.h"
#include "model/Card.h"
#include "model/DeadlineState.h"
#include "race/car/Car.h"
#include "raceui/CarSelectionItem.h"
#include "raceui/DeadlinePlayerUI.h"
#include "raceui/DeadlineUI.h"

#include <memory>
#include <set>
#include <vector>

using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;
using schema::MetaGame;

namespace {

class DeadlineLineup : public testsupport::RaceScreensFixture {
protected:
    // The mode goes in before the template is spawned, so that whatever the screen reads while it
    // is created already sees a deadline race.
    DeadlineLineup() {
        LoadingUI::Mode = Mode::CHALLENGE;
        LoadingUI::SubMode = Submode::DEADLINE;
        lineup = templates().Spawn("race/Deadline")->GetComponent<DeadlineUI>();
        Step();
    }

    // Replaces the whole garage. Repeated types are kept as separate cards, so a list of seven
    // entries gives seven cards even when they name only two cars.
    void Own(std::vector<MetaGame::ECard> cars) {
        Game::gamePlayer->OwnedCards.clear();
        for (MetaGame::ECard car : cars)
            Game::gamePlayer->OwnedCards.push_back(std::make_shared<Card>(car, *Game::metaGame));
    }
    // Leaves the player with exactly this one run. The profile holds the same object that is
    // returned, so a test can mark cars as used or read the remaining time through it.
    std::shared_ptr<DeadlineState> Run(int64_t id, int32_t stage = 0) {
        auto run = std::make_shared<DeadlineState>();
        run->ID = id;
        run->Stage = stage;
        run->TimeLeft = 30;
        Game::gamePlayer->Deadlines = {run};
        return run;
    }
    /// The cars of the shown tiles, in tile order.
    std::vector<MetaGame::ECard> Offer() {
        // Assigning makes this a redraw and not just a read: a change to the cards or the run
        // shows up in the next call.
        lineup->Assign(Game::gamePlayer);
        std::vector<MetaGame::ECard> shown;
        for (const engine::Ref<CarSelectionItem>& tile : lineup->CarChoices)
            if (tile->GetObject().ActiveSelf()) shown.push_back(tile->AssignedTo()->type);
        return shown;
    }

    // Four Rookies and three Roamers: types alone cannot identify which cards were drawn, so tests
    // that compare draws need another mark.
    static constexpr MetaGame::ECard Seven[] = {MetaGame::ROOKIE, MetaGame::ROAMER, MetaGame::ROOKIE, MetaGame::ROAMER,
                                                MetaGame::ROOKIE, MetaGame::ROAMER, MetaGame::ROOKIE};
    DeadlineUI* lineup = nullptr;
};

TEST_F(DeadlineLineup, SevenCarsGiveThreeTilesThatStayTheSameForTheSameRun) {
    // Seven cards, told apart by their level so that the drawn three can be compared.
    Own({std::begin(Seven), std::end(Seven)});
    for (size_t i = 0; i < Game::gamePlayer->OwnedCards.size(); ++i)
        Game::gamePlayer->OwnedCards[i]->level = int32_t(i + 1);
    // Lists are compared in tile order, so the same three cards in another order count as a
    // different lineup. With levels 1 to 7 in garage order, level 5 is the card at index 4.
    auto levels = [&] {
        lineup->Assign(Game::gamePlayer);
        std::vector<int32_t> shown;
        for (const engine::Ref<CarSelectionItem>& tile : lineup->CarChoices)
            if (tile->GetObject().ActiveSelf()) shown.push_back(tile->AssignedTo()->level);
        return shown;
    };
    Run(0x1234'0000'BEEFLL);
    const std::vector<int32_t> first = levels();
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(levels(), first) << "a redraw of the same run offers the same cars";

    // Equal lineups collapse into one entry. Two runs may happen to draw the same cars, so the
    // test asks for more than one distinct lineup in eight, not for eight.
    std::set<std::vector<int32_t>> offers;
    for (int64_t id = 1; id <= 8; ++id) {
        Run(id * 7919);
        offers.insert(levels());
    }
    EXPECT_GT(offers.size(), 1u) << "other runs draw other lineups";

    Run(0x1234'0000'BEEFLL, 2);
    std::set<std::vector<int32_t>> staged{levels()};
    // The comma operator installs the run first and only then draws from it. Stage 2 is already in
    // the set, so stages 0 to 4 are all covered.
    for (int32_t stage : {0, 1, 3, 4})
        staged.insert((Run(0x1234'0000'BEEFLL, stage), levels()));
    EXPECT_GT(staged.size(), 1u) << "the stage moves the draws on";
}

TEST_F(DeadlineLineup, DrawingTheLineupLeavesTheGameWideRandomSequenceAlone) {
    Own({std::begin(Seven), std::end(Seven)});
    Run(99);
    // The first pass records two values of the seeded sequence. The second pass takes the first
    // value, draws a lineup, and must then get the second; a single value taken by the lineup from
    // the shared generator would shift it.
    engine::Random::Seed(5);
    const float before = engine::Random::Value();
    const float expectedNext = engine::Random::Value();
    engine::Random::Seed(5);
    EXPECT_EQ(engine::Random::Value(), before);
    Offer();
    EXPECT_EQ(engine::Random::Value(), expectedNext);
}

TEST_F(DeadlineLineup, FewerCarsThanTilesHideTheRestAndDrivenCarsAreNeverOffered) {
    Own({MetaGame::ROOKIE, MetaGame::ROAMER});
    auto run = Run(42);
    EXPECT_EQ(Offer(), (std::vector<MetaGame::ECard>{MetaGame::ROOKIE, MetaGame::ROAMER}));
    EXPECT_FALSE(lineup->CarChoices[2]->GetObject().ActiveSelf());
    // Used cars are matched by type and the run is shared with the profile, so the next offer
    // drops the Rookie without a new run being installed.
    run->UsedCards = {MetaGame::ROOKIE};
    EXPECT_EQ(Offer(), (std::vector<MetaGame::ECard>{MetaGame::ROAMER}));
    run->UsedCards = {MetaGame::ROOKIE, MetaGame::ROAMER};
    EXPECT_TRUE(Offer().empty()) << "nothing left to drive: no tile at all";
}

TEST_F(DeadlineLineup, AProfileWithoutARunGetsAFreshThirtySecondOne) {
    Own({MetaGame::ROOKIE});
    // With no run in the profile, assigning the player has to create one, and the second offer
    // below must keep it, ID included.
    Game::gamePlayer->Deadlines.clear();
    Offer();
    ASSERT_EQ(Game::gamePlayer->Deadlines.size(), 1u);
    const DeadlineState& run = *Game::gamePlayer->Deadlines.front();
    EXPECT_FLOAT_EQ(run.TimeLeft, 30.0f);
    EXPECT_EQ(run.Stage, 0);
    EXPECT_NE(run.ID, 0);
    const int64_t id = run.ID;
    Offer();
    EXPECT_EQ(Game::gamePlayer->Deadlines.front()->ID, id) << "the run stays once it exists";
    ASSERT_EQ(lineup->players.size(), 1u);
    EXPECT_EQ(lineup->players[0]->AssignedTo()->playerName, Game::gamePlayer->Name);
    EXPECT_FALSE(lineup->players[0]->CarGroup->ActiveSelf()) << "the driver row shows the plate only";
}

TEST_F(DeadlineLineup, TappingATilePicksThatCarAndACrashCostsTheTimeDriven) {
    Own({MetaGame::ROOKIE, MetaGame::ROAMER});
    auto run = Run(7);
    Offer();
    lineup->CarChoices[1]->OnChooseCar();
    EXPECT_TRUE(lineup->IsReady);
    ASSERT_TRUE(lineup->SelectedCar);
    EXPECT_EQ(lineup->SelectedCar->type, MetaGame::ROAMER);

    engine::Object* object = world.CreateObject("PlayerCar");
    object->SetActive(false);
    Car* car = object->AddComponent<Car>();
    // The race began 12 seconds ago, so restarting takes 12 from the run's 30 seconds and leaves
    // 18.
    car->RaceStartTime = engine::Time::GameTime() - 12;
    car->Restart();
    EXPECT_NEAR(run->TimeLeft, 18.0f, 0.01f);
}

} // namespace
