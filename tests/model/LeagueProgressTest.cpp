/*
 * Checks the ladder of leagues on small hand-built data: how race numbers run from league to
 * league, what a race record holds after a reset, and which zone a league opens. One helper
 * supplies the leagues for the numbering test, and the other tests build their own objects, so no
 * test relies on what another left behind.
 */
#include "model/LeagueProgress.h"
#include "model/RaceCollection.h"
#include "model/ZoneUnlock.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

LeagueProgress ThreeLeagues() {
    LeagueProgress progress;
    const std::pair<MetaGame::League, int> leagues[] = {
        {MetaGame::League1, 4}, {MetaGame::League2, 5}, {MetaGame::League3, 6}};
    for (auto [league, races] : leagues) {
        auto set = std::make_shared<LeagueProgressSet>();
        set->League = league;
        // The zone is the same for every race because the numbering depends on how many races a
        // league has, not on where they are run.
        set->Races.assign(size_t(races), MetaGame::Zone2);
        progress.Leagues.push_back(set);
    }
    return progress;
}

} // namespace

TEST(LeagueLadder, RaceNumbersRunOnAcrossLeaguesAndPastTheEndForAnUnknownLeague) {
    LeagueProgress progress = ThreeLeagues();
    EXPECT_EQ(progress.GetRaceID(MetaGame::League1, 0), 0);
    EXPECT_EQ(progress.GetRaceID(MetaGame::League3, 2), 11);
    // League3 starts after 4 + 5 races, so its race 2 above is number 11. League7 is not in the
    // list: the result is the total of 4 + 5 + 6 = 15, and the race index 2 is not added to it.
    EXPECT_EQ(progress.GetRaceID(MetaGame::League7, 2), 15);
    EXPECT_EQ(progress.GetRacesInLeague(MetaGame::League2), 5);
    EXPECT_EQ(progress.GetRacesInLeague(MetaGame::League7), 0);
}

TEST(LeagueLadder, AResetRaceRecordHoldsNothingPending) {
    RaceCollection collection;
    collection.state = RaceCollection::Won;
    collection.Trophies = -12;
    collection.SC = 40;
    collection.HC = 2;
    collection.Rings = 9;
    collection.Spintokens = 3;
    collection.HCDrops = collection.Doubled = collection.Magnet = true;
    collection.Reset();
    EXPECT_EQ(collection.state, RaceCollection::Future);
    EXPECT_EQ(collection.Trophies + collection.SC + collection.HC + collection.Rings + collection.Spintokens, 0);
    EXPECT_FALSE(collection.HCDrops || collection.Doubled || collection.Magnet);
}

TEST(LeagueLadder, ALeagueOpensItsOwnZoneAndKeepsTheHighestBelowIt) {
    std::vector<std::shared_ptr<ZoneUnlock>> unlocks;
    for (auto [league, zone] : {std::pair{MetaGame::League2, MetaGame::Zone2}, {MetaGame::League4, MetaGame::Zone3}})
        unlocks.push_back(std::make_shared<ZoneUnlock>(ZoneUnlock{league, zone}));
    // Find wants an exact league, so League3 gives null although League2 has an entry. Highest
    // takes the best entry at or below the league and falls back to Zone1 before the first one.
    EXPECT_EQ(ZoneUnlock::Find(unlocks, MetaGame::League3), nullptr);
    ASSERT_NE(ZoneUnlock::Find(unlocks, MetaGame::League4), nullptr);
    EXPECT_EQ(ZoneUnlock::Find(unlocks, MetaGame::League4)->Zone, MetaGame::Zone3);
    EXPECT_EQ(ZoneUnlock::Highest(unlocks, MetaGame::League1), MetaGame::Zone1);
    EXPECT_EQ(ZoneUnlock::Highest(unlocks, MetaGame::League3), MetaGame::Zone2);
    EXPECT_EQ(ZoneUnlock::Highest(unlocks, MetaGame::League19), MetaGame::Zone3);
}
