/*
 * Sends events through the game's analytics calls and counts the matching lines in the log of a
 * `HubWorld`. Each test builds its own world, so counts start from nothing, but within a test they
 * add up: an expected 1 after a second call means that the second call sent nothing. The tests
 * cover event names, once-only events, the tutorial funnel and the economy report.
 */
#include "HubWorld.h"

#include "core/Game.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

TEST(GameAnalytics, EventsCarryTheirFourDigitNumberTheirNameAndTheTime) {
    HubWorld game;
    Game::An(Game::StartUp, Game::AnalyticsParameters{{"races", int64_t(3)}});
    Game::TAn(Game::PpChangeNameClose);
    Game::An(Game::CloudKitEnabled);
    // The quotes are part of the search text, so the whole event name has to match and not just a
    // piece of it.
    const std::vector<std::string> startUp = game.AnalyticsLines("\"_0010_StartUp\"");
    ASSERT_EQ(startUp.size(), 1u);
    EXPECT_NE(startUp[0].find("\"races\""), std::string::npos) << startUp[0];
    EXPECT_NE(startUp[0].find("\"time\""), std::string::npos) << startUp[0];
    EXPECT_EQ(game.AnalyticsLines("\"_1500_PpChangeNameClose\"").size(), 1u)
        << "a new player's funnel is reported before any profile exists";
    EXPECT_EQ(game.AnalyticsLines("\"_0000_CloudKitEnabled\"").size(), 1u);
}

TEST(GameAnalytics, AOnceOnlyEventIsSentOncePerInstallation) {
    HubWorld game;
    Game::An(Game::ServerTimeCheating, std::nullopt, true);
    Game::An(Game::ServerTimeCheating, std::nullopt, true);
    EXPECT_EQ(game.AnalyticsLines("_0003_ServerTimeCheating").size(), 1u);
    // The mark is kept in the stored settings under a key made from a prefix and the event's name,
    // which is why deleting them allows a second send.
    EXPECT_EQ(game.Stored.GetInt("OnlyOnceAN_ServerTimeCheating"), 1);
    game.Stored.DeleteAll();
    Game::An(Game::ServerTimeCheating, std::nullopt, true);
    EXPECT_EQ(game.AnalyticsLines("_0003_ServerTimeCheating").size(), 2u) << "cleared settings send it again";
}

TEST(GameAnalytics, TheTutorialFunnelIgnoresAPlayerWhoHasASaveButNoProfileLoadedYet) {
    HubWorld game;
    // The player is saved but not assigned to `Game::gamePlayer`, which gives a save on the device
    // with no profile loaded.
    auto player = std::make_shared<GamePlayer>();
    player->Save(true);
    ASSERT_TRUE(GamePlayer::HasSave());
    Game::TAn(Game::LoadUIAwake);
    EXPECT_TRUE(game.AnalyticsLines("_0100_LoadUIAwake").empty());
}

TEST(GameAnalytics, TheTutorialFunnelFollowsALoadedPlayerOnlyInTheFirstLeague) {
    HubWorld game;
    game.SpawnHub();
    Game::gamePlayer = std::make_shared<GamePlayer>();
    Game::gamePlayer->Save(true);
    Game::TAn(Game::RaceStart);
    EXPECT_EQ(game.AnalyticsLines("_0400_RaceStart").size(), 1u);
    // Raises the trophies to the requirement at index 1, which takes the player out of the first
    // league; the count then has to stay at 1.
    Game::gamePlayer->Trophies = GamePlayer::gameData.TrophyRequirements.at(1);
    Game::TAn(Game::RaceStart);
    EXPECT_EQ(game.AnalyticsLines("_0400_RaceStart").size(), 1u) << "a saved player past the first league";
}

TEST(GameAnalytics, AWonRaceReportsTheEconomyTotalsOfTheLeagueWithoutATime) {
    HubWorld game;
    Game::An(Game::StartUp);
    // An ordinary event must not bring the economy report with it.
    EXPECT_TRUE(game.AnalyticsLines("BASICS_").empty());
    Game::gamePlayer = std::make_shared<GamePlayer>();
    Game::lowImportantData = std::make_shared<LowImportantData>();
    // Two different totals, so that a mix-up of the fields would show in the text checked below.
    Game::lowImportantData->TotalRaceWins = 7;
    Game::lowImportantData->TotalCoinsOnUpgrade = 1250;
    Game::ProgressionAnalytics();
    const std::vector<std::string> events = game.AnalyticsLines("\"BASICS_L0\"");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("\"TotalWins\":7"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("\"Coin2Upgade\":1250"), std::string::npos) << "the reports' own spelling";
    // First and last occurrence being the same means the key is not repeated; a time among the
    // event's own parameters would be a second one.
    EXPECT_EQ(events[0].find("\"time\":"), events[0].rfind("\"time\":")) << "only the log's own time stamp";
    EXPECT_TRUE(game.Stored.HasKey(LowImportantData::StorageKey)) << "the statistics are saved with the report";

    // The win raises the count from 1 to 2 without a direct call to `ProgressionAnalytics`, and
    // the loss after it leaves the count at 2.
    Game::gamePlayer->RaceWon(true, 0);
    EXPECT_EQ(game.AnalyticsLines("\"BASICS_L0\"").size(), 2u) << "every won league race reports";
    Game::gamePlayer->RaceLost(0);
    EXPECT_EQ(game.AnalyticsLines("\"BASICS_L0\"").size(), 2u) << "a lost one does not";
}

} // namespace
