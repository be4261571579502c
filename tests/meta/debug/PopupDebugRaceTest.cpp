/*
 * Calls the debug race popup's handlers directly and reads the outcome from the player's race
 * collection, chests, race index, seasons and deals. The fixture spawns the hub, installs a new
 * player as the global one and then adds the popup to a scene object. Some tests also change
 * process-wide values, which are put back at the end of the test or in the fixture's teardown. The
 * last test uses no fixture: it covers the switch that permits debug popups.
 */
#include "core/HubWorld.h"

#include "core/DeveloperTools.h"
#include "engine/base/Date.h"
#include "engine/scene/Object.h"
#include "host/Platform.h"
#include "meta/debug/PopupDebugRace.h"
#include "model/AdSpecialDealData.h"
#include "model/Chest.h"
#include "model/LeagueProgress.h"
#include "model/RaceCollection.h"
#include "model/SeasonData.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

using schema::MetaGame;
using testsupport::HubWorld;

namespace {

/// The debug race popup's actions over a hub with the shipped tables and a fresh profile.
class DebugRace : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player;
    PopupDebugRace* popup = nullptr;

    void SetUp() override {
        game.SpawnHub();
        player = GamePlayer::CreateNew();
        Game::gamePlayer = player;
        popup = game.World.CreateObject("DebugRace")->AddComponent<PopupDebugRace>();
    }
    // The country list belongs to the process, not to the hub, so without this a list set by one
    // test would reach the next.
    void TearDown() override { Game::T2Countries.clear(); }
};

TEST_F(DebugRace, AFakedWinLeavesAWonResultWithCoinsASpinTokenAndGemsOnlyWhenTheDropIsDue) {
    for (bool due : {true, false}) {
        // Each round starts from an empty collection, so gems from the round with a due drop
        // cannot show up in the round without one.
        player->RaceCollection = std::make_shared<RaceCollection>();
        // A drop time 60 seconds in the past is due, and one an hour ahead is not.
        player->NextHCDrops = GamePlayer::Now(true).AddSeconds(due ? -60 : 3600).ToBinary();
        popup->OnWin();
        const RaceCollection& result = *player->RaceCollection;
        EXPECT_EQ(result.state, RaceCollection::Won);
        EXPECT_GE(result.SC, 5);
        EXPECT_LE(result.SC, 9);
        EXPECT_EQ(result.Spintokens, 1);
        EXPECT_GE(result.Trophies, 1);
        EXPECT_EQ(result.HC > 0, due) << "gems only past the next drop";
        EXPECT_EQ(result.HCDrops, due);
    }
}

TEST_F(DebugRace, AFakedLossCostsTheLeaguesTrophyLoss) {
    player->RaceCollection = std::make_shared<RaceCollection>();
    popup->OnLose();
    EXPECT_EQ(player->RaceCollection->state, RaceCollection::Lost);
    EXPECT_EQ(player->RaceCollection->Trophies, Game::metaGame->_Progress->GetTrophyLoss(player->League()));
    EXPECT_LE(player->RaceCollection->SC, 9);
}

TEST_F(DebugRace, AGivenChestIsASilverOneInTheNextSlotAndFullSlotsTakeNone) {
    player->NormalChests.clear();
    // The loop gives one chest more than there are slots: the last call must leave the count at
    // ChestCount, which the min expresses.
    for (int given = 1; given <= GamePlayer::ChestCount + 1; ++given) {
        popup->OnGiveChest();
        ASSERT_EQ(player->NormalChests.size(), size_t(std::min(given, GamePlayer::ChestCount)));
    }
    for (size_t slot = 0; slot < player->NormalChests.size(); ++slot) {
        EXPECT_EQ(player->NormalChests[slot]->type, MetaGame::Silver);
        EXPECT_EQ(player->NormalChests[slot]->slot, int32_t(slot));
        EXPECT_TRUE(player->NormalChests[slot]->owned);
        EXPECT_FALSE(player->NormalChests[slot]->opened);
    }
}

TEST_F(DebugRace, RaceDownStepsBackAndWrapsFromTheFirstRaceToTheLeaguesLast) {
    const int races = Game::leagueProgress->GetRacesInLeague(player->League());
    // Race numbers count from 0, so setting race 2 below needs a league of at least three races.
    ASSERT_GT(races, 2);
    player->SetRace(2);
    popup->RaceDown();
    EXPECT_EQ(player->Race(), 1);
    player->SetRace(0);
    popup->RaceDown();
    EXPECT_EQ(player->Race(), races - 1);
}

TEST_F(DebugRace, TheSeasonEndsInAMinuteAsTheOneBeforeTheServersUnlessTheServerSentNone) {
    // One reading of the clock serves both rounds, so the exact comparison of end times relies on
    // the clock standing still while the handlers run.
    const engine::Date now = GamePlayer::Now(true);
    // A server season of 7 makes the active one 6. A server season of 0 keeps the 3 set below, as
    // 0 - 1 would wrap round in an unsigned ID.
    for (uint32_t remote : {7u, 0u}) {
        player->ActiveSeason = std::make_shared<SeasonData>();
        player->ActiveSeason->ID = 3;
        player->RemoteSeason = std::make_shared<SeasonData>();
        player->RemoteSeason->ID = remote;
        player->ClaimedSeasons = {2, 3};
        popup->SeasonLeagueDebug();
        EXPECT_EQ(player->ActiveSeason->ID, remote ? remote - 1 : 3u);
        EXPECT_EQ(player->ActiveSeason->EndTime, now.AddSeconds(60).ToBinary());
        EXPECT_TRUE(player->ClaimedSeasons.empty());
    }
}

TEST_F(DebugRace, ASecondTierCountryIsTheListsFirstAndAnEmptyListChangesNothing) {
    player->CurrencyISO = "USD";
    // This deal lets the test tell the two calls apart: it must survive the call with an empty
    // list and be gone after the currency changes.
    player->AdSpecialDeals.push_back(std::make_shared<AdSpecialDealData>());
    Game::T2Countries.clear();
    popup->TestT2Countries();
    EXPECT_EQ(player->CurrencyISO, "USD");
    EXPECT_EQ(player->AdSpecialDeals.size(), 1u);
    Game::T2Countries = {"BRL", "INR"};
    popup->TestT2Countries();
    EXPECT_EQ(player->CurrencyISO, "BRL");
    EXPECT_TRUE(player->AdSpecialDeals.empty());
}

TEST_F(DebugRace, TheReplayCountNamesEveryRaceOfTheLadder) {
    int races = 0;
    for (const auto& league : Game::leagueProgress->Leagues)
        races += int(league->Races.size());
    const std::string report = PopupDebugRace::ReplayReport();
    EXPECT_NE(report.find("\nTesting 0 race 0 (" +
                          std::to_string(Game::leagueProgress->GetRaceID(MetaGame::League1, 0)) + ") replays: 0"),
              std::string::npos);
    EXPECT_TRUE(report.ends_with("\nTotal Races in League progression: " + std::to_string(races)));
}

TEST(DebugPopups, StandBeforeTheRaceOnlyInADebugBuildWithTheDeveloperSwitch) {
    // The build flag gets its earlier value back at the end, while the developer switch is simply
    // left off.
    const bool debug = host::Platform::IsDebugBuild();
    for (bool build : {false, true})
        for (bool on : {false, true}) {
            host::Platform::SetDebugBuild(build);
            DeveloperTools::On = on;
            EXPECT_EQ(DeveloperTools::DebugPopups(), build && on) << build << on;
        }
    DeveloperTools::On = false;
    host::Platform::SetDebugBuild(debug);
}

} // namespace
