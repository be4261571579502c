/*
 * Puts cards into a player's profile, opens the car selection screen on it and reads what the
 * screen then shows and what pressing Go writes back. The path is the same in nearly every case:
 * own a card, spawn the screen, hand it the player with Assign, then call OnReady, which either
 * sets Ready or leaves it false and may open the repair panel. The balance table, clock and player
 * belong to the base fixture, and a test alters them before the step that reads them. The race
 * mode, settings, online rule and league race count are statics shared between tests, so a test
 * that changes one relies on it being put back.
 */
#include "../profile/RulesWorld.h"

#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/assets/Templates.h"
#include "engine/base/Date.h"
#include "engine/canvas/RectTransform.h"
#include "garage/PartSummaryItem.h"
#include "host/Host.h"
#include "model/Card.h"
#include "model/PartInstance.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"
#include "model/RaceCollection.h"
#include "model/SpecialEffect.h"
#include "profile/LowImportantData.h"
#include "raceui/CoreCarSelectionUI.h"

#include <gtest/gtest.h>

#include <limits>

using schema::MetaGame;

namespace {

class CarSelection : public testsupport::RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        Game::lowImportantData = std::make_shared<LowImportantData>();
        // A static count outlives the test that raised it, so it starts from zero here. Otherwise
        // the league test's expected 1 would depend on which tests ran before.
        CoreCarSelectionUI::LeagueRacesInSession = 0;
        AddHub();
    }

    void TearDown() override {
        // Go stops every animation chain over the next frame; let that finish before the world goes.
        RunFrames(2);
        // One test switches this on. Left on, it could hold back the Go of any later league race
        // run without network.
        Game::MustBeOnlineToRace = false;
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        RulesWorld::TearDown();
    }

    // Adds a level 1 card to the player and returns the same object the player holds, so a test
    // can break the car afterwards or compare it with the screen's choice. The default lastUse,
    // the largest int64, marks a car that was never driven.
    std::shared_ptr<Card> Own(MetaGame::ECard car, int64_t lastUse = std::numeric_limits<int64_t>::max()) {
        auto card = std::make_shared<Card>(car, *table);
        card->level = 1;
        card->lastUse = lastUse;
        player->OwnedCards.push_back(card);
        return card;
    }

    /// A stored date value `seconds` after noon on 1 June 2026.
    static int64_t At(double seconds) {
        // A tick is 100 ns, hence the factor 1e7. The product is formed before the cast to keep
        // fractions: 10.4 s becomes 104,000,000 ticks, while casting first would give 10 s.
        return engine::Date(engine::Date(2026, 6, 1, 12).Ticks() + int64_t(seconds * 1e7)).ToBinary();
    }

    // Spawns a new screen on each call and returns it without a player, so it lists no car until
    // Assign. A test that needs a second screen destroys the first.
    CoreCarSelectionUI& Screen() {
        auto& templates = world.Set(std::make_shared<engine::Templates>(world, *world.Get<engine::Assets>()));
        auto* screen = templates.Spawn("race/CarSelection")->GetComponent<CoreCarSelectionUI>();
        // Hidden at creation; the race controller shows it.
        screen->GetObject().SetActive(true);
        // This frame has to pass before the table is set below, or the hub's start would overwrite
        // the test's table.
        RunFrames(1);
        // The hub loads the shipped balance table at its start; these cases use their own.
        Game::metaGame = table;
        return *screen;
    }
};

} // namespace

TEST_F(CarSelection, ListsTheLastDrivenCarFirstThenTheNewOnesThenTheRestNewestFirst) {
    std::vector<std::shared_ptr<Card>> cards = {
        Own(MetaGame::ECard(2), At(100)), Own(MetaGame::ECard(3)),          Own(MetaGame::ECard(4), At(300)),
        Own(MetaGame::ECard(5)),          Own(MetaGame::ECard(6), At(200)),
    };
    // Sorted driven first (t3 > t2 > t1 by value), never-driven after: N1 = car 3, N2 = car 5.
    CoreCarSelectionUI::SortCars(cards);
    std::vector<int> order;
    for (const auto& card : cards)
        order.push_back(int(card->type));
    // Car 4 was driven last, at 300 s. The unused cars 5 and 3 follow in the reverse of their
    // order in the list, then 6 (200 s) and 2 (100 s).
    EXPECT_EQ(order, (std::vector<int>{4, 5, 3, 6, 2}));
}

TEST_F(CarSelection, CarsDrivenWithinASecondStillPutTheLaterOneFirst) {
    // Compared in whole seconds the two would tie at 10. The later car stands second in the list,
    // so a tie that kept the order would fail the test.
    std::vector<std::shared_ptr<Card>> cards = {Own(MetaGame::ECard(2), At(10.0)), Own(MetaGame::ECard(3), At(10.4))};
    CoreCarSelectionUI::SortCars(cards);
    EXPECT_EQ(cards.front()->type, MetaGame::ECard(3));
}

TEST_F(CarSelection, GoBooksALeagueRaceAsLostBeforeItStarts) {
    const std::shared_ptr<Card> card = Own(MetaGame::ECard(2), At(5));
    player->RaceCollection = std::make_shared<RaceCollection>();
    // Coins left in the record from an earlier race. Booking the new one must write into this
    // record without clearing them.
    player->RaceCollection->SC = 40;
    player->SetSpecialEffect(SpecialEffect::DOUBLING, 600);
    CoreCarSelectionUI& screen = Screen();
    screen.Assign(player);
    // With a single card owned, Assign selects it by itself, so no ChooseCar is needed before Go.
    ASSERT_EQ(screen.Selected, card);

    screen.OnReady();
    EXPECT_TRUE(screen.Ready);
    EXPECT_EQ(player->RaceCollection->state, RaceCollection::Lost);
    EXPECT_EQ(player->RaceCollection->Trophies, -10);
    // The doubling effect set above is carried into the record. No magnet effect was given, so
    // that flag stays false.
    EXPECT_TRUE(player->RaceCollection->Doubled);
    EXPECT_FALSE(player->RaceCollection->Magnet);
    EXPECT_EQ(player->RaceCollection->SC, 40) << "an uncollected earlier record keeps its coins";
    // Go replaces the stamp that SortCars orders the list by.
    EXPECT_NE(card->lastUse, At(5));
    EXPECT_EQ(Game::lowImportantData->SessionRaces, 1);
    EXPECT_EQ(CoreCarSelectionUI::LeagueRacesInSession, 1);
}

TEST_F(CarSelection, GoDoesNothingWithoutACar) {
    CoreCarSelectionUI& screen = Screen();
    screen.Assign(player);
    screen.OnReady();
    EXPECT_FALSE(screen.Ready);
    // A refused Go must not create a record either, or the player would be booked a loss for a
    // race that never began.
    EXPECT_FALSE(player->RaceCollection);
}

TEST_F(CarSelection, ABrokenCarCannotGoAndItsRepairPriceFallsWithTheTimeLeft) {
    const std::shared_ptr<Card> card = Own(MetaGame::ECard(2), At(5));
    const MetaGame::Rarity rarity = table->_Cards->GetCardSafe(card->type).Rarity;
    table->_Repair->_Time[size_t(rarity)] = 90;
    table->_Repair->_CostHC[size_t(rarity)] = 2.1;
    card->durability = 0;
    // Full durability is 1 for this car, so the 0 on the card means broken.
    table->_Cards->_Card[size_t(card->type)]->Durability = 1;
    // The repair starts at the clock's present time, so the full 90 s are left at the first Go.
    card->fixingSince = engine::Date(2026, 6, 1, 12).ToBinary();
    player->HardCurrency = 10;
    CoreCarSelectionUI& screen = Screen();
    screen.Assign(player);

    // The refused Go is what opens the panel, works out the price and starts the ticking, so all
    // three are read after it.
    screen.OnReady();
    EXPECT_FALSE(screen.Ready);
    EXPECT_EQ(screen.repairPrice, 4) << "90 s left at 2.1 gems a minute: the ceiling of 3.15";
    EXPECT_TRUE(screen.ticking);
    EXPECT_TRUE(screen.BrokenCar->ActiveSelf());

    clock.AdvanceSeconds(60.0);
    // Moving the clock alone leaves the old price standing. It is worked out again on a tick, so
    // frames have to run before it is read.
    RunFrames(70);
    EXPECT_EQ(screen.repairPrice, 2) << "30 s left: the ceiling of 1.05";

    clock.AdvanceSeconds(40.0);
    // The next tick within a second, then the panel's fade.
    RunFrames(100);
    EXPECT_FALSE(screen.ticking) << "the repair is over, so the panel goes";
    EXPECT_FALSE(screen.BrokenCar->ActiveSelf());
    // 100 s have passed of a 90 s repair, so the car may go without any gems being spent.
    screen.OnReady();
    EXPECT_TRUE(screen.Ready);
}

TEST_F(CarSelection, TheBrokenCarPanelRunsItsCurvesOnAcrossAPauseThatReloadsTheSettings) {
    // Back from a pause the game reloads its settings and frees the old ones, which the panel's appearing and
    // fading curves must not be read from any more (the sanitizers saw it).
    const std::shared_ptr<Card> card = Own(MetaGame::ECard(2), At(5));
    card->durability = 0;
    table->_Cards->_Card[size_t(card->type)]->Durability = 1;
    card->fixingSince = engine::Date(2026, 6, 1, 12).ToBinary();
    CoreCarSelectionUI& screen = Screen();
    screen.Assign(player);
    screen.OnReady();
    ASSERT_TRUE(screen.BrokenCar->ActiveSelf());
    RunFrames(1);
    // The reloaded settings slide the box along a curve of their own: the panel follows it from the next frame.
    auto reloaded = std::make_shared<GameSettings>(Game::settings());
    // The curve is flat, so the box must stand at 77 at whatever point of the slide it is read,
    // and any other value means that the old curve is still in use.
    reloaded->PopupVerticalAppear = engine::Curve({engine::Keyframe(0, 77), engine::Keyframe(1, 77)});
    // Moving the pointer leaves the test no reference of its own, which would keep these settings
    // alive past the reset below and hide a stale read.
    Game::SetSettings(std::move(reloaded));
    RunFrames(2);
    const auto* box = screen.BrokenCarContent->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->AnchoredPosition.y, 77.0f);
    RunFrames(60);
    screen.OnCloseBrokenCar();
    // One frame into the fade the settings are swapped again, so the closing curve is tested as
    // well as the appearing one.
    RunFrames(1);
    Game::ResetSettings();
    RunFrames(60);
    EXPECT_FALSE(screen.BrokenCar->ActiveSelf());
}

TEST_F(CarSelection, PayingForARepairTakesTheGemsAndLetsTheCarRace) {
    const std::shared_ptr<Card> card = Own(MetaGame::ECard(2), At(5));
    const MetaGame::Rarity rarity = table->_Cards->GetCardSafe(card->type).Rarity;
    table->_Repair->_Time[size_t(rarity)] = 600;
    table->_Repair->_CostHC[size_t(rarity)] = 1.0;
    table->_Cards->_Card[size_t(card->type)]->Durability = 1;
    card->durability = 0;
    card->fixingSince = engine::Date(2026, 6, 1, 12).ToBinary();
    player->HardCurrency = 12;
    CoreCarSelectionUI& screen = Screen();
    screen.Assign(player);
    screen.OnReady();
    ASSERT_EQ(screen.repairPrice, 10);

    // The charge is the price the refused Go worked out: 600 s at 1 gem a minute is 10, and 12 -
    // 10 leaves 2. The car is whole at once, with the clock not moved.
    screen.OnRepairBrokenCar();
    EXPECT_EQ(player->HardCurrency, 2);
    EXPECT_EQ(card->durability, 1);
    screen.OnReady();
    EXPECT_TRUE(screen.Ready);
}

TEST_F(CarSelection, PartBonusesSumByKindOverThePartsInstalledOnTheChosenCar) {
    const std::shared_ptr<Card> card = Own(MetaGame::ECard(2), At(5));
    // All parts share one definition and differ only in modifiers, car and slot, so these alone
    // decide what is counted. A negative slot means not installed.
    auto part = [&](std::vector<std::string> mods, MetaGame::ECard car, int32_t slot) {
        auto made = std::make_shared<PartInstance>();
        made->DefID = "TURBO_2";
        made->ModIDs = std::move(mods);
        made->Car = car;
        made->Slot = slot;
        player->Parts.push_back(made);
    };
    part({"TS2", "BO1"}, card->type, 0);
    part({"TS2"}, card->type, 1);
    part({"TS2"}, card->type, -1);        // in the garage, not on the car
    part({"TS2"}, MetaGame::ECard(3), 0); // on another car
    part({"NOSUCHMOD"}, card->type, 2);   // a modifier this release does not know
    CoreCarSelectionUI& screen = Screen();
    screen.Assign(player);

    // The expected values come from the config, so the test holds when a modifier's value is
    // changed.
    const PartsConfig& config = *Game::settings().PartsConfig.Get();
    const PartModifier& topSpeed = *config.GetModifier("TS2");
    const PartModifier& boost = *config.GetModifier("BO1");
    std::vector<std::pair<std::string, int32_t>> lines;
    // A summary item may have no line assigned, and such items are skipped.
    for (const auto& item : screen.summaryItems)
        if (auto line = item->AssignedTo()) lines.emplace_back(line->Assignment1(), line->Assignment2());
    // TS2 counts twice, from slots 0 and 1, and BO1 once. The garage part, the other car's part
    // and the unknown modifier add nothing, and the order of the lines is compared too.
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, int32_t>>{{topSpeed.TypeID, 2 * topSpeed.Value},
                                                                   {boost.TypeID, boost.Value}}));
}

TEST_F(CarSelection, WithoutNetworkOnlyChallengesStartWhenTheRemoteKnobAsksForIt) {
    Own(MetaGame::ECard(2), At(5));
    Game::MustBeOnlineToRace = true;
    world.Get<host::Host>()->Device.SetReachable(false);
    struct Case {
        LoadingUI::GameMode mode;
        bool starts;
    };
    for (const Case c : {Case{LoadingUI::GameMode::NORMAL, false}, Case{LoadingUI::GameMode::CHALLENGE, true}}) {
        SCOPED_TRACE(int(c.mode));
        LoadingUI::Mode = c.mode;
        LoadingUI::SubMode = LoadingUI::GameSubmode::DAILYCHALLENGE;
        CoreCarSelectionUI& screen = Screen();
        screen.Assign(player);
        screen.OnReady();
        EXPECT_EQ(screen.Ready, c.starts);
        // The screen of the first case has to go before the next is spawned, and the frame lets
        // the removal take effect.
        world.Destroy(screen.GetObject());
        RunFrames(1);
    }
}

TEST_F(CarSelection, AChosenCarStaysChosenWhenTheProfileChangesAndTheListIsBuiltAgain) {
    Own(MetaGame::ECard(2), At(50));
    const std::shared_ptr<Card> other = Own(MetaGame::ECard(3), At(10));
    CoreCarSelectionUI& screen = Screen();
    screen.Assign(player);
    // Car 2 was driven later and would head the list, so picking car 3 tells a kept choice from a
    // fall back to the first car.
    screen.ChooseCar(other);
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    EXPECT_EQ(screen.Selected, other);

    // A card made anew for the same car, as the map challenge's are, stands for the one chosen.
    auto copy = std::make_shared<Card>(*other);
    // The old card stays alive through the test's own pointer, so only a match by car, not by
    // address, can lead the screen to the copy.
    std::ranges::replace(player->OwnedCards, other, copy);
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    EXPECT_EQ(screen.Selected, copy);
}
