/*
 * Checks the shipped settings asset and the code that picks and scales its values. Game::settings
 * serves one prepared copy until ResetSettings drops it or SetSettings replaces it, while the
 * loaded asset stays unscaled. The fixture therefore drops the copy before and after its tests and
 * gives them a world with the game's own assets. Tests that need chosen values build a
 * GameSettings by hand, and they put back the static tables and factors they change.
 */
#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/KeyData.h"
#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "model/LeagueProgress.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

/// A world whose assets are the game's, so that the shipped settings are what is read.
class GameSettingsTest : public ::testing::Test {
protected:
    World world;
    // Must be declared after world: members are built in the order of declaration, and this one
    // stores its Assets in that world.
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
    // The asset is compared with the copy because scaling changes values in place. Were the asset
    // itself served and scaled, the copy made after a reset would start from scaled numbers and be
    // scaled twice.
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
    // The first line is a valid setting and the misspelt one stands on the second, so the expected
    // "GameSettings.yaml:2" proves that the line is really tracked.
    std::ofstream(root / "settings" / "GameSettings.yaml") << "DefaultPlates: [00_Default]\nVideoAdRewrad: 3\n";
    World world;
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{root}));
    try {
        assets.Load<GameSettings>("settings/GameSettings");
        // Reached only if the load accepts the file. An exception other than DataError is not
        // caught here and fails the test as well.
        FAIL() << "a misspelt setting was accepted";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("GameSettings.yaml:2"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("VideoAdRewrad"), std::string::npos) << error.what();
    }
}

} // namespace

namespace {

TEST_F(GameSettingsTest, ShippedCurvesStartAndEndWhereTheirAnimationsNeedThem) {
    const GameSettings& settings = Game::settings();
    auto first = [](const engine::Curve& curve) { return curve.Key(0).Value; };
    // Needs a curve with at least one key; for an empty one this would ask for key -1.
    auto last = [](const engine::Curve& curve) { return curve.Key(curve.KeyCount() - 1).Value; };
    EXPECT_EQ(last(settings.PopupVerticalAppear), 0.0f) << "a popup comes to rest in place";
    EXPECT_EQ(last(settings.PopupOverlayFadeIn), 1.0f);
    EXPECT_GT(first(settings.PopupOverlayFadeOut), 0.0f);
    EXPECT_EQ(last(settings.PopupOverlayFadeOut), 0.0f);
    EXPECT_EQ(first(settings.TimIconClickCurve), 0.0f);
    EXPECT_EQ(last(settings.TimIconClickCurve), 1.0f);
    // Samples the whole curve in steps of 0.05, so the icon's scale must stay between 0.8 and 1.2
    // throughout and not just at its keys.
    for (float time = 0; time <= settings.TimIconScaleCurve.Length(); time += 0.05f)
        EXPECT_NEAR(settings.TimIconScaleCurve.Evaluate(time), 1.0f, 0.2f) << time;
    EXPECT_GT(settings.SinkEffectScale.KeyCount(), 1);
    EXPECT_GT(settings.SinkEffectAlpha.KeyCount(), 1);
    for (const glm::vec3& offset : {settings.cameraDynamicOffset, settings.cameraFlippedOffset,
                                    settings.endCameraOffset, settings.endCameraAngleOffset})
        EXPECT_GT(glm::length(offset), 0.0f) << "the race camera reads these";
    EXPECT_GT(settings.FlickerColor.A, 0.0f);
}

TEST_F(GameSettingsTest, AdShorteningsByLeagueFallBackToOneOutsideTheList) {
    const GameSettings& settings = Game::settings();
    const int32_t leagues = int32_t(settings.AdShortenMaxCount.size());
    // With 19 entries the valid leagues are 0 to 18, so -1 and 19 are the nearest values outside
    // on either side. The check also makes sure that the first and last entries read below exist.
    ASSERT_EQ(leagues, 19);
    EXPECT_EQ(settings.GetAdShortenMaxCount(-1), 1);
    EXPECT_EQ(settings.GetAdShortenMaxCount(leagues), 1);
    EXPECT_EQ(settings.GetAdShortenMaxCount(0), settings.AdShortenMaxCount[0]);
    EXPECT_EQ(settings.GetAdShortenMaxCount(leagues - 1), settings.AdShortenMaxCount.back());
}

TEST(GameSettingsEditions, TheChineseEditionTakesItsOwnVariantsAndSecondTierCurrenciesTheirDeal) {
    GameSettings settings;
    settings.ServerAddress = "global";
    settings.ServerAddressIAPDisabled = "cn";
    Game::T2Countries = {"INR", "BRL"};
    EXPECT_EQ(settings.ServerHost(), "global");
    // Addresses are compared and not contents, because the deals are all default-built here and
    // equal contents would hide a wrong choice.
    EXPECT_EQ(&settings.AdSpecialDealFor("INR"), &settings.AdSpecialDealT2);
    EXPECT_EQ(&settings.AdSpecialDealFor("EUR"), &settings.AdSpecialDeal);
    EXPECT_EQ(&settings.AdSpecialDealFor(""), &settings.AdSpecialDeal);
    EXPECT_EQ(&settings.SpecialOffers(), &settings.SpecialOffersGlobal);
    settings.CNVersion = true;
    EXPECT_EQ(settings.ServerHost(), "cn");
    // INR is still on the second-tier list, so this shows that the edition is decided before the
    // currency.
    EXPECT_EQ(&settings.AdSpecialDealFor("INR"), &settings.AdSpecialDealCN);
    EXPECT_EQ(&settings.InterstitialConfig(), &settings.InterstitialConfigCN);
    EXPECT_FALSE(settings.IsReviewBuild());
    Game::T2Countries.clear();
}

} // namespace

namespace {

TEST_F(GameSettingsTest, ThePowerBalanceFollowsTheResultsCurveAndTheLeaguesScale) {
    using schema::MetaGame;
    auto ladder = std::make_shared<LeagueProgress>();
    // The ladder has a row for League3 alone, which lets League4 serve below as a league without
    // one. The scales for a win and a loss differ, 10 and 4, so swapping them would be noticed.
    auto third = std::make_shared<LeagueProgressSet>();
    third->League = MetaGame::League3;
    third->CarPowerTrophyBalanceScaleWin = 10;
    third->CarPowerTrophyBalanceScaleLose = 4;
    ladder->Leagues = {third};
    auto settings = std::make_shared<GameSettings>();
    // A win against a car a given power stronger is worth one trophy per 100 power; a loss, one per 100 too.
    settings->CarPowerTrophyBalanceWin = engine::LinearCurve({{-1000, 10}, {1000, -10}});
    settings->CarPowerTrophyBalanceLose = engine::LinearCurve({{-1000, 10}, {1000, -10}});
    Game::SetSettings(settings);

    // The player's power minus the rival's, so it is negative for the weaker car. If it were -200,
    // the curve would give 2, which makes 20 for a win and 8 for a loss. The two asserts keep the
    // difference inside the range the curve's keys cover.
    const float weaker = Card::GetPower(MetaGame::Tier1, 2) - Card::GetPower(MetaGame::Tier2, 3);
    ASSERT_LT(weaker, 0.0f);
    ASSERT_GT(weaker, -1000.0f);
    Game::leagueProgress.reset();
    EXPECT_EQ(GameSettings::CarPowerBalanceValue(true, MetaGame::League3, MetaGame::Tier1, 2, MetaGame::Tier2, 3), 0)
        << "no league ladder, no correction";
    Game::leagueProgress = ladder;
    EXPECT_EQ(GameSettings::CarPowerBalanceValue(true, MetaGame::League3, MetaGame::Tier1, 2, MetaGame::Tier2, 3),
              int32_t(std::nearbyint(-weaker / 100 * 10)));
    EXPECT_EQ(GameSettings::CarPowerBalanceValue(false, MetaGame::League3, MetaGame::Tier1, 2, MetaGame::Tier2, 3),
              int32_t(std::nearbyint(-weaker / 100 * 4)));
    EXPECT_EQ(GameSettings::CarPowerBalanceValue(true, MetaGame::League3, MetaGame::Tier2, 3, MetaGame::Tier2, 3), 0);
    EXPECT_EQ(GameSettings::CarPowerBalanceValue(true, MetaGame::League4, MetaGame::Tier1, 2, MetaGame::Tier2, 3), 0)
        << "a league without a row has no scale";
    // The fixture resets only the settings, so the static ladder has to be dropped by hand.
    Game::leagueProgress.reset();
}

} // namespace

namespace {

TEST(GameSettingsScale, TheChineseEditionScalesItsCurrenciesOnceAndTheGlobalOneNever) {
    const int coins = LHelp::SCScaleUp;
    const int gems = LHelp::HCScaleUp;
    // The factors are static, hence the saved values put back at the end. Two different ones show
    // whether a coin amount was scaled as gems or the other way round, and the global edition must
    // ignore both.
    LHelp::SCScaleUp = 10;
    LHelp::HCScaleUp = 2;
    for (bool chinese : {false, true}) {
        GameSettings settings;
        settings.CNVersion = chinese;
        settings.ChallengeProblemRefundSoftCurrency = 100;
        settings.VideoAdReward = 3;
        settings.ShopRefreshGemPrice = 10;
        settings.ApplyScale();
        // The second call must change nothing: in the Chinese edition 100 coins become 1000 and
        // not 10000, and a reward of 3 becomes 6 and not 12.
        settings.ApplyScale();
        EXPECT_EQ(settings.ChallengeProblemRefundSoftCurrency, chinese ? 1000 : 100);
        EXPECT_EQ(settings.VideoAdReward, chinese ? 6 : 3);
        EXPECT_EQ(settings.ShopRefreshGemPrice, chinese ? 20 : 10);
    }
    LHelp::SCScaleUp = coins;
    LHelp::HCScaleUp = gems;
}

} // namespace
