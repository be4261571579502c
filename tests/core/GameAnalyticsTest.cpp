#include "HubWorld.h"

#include "core/Game.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

TEST(GameAnalytics, EventsCarryTheirFourDigitNumberTheirNameAndTheTime) {
    HubWorld game;
    Game::An(Game::StartUp, Game::AnalyticsParameters{{"races", int64_t(3)}});
    Game::TAn(Game::PpChangeNameClose);
    Game::An(Game::CloudKitEnabled);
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
    EXPECT_EQ(game.Stored.GetInt("OnlyOnceAN_ServerTimeCheating"), 1);
    game.Stored.DeleteAll();
    Game::An(Game::ServerTimeCheating, std::nullopt, true);
    EXPECT_EQ(game.AnalyticsLines("_0003_ServerTimeCheating").size(), 2u) << "cleared settings send it again";
}

} // namespace
