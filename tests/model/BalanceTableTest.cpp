/*
 * Builds small balance tables and checks what the table's own methods make of them: row lookup,
 * currency scaling, debug timers, the JSON form and the random choice of a car. Tests about prices
 * or timers pass the table through WithChestAndPrices, whose known amounts let the expected values
 * be worked out by hand. Both random tests seed the generator before drawing, which makes their
 * results repeatable.
 */
#include "ModelFixtures.h"

#include "engine/assets/Assets.h"
#include "engine/math/Random.h"
#include "engine/reflect/Records.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using schema::MetaGame;
using namespace modeltest;

namespace {

// Changes the table it is given and returns the same pointer, so that it can wrap MakeTable in one
// expression. _Cards and _Progress must already exist, because they are written through without a
// check.
std::shared_ptr<MetaGame> WithChestAndPrices(std::shared_ptr<MetaGame> table) {
    auto chest = std::make_shared<MetaGame::Chest>();
    chest->RefreshTime = 600;
    chest->OpenTime = 3600;
    chest->_Cost = {10};
    chest->_SC = {std::make_shared<MetaGame::Chest::SC>(MetaGame::Chest::SC{20, 40})};
    chest->_HC = {std::make_shared<MetaGame::Chest::HC>(MetaGame::Chest::HC{1, 3})};
    table->_Chest.push_back(chest);
    table->_Cards->SpeecUpHCPerMin = 0.5;
    table->_Progress->StartingSC = 100;
    table->_Progress->StartingHC = 7;
    table->_OverflowConversion = {5};
    return table;
}

} // namespace

TEST(BalanceTable, ACarNumberOutsideTheTableReadsTheNearestRow) {
    auto table = MakeTable({{.levels = 3}});
    // The marker 99 goes into row 45, the last one: 46 and 1000 must read it, while -1 and -700
    // read row 0 with its 3 levels.
    table->_Cards->_Card[45]->Levels = 99;
    const std::pair<int, int64_t> cases[] = {{0, 3}, {-1, 3}, {-700, 3}, {45, 99}, {46, 99}, {1000, 99}};
    for (auto [car, levels] : cases)
        EXPECT_EQ(table->_Cards->GetCardSafe(MetaGame::ECard(car)).Levels, levels) << "car " << car;
}

TEST(BalanceTable, CurrencyScalingRunsOncePerTable) {
    auto table = WithChestAndPrices(MakeTable({}));
    table->ApplyScale({.Coins = 2.0, .Gems = 3.0});
    // This repeat must change nothing: coins of 20 to 40 become 40 to 80 once, and a second
    // doubling would give 80 to 160.
    table->ApplyScale({.Coins = 2.0, .Gems = 3.0});
    const MetaGame::Chest& chest = table->GetChest(MetaGame::Free);
    EXPECT_EQ(chest.GetSC(MetaGame::League1).Min, 40);
    EXPECT_EQ(chest.GetSC(MetaGame::League1).Max, 80);
    EXPECT_EQ(chest.GetHC(MetaGame::League1).Max, 9);
    // Chest prices follow the gem factor, 10 x 3 = 30, whereas the overflow conversion follows the
    // coin factor, 5 x 2 = 10.
    EXPECT_EQ(chest.GetCost(MetaGame::League1), 30);
    EXPECT_DOUBLE_EQ(table->_Cards->SpeecUpHCPerMin, 1.5);
    EXPECT_EQ(table->_Progress->StartingSC, 200);
    EXPECT_EQ(table->_Progress->StartingHC, 21);
    EXPECT_EQ(table->GetOverflowConversion(MetaGame::Tier1), 10);
    EXPECT_EQ(table->GetUpgrading(MetaGame::Tier1).GetCost(3), 60);
    EXPECT_DOUBLE_EQ(table->_Repair->GetCostHC(MetaGame::Tier1), 0.3);
}

TEST(BalanceTable, DebugTimersAreShortenedOnEachFreshTableByEachCall) {
    for (bool debugBuild : {false, true}) {
        auto table = WithChestAndPrices(MakeTable({}));
        table->ApplyTimeDebugs(debugBuild);
        const MetaGame::Chest& chest = table->GetChest(MetaGame::Free);
        EXPECT_EQ(chest.OpenTime, debugBuild ? 60 : 3600);
        EXPECT_EQ(chest.RefreshTime, debugBuild ? 10 : 600);
        // The price per minute grows by the same 60 that the times shrink by, so skipping a whole
        // chest costs the same: 60 min x 0.5 and 1 min x 30 are both 30.
        EXPECT_DOUBLE_EQ(table->_Cards->SpeecUpHCPerMin, debugBuild ? 30.0 : 0.5);
        if (!debugBuild) continue;
        table->ApplyTimeDebugs(true);
        EXPECT_EQ(chest.OpenTime, 1) << "not guarded: a second call divides again";
    }
}

TEST(BalanceTable, TheTableReadsBackFromItsJsonUnchanged) {
    auto table = WithChestAndPrices(MakeTable({{.rarity = MetaGame::Tier3, .levels = 9}}));
    std::string text = engine::ToJson(*table);
    auto copy = std::make_shared<MetaGame>();
    engine::FromJson(text, *copy);
    EXPECT_EQ(engine::ToJson(*copy), text);
    // Equal texts alone would not reveal a field dropped in both directions, so one value is
    // checked directly.
    EXPECT_EQ(copy->_Cards->GetCard(MetaGame::ROOKIE).Rarity, MetaGame::Tier3);
}

TEST(RandomCar, FallsBackToEveryCandidateWhenAllAreMaxedAndToTheFirstCarWhenThereIsNone) {
    auto table = MakeTable({
        {.rarity = MetaGame::Tier2, .levels = 2},
        {.rarity = MetaGame::Tier2, .levels = 2},
        {.rarity = MetaGame::Tier1, .levels = 2, .unlocksAt = MetaGame::League5},
    });
    TestOwner owner;
    for (MetaGame::ECard car : {MetaGame::ROOKIE, MetaGame::ROAMER}) {
        auto maxed = std::make_shared<Card>(car, *table);
        maxed->level = 2;
        owner.owned.push_back(maxed);
    }
    engine::Random::Seed(3);
    std::set<MetaGame::ECard> drawn;
    for (int round = 0; round < 50; ++round)
        drawn.insert(table->GetRandomECard(MetaGame::League1, MetaGame::Tier2, true, &owner));
    EXPECT_EQ(drawn, (std::set<MetaGame::ECard>{MetaGame::ROOKIE, MetaGame::ROAMER}));
    // The only Tier1 car unlocks at League5, so ROOKIE comes back although its own rarity is
    // Tier2.
    EXPECT_EQ(table->GetRandomECard(MetaGame::League1, MetaGame::Tier1, false), MetaGame::ROOKIE)
        << "no common is unlocked in the first league";
    EXPECT_EQ(table->GetRandomECard(MetaGame::League19, MetaGame::Tier4, false), MetaGame::ROOKIE)
        << "coming-soon rows are never drawn";
}

TEST(RandomCar, AnAdditionalCarThatIsAlsoUnlockedCountsTwiceAndASkippedCarNeverComes) {
    auto table = MakeTable({
        {.rarity = MetaGame::Tier1},
        {.rarity = MetaGame::Tier1},
        {.rarity = MetaGame::Tier1},
        {.rarity = MetaGame::Tier1, .unlocksAt = MetaGame::League9},
    });
    engine::Random::Seed(5);
    std::map<MetaGame::ECard, int> drawn;
    // Over 4000 draws a half share has a standard deviation of about 32 and a quarter about 27, so
    // the margin of 200 is wide. If ROAMER counted once, each car would get about 1333, outside
    // both ranges.
    const int rounds = 4000;
    for (int round = 0; round < rounds; ++round)
        ++drawn[table->GetRandomECard(MetaGame::League1, MetaGame::Tier1, {MetaGame::REDGHOST}, false,
                                      {MetaGame::ROAMER, MetaGame::REDGHOST, MetaGame::HORNET})];
    EXPECT_EQ(drawn.count(MetaGame::REDGHOST), 0u);
    // Candidates: ROAMER, HORNET (additional), ROOKIE, ROAMER (unlocked): ROAMER has half the draws.
    EXPECT_NEAR(drawn[MetaGame::ROAMER], rounds / 2, rounds / 20);
    EXPECT_NEAR(drawn[MetaGame::ROOKIE], rounds / 4, rounds / 20);
    EXPECT_NEAR(drawn[MetaGame::HORNET], rounds / 4, rounds / 20) << "additional cars need no unlock";
}
