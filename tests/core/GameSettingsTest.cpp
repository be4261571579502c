#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

/// A world whose assets are the game's, so that the shipped settings are what is read.
class GameSettingsTest : public ::testing::Test {
protected:
    World world;
    Assets& assets{world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}))};

    void SetUp() override { Game::ResetSettings(); }
    void TearDown() override { Game::ResetSettings(); }
};

TEST_F(GameSettingsTest, ShippedSettingsLoadAndKeepTheFeaturesThatDefaultOff) {
    const GameSettings& settings = Game::settings();
    EXPECT_FALSE(settings.DefaultPlates.empty());
    EXPECT_GT(settings.VideoAdReward, 0);
    EXPECT_GT(settings.AdShortenUnlockSeconds, 0);
    EXPECT_TRUE(settings.Scaled);
}

TEST_F(GameSettingsTest, EveryReadServesOnePreparedCopyUntilItIsDropped) {
    const GameSettings* first = &Game::settings();
    EXPECT_EQ(first, &Game::settings());
    std::shared_ptr<GameSettings> shipped = assets.Load<GameSettings>("settings/GameSettings");
    EXPECT_NE(first, shipped.get()) << "the shipped asset must never be handed out";
    EXPECT_FALSE(shipped->Scaled);

    Game::ResetSettings();
    const GameSettings& fresh = Game::settings();
    EXPECT_EQ(fresh.VideoAdReward, shipped->VideoAdReward) << "the global edition scales by 1, from shipped values";
}

TEST(GameSettingsFile, AMisspeltSettingIsAnErrorNamingFileAndLine) {
    const std::filesystem::path root = std::filesystem::path(SKARVOLE_TEST_OUTPUT) / "misspelt-settings";
    std::filesystem::create_directories(root / "settings");
    std::ofstream(root / "settings" / "GameSettings.yaml") << "DefaultPlates: [00_Default]\nVideoAdRewrad: 3\n";
    World world;
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{root}));
    try {
        assets.Load<GameSettings>("settings/GameSettings");
        FAIL() << "a misspelt setting was accepted";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("GameSettings.yaml:2"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("VideoAdRewrad"), std::string::npos) << error.what();
    }
}

} // namespace
