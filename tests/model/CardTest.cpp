/*
 * Follows a card through upgrading, repair, part slots, opponent creation, text forms, shop prices
 * and looks. A Card keeps its own level, count and durability, but reads limits and costs from the
 * balance table and takes coins, owned cars and parts from the owner passed in. Most tests
 * therefore build a table, a card and, where needed, a TestOwner, then compare the state of all of
 * them after one call.
 */
#include "ModelFixtures.h"

#include "engine/base/Date.h"
#include "engine/math/Random.h"
#include "model/CarCaps.h"
#include "model/CarTypeTag.h"
#include "model/CardPurchase.h"
#include "model/PartInstance.h"

#include <gtest/gtest.h>

#include <set>

using schema::MetaGame;
using namespace modeltest;

namespace {

// The car described by the first row given to MakeTable, so a table made from one row is about
// this car.
constexpr MetaGame::ECard FirstCar = MetaGame::ROOKIE;

// Despite its name, this registers the card with no owner; a test that needs the car to be owned
// has to push it into owner.owned.
std::shared_ptr<Card> OwnedCard(const MetaGame& table, int32_t level, int64_t count) {
    auto card = std::make_shared<Card>(FirstCar, table);
    card->level = level;
    card->count = count;
    return card;
}

} // namespace

// The upgrade rows hold 13 entries (levels 0 to 12) while a common car's top level is 13: the top level must be
// answered before a row is read.
TEST(CardUpgrade, ReportsTheFirstUnmetConditionAndChangesNothingUnlessItSucceeds) {
    auto table = MakeTable({{.levels = 13, .durability = 10}});
    struct Case {
        const char* what;
        int32_t level;
        int64_t cards;
        int64_t coins;
        Card::UpgradeResult expected;
    };
    // Level L needs L + 1 cards and 10 x L coins in the fixture.
    const Case cases[] = {
        {"top level, plenty of everything", 13, 1000, 100000, Card::MAXLEVEL},
        {"one below the top, too few coins", 12, 13, 119, Card::NOTENOUGHCURRENCY},
        {"too few cards and too few coins", 4, 4, 0, Card::NOTENOUGHCARDS},
        {"exactly enough", 4, 5, 40, Card::SUCCESS},
    };
    for (const Case& c : cases) {
        // Each case runs once as a check and once for real, with a new card and owner each time,
        // so that nothing left by one run can affect the other.
        for (bool execute : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (execute ? ", executed" : ", checked"));
            std::shared_ptr<Card> card = OwnedCard(*table, c.level, c.cards);
            card->durability = 3;
            TestOwner owner;
            owner.coins = c.coins;
            // The conditions are tested in the order level, cards, coins: at level 4 with 4 of 5
            // cards and no coins, the answer is NOTENOUGHCARDS.
            EXPECT_EQ(card->Upgrade(execute, *table, owner), c.expected);
            bool changes = execute && c.expected == Card::SUCCESS;
            EXPECT_EQ(card->level, changes ? c.level + 1 : c.level);
            EXPECT_EQ(card->count, changes ? 0 : c.cards);
            EXPECT_EQ(card->durability, changes ? 10 : 3) << "an upgrade repairs the car";
            EXPECT_EQ(owner.coins, changes ? 0 : c.coins);
            // Only the case at level 4 succeeds, and it costs 10 x 4 = 40 coins and 4 + 1 = 5
            // cards, exactly what the card and its owner hold.
            EXPECT_EQ(owner.coinsSpentOnUpgrades, changes ? 40 : 0);
            EXPECT_EQ(owner.actions, changes ? 1 : 0);
            EXPECT_EQ(owner.economyNotices, changes ? 1 : 0);
        }
    }
}

TEST(CardUpgrade, TheQueriesAgreeWithTheUpgradeAtAndBelowTheTopLevel) {
    auto table = MakeTable({{.levels = 13}});
    TestOwner rich;
    rich.coins = 1'000'000;
    std::shared_ptr<Card> top = OwnedCard(*table, 13, 1000);
    EXPECT_TRUE(top->IsMaxLevel(*table));
    EXPECT_FALSE(top->IsUpgradable(*table));
    EXPECT_FALSE(top->IsUpgradableAndHasCoins(*table, rich));
    // From level 12 the step needs 13 cards and 120 coins, so this card has just enough.
    std::shared_ptr<Card> below = OwnedCard(*table, 12, 13);
    EXPECT_TRUE(below->IsUpgradableAndHasCoins(*table, rich));
    TestOwner poor;
    // IsUpgradable looks at level and cards alone; the lack of coins shows only in the query that
    // is given the owner.
    EXPECT_TRUE(below->IsUpgradable(*table));
    EXPECT_FALSE(below->IsUpgradableAndHasCoins(*table, poor));
}

TEST(CardUpgrade, CardsToMaxCountsThePreparingCardsUntilTheCarIsOwned) {
    auto table = MakeTable({{.levels = 4, .unlockCount = 6}});
    TestOwner owner;
    // From level 1 to 4: 2 + 3 + 4 cards.
    std::shared_ptr<Card> collecting = OwnedCard(*table, 1, 5);
    // The owner does not hold the car yet, so the 6 unlocking cards are added to the 4 still
    // missing. Pushing the card into owner.owned removes them from the sum.
    EXPECT_EQ(collecting->CardsToMax(*table, owner), 9 - 5 + 6);
    owner.owned.push_back(collecting);
    EXPECT_EQ(collecting->CardsToMax(*table, owner), 9 - 5);
    std::shared_ptr<Card> top = OwnedCard(*table, 4, 7);
    EXPECT_EQ(top->CardsToMax(*table, owner), -7) << "every card held at the top level is surplus";
    Card fresh;
    EXPECT_EQ(fresh.CardsToMax(*table, owner), 9) << "a card of level 0 reads entry 0, which is 0";
}

TEST(CardRepair, RestoresTheWholeDurabilityOnlyWhenTheLastSecondIsOver) {
    auto table = MakeTable({{.durability = 10}});
    const engine::Date start(2026, 3, 1, 12, 0, 0);
    struct Case {
        int32_t durability;
        double secondsLater;
        bool canRace;
        int32_t after;
    };
    // 3 points missing at 600 s a point: whole again 1800 s after the last point was taken.
    const Case cases[] = {
        {7, 1799, true, 7}, {7, 1800, true, 10}, {0, 5999, false, 0}, {0, 6000, true, 10}, {10, 0, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.durability << " points, " << c.secondsLater << " s later");
        std::shared_ptr<Card> card = OwnedCard(*table, 1, 0);
        card->durability = c.durability;
        // Repair time is counted from this stored moment, not from the creation of the card.
        card->fixingSince = start.ToBinary();
        // CheckDurability also writes the restored durability into the card, so the field has to
        // be compared after this call. Repair is all or nothing: at 1799 s the card still has 7
        // points, though it can race with them. From 0 points it takes 10 x 600 = 6000 s, and
        // until then it cannot race.
        EXPECT_EQ(card->CheckDurability(*table, start.AddSeconds(c.secondsLater)), c.canRace);
        EXPECT_EQ(card->durability, c.after);
    }
}

TEST(CardSlots, OnlySlotsThatExistAndThatTheLevelOpenedCount) {
    // Each entry is the level that opens a slot, and 0 marks a slot the car does not have. Level 1
    // must therefore count none, even though 0 is below 1.
    auto table = MakeTable({{.levels = 5, .partSlots = {2, 3, 0, 5}}});
    const std::pair<int32_t, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
    for (auto [level, open] : cases)
        EXPECT_EQ(OwnedCard(*table, level, 0)->GetUnlockedSlotCount(*table), open) << "level " << level;
}

TEST(CardSlots, InstalledPartsAreThisCarsPartsWithASlotInProfileOrder) {
    auto table = MakeTable({{}, {}});
    TestOwner owner;
    // Adds every part to the owner in call order. The expected list keeps that order, slot 1
    // before slot 0, and leaves out the part in slot -1 and the one on the other car.
    auto part = [&](MetaGame::ECard car, int32_t slot) {
        auto made = std::make_shared<PartInstance>();
        made->Car = car;
        made->Slot = slot;
        owner.parts.push_back(made);
        return made;
    };
    auto second = part(FirstCar, 1);
    part(FirstCar, -1);
    part(MetaGame::ROAMER, 0);
    auto first = part(FirstCar, 0);
    EXPECT_EQ(OwnedCard(*table, 1, 0)->GetInstalledParts(owner),
              (std::vector<std::shared_ptr<PartInstance>>{second, first}));
}

TEST(CardOpponent, StaysWithinTheCapsAndBelowTheTopLevelOfItsCar) {
    auto table = MakeTable({
        {.rarity = MetaGame::Tier1, .levels = 6, .unlocksAt = MetaGame::League2},
        {.rarity = MetaGame::Tier2, .levels = 4, .unlocksAt = MetaGame::League3},
        {.rarity = MetaGame::Tier3, .levels = 8, .unlocksAt = MetaGame::League4}, // Too far from League2.
        {.rarity = MetaGame::Tier4, .levels = 8, .unlocksAt = MetaGame::League1},
    });
    CarCaps caps;
    caps.MinLevelRare = 2;
    caps.MaxLevelRare = 3;
    // The Tier4 car unlocks at League1, only one league from ROOKIE's League2, so distance does
    // not exclude it and this cap has to.
    caps.MaxLevelLegendary = 0; // Keeps legendaries out.
    engine::Random::Seed(11);
    std::set<MetaGame::ECard> drawn;
    // The lowest and the top level of ROOKIE: even a player at level 6 must meet opponents of at
    // most level 5.
    for (int32_t level : {1, 6}) {
        for (int round = 0; round < 200; ++round) {
            std::shared_ptr<Card> opponent = OwnedCard(*table, level, 0)->CreateAICard(*table, &caps);
            drawn.insert(opponent->type);
            const MetaGame::Cards::Card& row = table->_Cards->GetCardSafe(opponent->type);
            EXPECT_GE(opponent->level, 1);
            // An opponent stays one below its own car's top, so the limit is 5 for ROOKIE and 3
            // for ROAMER. The row is looked up from the drawn card because the player's car may be
            // a different one.
            EXPECT_LE(opponent->level, row.Levels - 1);
            if (row.Rarity == MetaGame::Tier2) EXPECT_GE(opponent->level, 2);
            if (row.Rarity == MetaGame::Tier2) EXPECT_LE(opponent->level, 3);
            EXPECT_EQ(opponent->durability, row.Durability);
        }
    }
    // Comparing whole sets also demands that both permitted cars really turn up in the 400 draws.
    EXPECT_EQ(drawn, (std::set<MetaGame::ECard>{MetaGame::ROOKIE, MetaGame::ROAMER}))
        << "neighbouring unlock leagues only, never a capped-out rarity or a coming-soon car";
}

TEST(CardText, NamesPacketsAndCarsAsTheLogShowsThem) {
    auto table = MakeTable({});
    Card coins;
    coins.SC = 120;
    Card gems;
    gems.HC = 7;
    Card car(MetaGame::SAFARI, *table);
    car.level = 3;
    car.count = 12;
    Card future;
    // A number with no car name prints as COMINGSOON instead of failing.
    future.type = MetaGame::ECard(60);
    EXPECT_EQ(coins.ToString(), "Card SC 120x");
    EXPECT_EQ(gems.ToString(), "Card HC 7x");
    EXPECT_EQ(car.ToString(), "Card SAFARI lvl.3 12x");
    EXPECT_EQ(future.ToString(), "Card COMINGSOON lvl.0 0x");
}

TEST(CardText, TagsReadFromTheTextFormAndABrokenTextGivesNone) {
    // The text uses asterisks where JSON has quotes and has no brackets around the list. The
    // second tag leaves out its star, which then reads as 0.
    std::vector<CarTypeTag> tags = CarTypeTagsWrapper::Parse("{*tag*:*Drifter*,*star*:2},{*tag*:*Heavy*}");
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].tag, "Drifter");
    EXPECT_EQ(tags[0].star, 2);
    EXPECT_EQ(tags[1].tag, "Heavy");
    EXPECT_EQ(tags[1].star, 0);
    EXPECT_TRUE(CarTypeTagsWrapper::Parse("{*tag*:").empty());
}

TEST(CardShop, EachCardBoughtTodayRaisesThePriceUntilTheSlotSellsOut) {
    MetaGame::Shop::Card prices{.FirstPrice = 100, .DailyLimit = 3, .IncreasePrice = 40};
    CardPurchase purchase;
    const std::pair<int64_t, int64_t> expected[] = {{0, 100}, {1, 140}, {2, 180}};
    for (auto [bought, price] : expected) {
        purchase.countBought = bought;
        // The price is FirstPrice plus IncreasePrice for each card already bought: 100 + 2 x 40 =
        // 180 for the third. With 3 bought the daily limit is reached.
        EXPECT_EQ(purchase.NextPrice(prices), price);
        EXPECT_FALSE(purchase.IsSoldOut(prices));
    }
    purchase.countBought = 3;
    EXPECT_TRUE(purchase.IsSoldOut(prices));
}

TEST(CardLook, AKnownSkinNamesTheModelAndAnythingElseFallsBackToTheCarOrTheDefault) {
    const std::vector<std::string> skins = {"SAFARI_sk1", "ROOKIE_sk1"};
    struct Case {
        // Held as an int so that the cases can include numbers with no car behind them, such as
        // -3.
        int car;
        const char* skin;
        const char* name;
    };
    const Case cases[] = {{MetaGame::SAFARI, "SAFARI_sk1", "SAFARI_sk1"},
                          {MetaGame::SAFARI, "SAFARI_sk9", "SAFARI"},
                          {MetaGame::SAFARI, "", "SAFARI"},
                          {44, "", "CYBER"},
                          {45, "", "COMINGSOON"},
                          {-3, "", "COMINGSOON"}};
    for (const Case& c : cases)
        EXPECT_EQ(Card::GetResourceName(MetaGame::ECard(c.car), c.skin, skins), c.name) << c.car << " " << c.skin;
    const std::vector<std::string> smokes = {"White", "Rainbow"};
    EXPECT_EQ(Card::GetCosmeticResourceName("Rainbow", smokes), "Rainbow");
    // A name outside the list gives White, which is also the first entry here.
    EXPECT_EQ(Card::GetCosmeticResourceName("Banned", smokes), "White");
}
