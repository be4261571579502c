/*
 * Checks how a player's trophies decide the league, and how the league in turn selects the race
 * list, the stored race position and the results recorded on entry. The tests set Trophies
 * directly or through AddTrophies and then read the derived values, and some of those reads change
 * the profile themselves. The ladder from the fixture is altered in place where a test needs a
 * special league.
 */
#include "RulesWorld.h"

#include "core/LoadingUI.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

class ProfileLeague : public testsupport::RulesWorld {};

} // namespace

TEST_F(ProfileLeague, TrophiesPlaceThePlayerAndEveryReadRaisesTheHighestLeagues) {
    struct Case {
        int32_t trophies;
        MetaGame::League league;
        float rate;
    };
    // Leagues start every 100 trophies in the fixture.
    const Case cases[] = {
        {-40, MetaGame::League1, 1.0f},    {0, MetaGame::League1, 1.0f},      {99, MetaGame::League1, 1.99f},
        {100, MetaGame::League2, 2.0f},    {1750, MetaGame::League18, 18.5f}, {1800, MetaGame::League19, 19.0f},
        {5000, MetaGame::League19, 19.0f},
    };
    // The rate is the league number plus the share of its 100 trophies: 1750 lies halfway through
    // league 18 and gives 18.5. Below 0 it stays at 1, from 1800 on at 19.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trophies);
        player->Trophies = c.trophies;
        EXPECT_EQ(player->League(), c.league);
        EXPECT_NEAR(player->LeagueRate(), c.rate, 1e-4);
    }
    EXPECT_EQ(player->_HighestLeague, MetaGame::League19);
    EXPECT_EQ(player->ActiveSeason->MaxLeague, MetaGame::League19);
    player->Trophies = 250;
    EXPECT_EQ(player->League(), MetaGame::League3);
    EXPECT_EQ(player->HighestLeague(), MetaGame::League19) << "dropping back leaves the highest league";
}

TEST_F(ProfileLeague, EachLeagueKeepsItsOwnPlaceInTheLadderAndWrapsAtItsEnd) {
    // Positions count from 0 and are indexed by league, so 150 trophies select the second entry,
    // 2, the last of three races.
    player->Races = {1, 2, 0};
    player->Trophies = 150;
    EXPECT_EQ(player->Race(), 2);
    EXPECT_EQ(player->Races.size(), 19u) << "an old profile's short list is padded on first read";

    EXPECT_EQ(player->GetNextRace(MetaGame::League1), MetaGame::Zone3);
    EXPECT_EQ(player->GetNextRace(MetaGame::League2), MetaGame::Zone1) << "past the end comes the first race";
    EXPECT_EQ(player->NextRace(true), MetaGame::Zone1) << "the last race of the league wraps to its first";
    EXPECT_EQ(player->Race(), 0);
    EXPECT_EQ(player->NextRace(true), MetaGame::Zone2);
    EXPECT_EQ(player->NextRace(false), MetaGame::Zone2) << "without increase the current race stays";

    player->Trophies = 50;
    EXPECT_EQ(player->Race(), 1) << "the first league resumes where it was left";
}

TEST_F(ProfileLeague, RepeatedVisitsOfAZoneAreCountedAlongTheWholeLadder) {
    // Every league runs zones 1, 2, 3: by the third league's second race zone 2 came twice before.
    player->Trophies = 200;
    // Two full leagues plus one race lie behind this position, hence three visits of zone 1 but
    // two of zone 2.
    player->SetRace(1);
    EXPECT_EQ(player->GetLeagueRaceID(MetaGame::Zone2), 2);
    EXPECT_EQ(player->GetLeagueRaceID(MetaGame::Zone1), 3);
    EXPECT_EQ(player->GetLeagueRaceID(MetaGame::Zone8), 0);

    LoadingUI::CurrentZone = MetaGame::Zone2;
    LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
    EXPECT_EQ(GamePlayer::GetCurrentModeRaceID(), 2) << "a league race counts along the ladder";
    LoadingUI::Mode = LoadingUI::GameMode::TUTORIAL;
    EXPECT_EQ(GamePlayer::GetCurrentModeRaceID(), 0);
    // Mode is static and would otherwise carry over into later tests of the process.
    LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
}

TEST_F(ProfileLeague, EnteringALeagueWithoutDifficultyControlRecordsFiveLosses) {
    ladder->Leagues[1]->MaxDifficultyControl = 0;
    player->Trophies = 90;
    player->AddTrophies(-30);
    player->AddTrophies(20);
    EXPECT_TRUE(player->LastResults.empty()) << "moving inside a league or down records nothing";
    // The steps before gave 60 and 80; this one crosses 100 and so enters the second league, whose
    // control was set to 0 above.
    player->AddTrophies(30);
    EXPECT_EQ(player->LastResults, std::vector<bool>(5, false));
    EXPECT_EQ(player->Trophies, 110);

    player->AddTrophies(100);
    EXPECT_EQ(player->LastResults.size(), 5u) << "a league with difficulty control records nothing";
}

TEST_F(ProfileLeague, DebugToolsStepOneLeagueAndKeepTheRaceInsideTheLadder) {
    player->Trophies = 1850;
    player->DebugAddLeagueProgress();
    EXPECT_EQ(player->Trophies, 1800) << "the last league is as far as it goes";
    player->Trophies = 120;
    // Reading the race pads the list, so that index 2 surely exists for the next line.
    player->Race();
    player->Races[2] = 2;
    ladder->Leagues[2]->Races = {MetaGame::Zone1};
    player->DebugAddLeagueProgress();
    EXPECT_EQ(player->Trophies, 200);
    EXPECT_EQ(player->NeedToSeeLeagueAnimation, MetaGame::League3);
    EXPECT_EQ(player->Race(), 0) << "the stored race lay past the new league's only race";
    player->DebugRemoveLeagueProgress();
    player->DebugRemoveLeagueProgress();
    // Two steps already lead from 200 to the bottom; the third shows that trophies do not go below
    // 0.
    player->DebugRemoveLeagueProgress();
    EXPECT_EQ(player->Trophies, 0);
}
