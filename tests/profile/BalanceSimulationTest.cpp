/*
 * Runs the balance simulation on the shipped tables and holds its milestones against limits for a
 * new player. Play loads the meta game and the league ladder afresh and passes them to
 * BalanceSimulation::Run with a seed, so a run depends on the shipped data and that seed. The
 * second test checks that runs repeat and that the game's global state is left as it was.
 */
#include "ProfileWorld.h"

#include "engine/math/Random.h"

#include "engine/assets/Assets.h"
#include "model/LeagueProgress.h"
#include "model/MetaGame.h"
#include "profile/BalanceSimulation.h"

#include <gtest/gtest.h>

namespace {

class BalanceSimulationTest : public testsupport::ProfileWorld {
protected:
    BalanceSimulation::Milestones Play(int32_t seed) {
        engine::Assets& assets = *world.Get<engine::Assets>();
        std::shared_ptr<schema::MetaGame> table = schema::MetaGame::LoadDefaultValues(assets);
        std::shared_ptr<LeagueProgress> ladder = assets.Load<LeagueProgress>(LeagueProgress::ResourceName);
        BalanceSimulation::Player player;
        player.Seed = seed;
        return BalanceSimulation::Run(*table, *ladder, player);
    }
};

} // namespace

// The designer's promises to a new player who wins 60% of 20 races a day against the computer, opens every chest
// and upgrades whatever can be upgraded, held for several players.
TEST_F(BalanceSimulationTest, TheShippedBalanceKeepsItsPromisesToANewPlayer) {
    for (int32_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        const BalanceSimulation::Milestones run = Play(seed);
        // The lower bounds matter as much as the upper ones: a negative count would otherwise slip
        // under the limit that follows.
        EXPECT_GE(run.ChestsToSecondCar, 0);
        EXPECT_LE(run.ChestsToSecondCar, 3) << "a second car within the first three chests";
        EXPECT_GE(run.RacesToFirstUpgrade, 0);
        EXPECT_LE(run.RacesToFirstUpgrade, 5) << "a first upgrade within five races";
        EXPECT_GE(run.RacesToLeague3, 0);
        EXPECT_LE(run.RacesToLeague3, 30) << "the third league within thirty races";
        EXPECT_FALSE(run.DeadEnd);
        EXPECT_GE(run.LowestCoins, 0);
        EXPECT_GE(run.LowestGems, 0);
        EXPECT_GE(run.DaysToLastLeague, 30.0) << "the last league takes a month at least";
        EXPECT_LE(run.DaysToLastLeague, 91.0) << "and three months at most";
    }
}

TEST_F(BalanceSimulationTest, TheSameSeedPlaysTheSameMonthsAndTheHubIsGivenBack) {
    // Puts a live player in place first, so that the test can tell whether the run hands back this
    // very object. No meta game is installed, so none may be left behind either.
    Game::gamePlayer = std::make_shared<GamePlayer>();
    const std::shared_ptr<GamePlayer> live = Game::gamePlayer;
    const engine::RandomState::State random = engine::Random::GetState();
    const BalanceSimulation::Milestones first = Play(9);
    EXPECT_EQ(Game::gamePlayer, live);
    EXPECT_FALSE(Game::metaGame);
    // The fixture's clock must be current again, by address, not merely one showing the same time.
    EXPECT_EQ(&engine::WallClock::Current(), &clock);
    EXPECT_EQ(engine::Random::GetState(), random);
    const BalanceSimulation::Milestones second = Play(9);
    EXPECT_EQ(first.Races, second.Races);
    EXPECT_EQ(first.ChestsOpened, second.ChestsOpened);
    EXPECT_EQ(first.RacesToLastLeague, second.RacesToLastLeague);
}
