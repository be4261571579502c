/*
 * Sets up owned cars whose repairs end at chosen moments and checks when the hub's watcher
 * completes them. Broken puts a card into the live profile, Game::NotifyFixingCars starts the
 * watcher, and Run lets frames and the device clock pass. The results are read from the cards'
 * durability and from the hub's NotifyingFixingCars flag.
 */
#include "HubWorld.h"

#include "core/Game.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// A world with the shipped balance table and a profile whose cars wait for repairs.
class RepairWatcher : public testing::Test {
protected:
    HubWorld game;
    Game* hub = nullptr;

    void SetUp() override {
        hub = &game.SpawnHub();
        Game::gamePlayer = std::make_shared<GamePlayer>();
    }

    /// A card of `car` one point short of whole, whose repair ends `secondsLeft` from now.
    std::shared_ptr<Card> Broken(schema::MetaGame::ECard car, double secondsLeft) {
        const schema::MetaGame& table = *Game::metaGame;
        auto card = std::make_shared<Card>();
        card->type = car;
        card->level = 1;
        card->durability = int32_t(table._Cards->GetCardSafe(car).Durability) - 1;
        const engine::Date now = GamePlayer::Now(true);
        card->fixingSince = now.ToBinary();
        // The full repair time is measured first, with the start set to now, and the start is then
        // moved. If the whole repair took 100 seconds and 10 should be left, it moves 90 seconds
        // back. A negative secondsLeft gives a repair that is overdue.
        const double whole = card->RepairSecondsLeft(table, now);
        card->fixingSince = now.AddSeconds(secondsLeft - whole).ToBinary();
        Game::gamePlayer->OwnedCards.push_back(card);
        return card;
    }

    bool Whole(const Card& card) const {
        return card.durability == int32_t(Game::metaGame->_Cards->GetCardSafe(card.type).Durability);
    }

    /// Game time and the device clock move on together.
    void Run(double seconds) {
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            game.Clock.AdvanceSeconds(1.0 / 60.0);
            game.Frames(1);
        }
    }
};

TEST_F(RepairWatcher, SleepsForTheLongestRepairAndThenFinishesEveryOneThatIsDue) {
    std::shared_ptr<Card> quick = Broken(schema::MetaGame::ROOKIE, 10);
    std::shared_ptr<Card> slow = Broken(schema::MetaGame::ROAMER, 60);
    Game::NotifyFixingCars();
    EXPECT_TRUE(hub->NotifyingFixingCars);
    // Asking again while the watcher sleeps must not disturb its wait or what it finishes.
    Game::NotifyFixingCars();
    Run(30);
    EXPECT_FALSE(Whole(*quick)) << "the watcher sleeps through the shorter repair";
    // The two runs add up to 61 seconds, one past the slow repair's 60.
    Run(31);
    EXPECT_TRUE(Whole(*quick));
    EXPECT_TRUE(Whole(*slow));
    EXPECT_FALSE(hub->NotifyingFixingCars) << "nothing left under repair";
}

TEST_F(RepairWatcher, FinishesARepairThatIsAlreadyDueAtOnce) {
    std::shared_ptr<Card> due = Broken(schema::MetaGame::ROOKIE, -5);
    Game::NotifyFixingCars();
    // No frame has run since the request, so the repair must finish inside the call itself.
    EXPECT_TRUE(Whole(*due));
    EXPECT_FALSE(hub->NotifyingFixingCars);
}

} // namespace
