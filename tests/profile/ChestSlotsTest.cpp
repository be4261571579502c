/*
 * Checks how chests enter the player's row of four, how free chests refill and how chest timers
 * are corrected. Most tests shape the table's chances or the clock, call one method of the player
 * and read the chests back. AddRandomChest carries most of the rules: the lowest free slot,
 * tutorial chests, the night rule and the growing chance of a Giant. Times are given relative to
 * the fixture's clock through ClockIn, so a chest's age is simply a negative number of seconds.
 */
#include "RulesWorld.h"

#include "../support/ExpectedErrors.h"

#include "engine/math/Random.h"
#include "model/Card.h"
#include "model/CardPurchase.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

class ChestSlots : public testsupport::RulesWorld {
protected:
    // The base set-up must run first, because it creates the player changed here. The fixed seed
    // makes the random draws repeat from run to run.
    void SetUp() override {
        RulesWorld::SetUp();
        player->Trophies = 500; // Past the tutorial chests of the first league.
        engine::Random::Seed(7);
    }

    // Hours are in UTC, and the day stays the same, so the cases differ in nothing but the time of
    // day.
    void SetHour(int hour) { clock.SetUtcNowTicks(engine::Date(2026, 6, 1, hour).Ticks()); }
};

} // namespace

TEST_F(ChestSlots, ANewChestTakesTheLowestFreeSlotAndNoneComesWhenAllFourAreTaken) {
    SlotChest(MetaGame::Silver, 0);
    SlotChest(MetaGame::Silver, 2);
    SlotChest(MetaGame::Silver, 3);
    // A filled bar is spent when a chest is added. The second half of the test checks that it is
    // kept when there is no room.
    player->ChestBars = 2;
    std::shared_ptr<Chest> added = player->AddRandomChest();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->slot, 1);
    EXPECT_TRUE(added->owned);
    EXPECT_EQ(added->league, MetaGame::League6);
    EXPECT_EQ(player->ChestBars, 0);
    EXPECT_EQ(player->NormalChests[1], added) << "the slots are kept in order";

    player->ChestBars = 2;
    EXPECT_FALSE(player->AddRandomChest());
    EXPECT_EQ(player->ChestBars, 2) << "a full row keeps the chest bar";
    EXPECT_EQ(player->NormalChests.size(), 4u);
}

// Slots 3, 1 and 4 go in. Slot 0 is empty and takes the first listed chest beyond it, the one at
// 3. Slot 1 is filled. Slot 2 then takes the one at 4, giving 0, 1 and 2.
TEST_F(ChestSlots, SortingClosesTheGapsWithTheFirstChestsInTheListAndOrdersBySlot) {
    // A gap takes the first chest in list order that lies beyond it, which may reorder the row.
    std::shared_ptr<Chest> listedFirst = SlotChest(MetaGame::Gold, 3);
    std::shared_ptr<Chest> listedSecond = SlotChest(MetaGame::Silver, 1);
    std::shared_ptr<Chest> listedThird = SlotChest(MetaGame::Silver, 4);
    player->SortChests();
    EXPECT_EQ(listedFirst->slot, 0);
    EXPECT_EQ(listedSecond->slot, 1);
    EXPECT_EQ(listedThird->slot, 2);
    EXPECT_EQ(player->NormalChests, (std::vector<std::shared_ptr<Chest>>{listedFirst, listedSecond, listedThird}));
    // Swaps places in the list but not the slot numbers, so sorting has only the order to repair.
    std::swap(player->NormalChests[0], player->NormalChests[2]);
    player->SortChests();
    EXPECT_EQ(player->NormalChests.front(), listedFirst) << "the row is ordered by slot";
}

TEST_F(ChestSlots, TheLastSlotAtNightGetsALongChestUnlessOneIsAlreadyLong) {
    struct Case {
        const char* what;
        int hour;
        bool goldOpened;
        double goldLeft;
        bool gold;
    };
    const Case cases[] = {
        {"night, a long chest not yet started", 23, false, 0, false},
        {"night, a started chest with 2 hours left", 23, true, 2 * 3600, true},
        {"night, a started chest with 7 hours left", 2, true, 7 * 3600, false},
        {"noon", 12, true, 2 * 3600, false},
    };
    // Only Silver can be drawn, so Gold can only come from the night rule.
    table->_Chest[MetaGame::Gold]->Chance = 0;
    table->_Chest[MetaGame::Giant]->Chance = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHour(c.hour);
        player->NormalChests.clear();
        std::shared_ptr<Chest> held = SlotChest(MetaGame::Gold, 0);
        held->opened = c.goldOpened;
        // A Gold chest takes eight hours, so two hours left means it was started six hours ago. In
        // the first case the time plays no part: the chest was never started and still has its
        // full wait ahead.
        held->openingSince = ClockIn(c.goldLeft - 8 * 3600);
        SlotChest(MetaGame::Silver, 1);
        // Three slots are now taken, so the chest added next gets the last one, which the night
        // rule applies to.
        SlotChest(MetaGame::Silver, 2);
        EXPECT_EQ(player->AddRandomChest()->type, c.gold ? MetaGame::Gold : MetaGame::Silver);
    }
}

TEST_F(ChestSlots, EveryChestWithoutAGiantMakesTheNextGiantMoreLikely) {
    table->_Chest[MetaGame::Giant]->Chance = 0;
    table->_Chest[MetaGame::Gold]->Chance = 0;
    player->NumChestSG = 0;
    player->AddRandomChest();
    EXPECT_EQ(player->NumChestSG, 1) << "from 0 the counter only starts";

    // With 4 chests since the last Giant and a Giant chance of 0.1, a tenth of the chests turn Giant.
    table->_Chest[MetaGame::Giant]->Chance = 0.1;
    table->_Chest[MetaGame::Silver]->Chance = 1e9; // So that the draw itself never picks a Giant.
    int giants = 0;
    constexpr int Draws = 4000;
    for (int draw = 0; draw < Draws; ++draw) {
        player->NormalChests.clear();
        // Set back before each draw, because the chance grows with this counter and the share
        // measured below needs it constant.
        player->NumChestSG = 4;
        const MetaGame::EChest type = player->AddRandomChest()->type;
        if (type == MetaGame::Giant) {
            ++giants;
            // A Giant restarts the count at 1, while any other chest raises it, here from 4 to 5.
            EXPECT_EQ(player->NumChestSG, 1);
        } else {
            EXPECT_EQ(player->NumChestSG, 5);
        }
    }
    // The spread of such a share over 4000 draws is about 0.005, so the tolerance is roughly three
    // times that.
    EXPECT_NEAR(double(giants) / Draws, 0.1, 0.015);
}

TEST_F(ChestSlots, TutorialLeaguesGetTutorialChestsAndABrokenTableGetsSilver) {
    player->Trophies = 0;
    EXPECT_EQ(player->AddRandomChest()->type, MetaGame::Tutorial);
    player->NormalChests.clear();
    // With a count of 8 and a chance of 1 the Giant is certain, even in a league that otherwise
    // hands out tutorial chests.
    player->NumChestSG = 8;
    table->_Chest[MetaGame::Giant]->Chance = 1;
    EXPECT_EQ(player->AddRandomChest()->type, MetaGame::Giant) << "the Giant chest's pity comes first";
    table->_Chest[MetaGame::Giant]->Chance = 0.1;

    player->Trophies = 500;
    // With all chances at zero there is nothing to draw from, and the player must still get a
    // chest.
    for (const std::shared_ptr<MetaGame::Chest>& row : table->_Chest)
        row->Chance = 0;
    testsupport::ExpectedErrors warnings;
    EXPECT_EQ(player->AddRandomChest()->type, MetaGame::Silver);
}

TEST_F(ChestSlots, AReplacedFreeChestRefillsAfterTheOneStillRefilling) {
    // The free chest refills in 4 hours in the fixture.
    struct Case {
        const char* what;
        double remainingStartedAgo;
        double replacementStartsIn;
    };
    const Case cases[] = {
        {"the other one refills for another hour", 3 * 3600, 3600},
        {"the other one is ready", 5 * 3600, 0},
    };
    // Started three of its four hours ago, the remaining chest needs one more, so the new one
    // starts in an hour. Started five hours ago it is already done, and the new one starts now.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->FreeChests.clear();
        auto remaining = std::make_shared<Chest>();
        remaining->owned = true;
        remaining->openingSince = ClockIn(-c.remainingStartedAgo);
        player->FreeChests.push_back(remaining);
        player->FillInEmptyChests();
        ASSERT_EQ(player->FreeChests.size(), 2u);
        EXPECT_EQ(player->FreeChests[1]->openingSince, ClockIn(c.replacementStartsIn));
        EXPECT_EQ(player->HasFreeChestReady(), c.replacementStartsIn == 0);
    }
    // Filling up also supplies the collectible chest, which the test never set.
    ASSERT_TRUE(player->CollectibleChest);
}

TEST_F(ChestSlots, AChestIsReadyOnlyOnceItsUnlockTimeIsOver) {
    std::shared_ptr<Chest> chest = SlotChest(MetaGame::Silver, 0); // Unlocks in an hour.
    // One second short of the hour. The advance below lands exactly on 3600 seconds, which already
    // counts as ready.
    chest->openingSince = ClockIn(-3599);
    EXPECT_FALSE(player->HasNormalAnyNormalChestReady()) << "not opened";
    chest->opened = true;
    EXPECT_FALSE(player->HasNormalAnyNormalChestReady());
    clock.AdvanceSeconds(1);
    EXPECT_TRUE(player->HasNormalAnyNormalChestReady());
}

TEST_F(ChestSlots, TimersInTheFutureArePulledBackToThePresent) {
    auto purchase = std::make_shared<CardPurchase>();
    purchase->date = ClockIn(86400);
    player->CardPurchases.push_back(purchase);
    auto free = std::make_shared<Chest>();
    // A start ten hours ahead would mean a wait of fourteen. It is moved to four hours ago, so the
    // chest is ready at once.
    free->openingSince = ClockIn(10 * 3600);
    player->FreeChests.push_back(free);
    std::shared_ptr<Chest> queued = SlotChest(MetaGame::Silver, 0);
    queued->opened = true;
    queued->openingSince = ClockIn(1800);
    auto card = std::make_shared<Card>(MetaGame::ROOKIE, *table);
    // Durability 0 leaves all ten points to repair, 6000 seconds of work, which is how far back
    // the start is moved.
    card->durability = 0;
    card->fixingSince = ClockIn(3600);
    player->OwnedCards.push_back(card);

    player->FixupLongWaitings();
    EXPECT_EQ(purchase->date, ClockIn(0));
    EXPECT_EQ(free->openingSince, ClockIn(-4 * 3600)) << "a free chest waits no longer than its refill";
    EXPECT_EQ(queued->openingSince, ClockIn(0)) << "a slot chest is pulled back by its refill time of 0";
    // Ten points at 600 s each: the repair takes no longer than from scratch.
    EXPECT_EQ(card->fixingSince, ClockIn(-6000));
}

TEST_F(ChestSlots, AShownChestIsAnUnownedChestThatUnlocksOverTime) {
    // The type is random, so fifty draws give the different types a chance to appear.
    for (int draw = 0; draw < 50; ++draw) {
        std::shared_ptr<Chest> shown = GamePlayer::GetMockChest();
        EXPECT_FALSE(shown->owned);
        EXPECT_GT(table->GetChest(shown->type).OpenTime, 0);
    }
    // Showing a chest must not put it into the player's row.
    EXPECT_TRUE(player->NormalChests.empty());
}
