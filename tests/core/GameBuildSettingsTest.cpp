/*
 * Loads the build settings resource from the source asset folder and checks the product name and
 * the shape of the bundle identifier, so an edit to the shipped asset that breaks either fails
 * here.
 */
#include "core/GameBuildSettings.h"
#include "engine/assets/Assets.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace {

TEST(GameBuildSettings, ThePackagingSettingsShipWithTheProductsNameAndBundleId) {
    engine::World world;
    engine::Assets& assets =
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    const std::shared_ptr<GameBuildSettings> build = assets.Load<GameBuildSettings>(GameBuildSettings::ResourceName);
    ASSERT_TRUE(build);
    EXPECT_EQ(build->ProductName, "Skarvole");
    EXPECT_EQ(std::count(build->BundleIdentifier.begin(), build->BundleIdentifier.end(), '.'), 2)
        << "a reverse-domain bundle id";
}

} // namespace
