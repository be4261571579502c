/*
 * Starts the main screen without the meta scene, once with neither hub nor profile and once with
 * both already there. MainUI makes whatever is missing, binds the profile to the hub, and leaves
 * an existing profile in place.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "meta/MainUI.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

TEST(MainScreenStart, AMetaSceneOnItsOwnMakesTheHubAndANewProfileBoundToIt) {
    HubWorld game;
    // No hub is spawned first, so adding the component alone has to create it; the profile follows
    // within the next two frames.
    game.World.CreateObject("MainUI")->AddComponent<MainUI>();
    ASSERT_TRUE(ui::Singleton<Game>::Instance()) << "the screen makes the hub when no loader did";
    game.Frames(2);
    ASSERT_NE(Game::gamePlayer, nullptr);
    EXPECT_TRUE(Game::Ready);
    EXPECT_TRUE(GamePlayer::HasSave()) << "binding the hub saved the new profile";
    EXPECT_EQ(Game::gamePlayer->ABGrp, Game::TempABGroup);
    EXPECT_EQ(game.AnalyticsLines("_0007_ABTestGroup").size(), 1u);
    EXPECT_EQ(ui::Singleton<Game>::Instance()->AssignedTo(), Game::gamePlayer);
}

TEST(MainScreenStart, ALoadedProfileIsKeptAndTheHubBindsToIt) {
    HubWorld game;
    game.SpawnHub();
    auto player = std::make_shared<GamePlayer>();
    player->ABGrp = 0.25f;
    Game::gamePlayer = player;
    game.World.CreateObject("MainUI")->AddComponent<MainUI>();
    game.Frames(2);
    EXPECT_EQ(Game::gamePlayer, player);
    EXPECT_EQ(ui::Singleton<Game>::Instance()->AssignedTo(), player);
    EXPECT_TRUE(game.AnalyticsLines("ABTestGroup").empty()) << "only a new profile takes the A/B value";
}

} // namespace
