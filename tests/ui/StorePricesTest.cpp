/*
 * Checks store prices, discounts and tier pictures against a small shop table built in memory.
 * SetUp publishes the table and a settings object through the statics of Game, and the helpers
 * under test read them there, so a result depends on the product passed in and on the edition last
 * chosen with Edition. The products are written by hand or come from the catalogue made of that
 * table. TearDown clears the shared statics, or one test's table, art, settings or separators
 * would reach the next.
 */
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Format.h"
#include "net/InterstitialConfig.h"
#include "shop/StoreProduct.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"

#include <gtest/gtest.h>

namespace {

using schema::MetaGame;

/// Six gem packs (80 to 14000 gems, store ids "gems1".."gems6") and three coin packs, with the hub's settings
/// of the global edition or of the Chinese review build.
class StorePrices : public ::testing::Test {
protected:
    void SetUp() override {
        auto table = std::make_shared<MetaGame>();
        table->_Shop = std::make_shared<MetaGame::Shop>();
        int tier = 1;
        for (int64_t gems : {80, 500, 1200, 2500, 6500, 14000}) {
            auto pack = std::make_shared<MetaGame::Shop::HC>();
            pack->Count = gems;
            // The id counts up in step with the amounts, so "gems3" is the pack of 1200 and the
            // third entry of _HC.
            pack->IosId = "gems" + std::to_string(tier++);
            table->_Shop->_HC.push_back(pack);
        }
        for (int64_t coins : {1000, 5000, 20000}) {
            table->_Shop->_SC.push_back(std::make_shared<MetaGame::Shop::SC>());
            table->_Shop->_SC.back()->Count = coins;
        }
        Game::metaGame = table;
        Edition(false);
    }
    void TearDown() override {
        Game::metaGame.reset();
        Game::currencyArt.reset();
        Game::ResetSettings();
        engine::NumberSeparators::SetDevice(engine::NumberSeparators::Invariant());
    }

    // Installs a new settings object rather than changing a flag, and sets both review flags
    // alike. A test may call it halfway through to see the same product priced in the other
    // edition.
    void Edition(bool review) {
        auto settings = std::make_shared<GameSettings>();
        settings->CNVersion = settings->CNVersionReview = review;
        Game::SetSettings(settings);
    }

    static StoreProduct Listed(std::string id, double price, std::string text) {
        StoreProduct product;
        product.id = std::move(id);
        product.localizedPrice = price;
        product.localizedPriceString = std::move(text);
        return product;
    }
};

TEST_F(StorePrices, TheCatalogueListsEveryGemPackAtItsTiersDollarsLessACent) {
    const std::vector<StoreProduct> catalogue = StoreProduct::Catalogue(*Game::metaGame);
    ASSERT_EQ(catalogue.size(), 6u);
    const StoreProduct* third = StoreProduct::Find(catalogue, "gems3");
    // Find answers null for an id that is not listed, so the pointer is checked before it is read.
    ASSERT_TRUE(third);
    // The third tier costs 10 whole dollars, and 10 less a cent is 9.99.
    EXPECT_DOUBLE_EQ(*third->localizedPrice, 9.99);
    EXPECT_EQ(third->localizedPriceString, "$9.99");
    EXPECT_EQ(StoreProduct::Find(catalogue, "gems6")->localizedPriceString, "$99.99");
    EXPECT_FALSE(StoreProduct::Find(catalogue, "coins1"));
    EXPECT_EQ(InterstitialConfig::DollarsOf(MetaGame::HCTier::Tier4), 20);
    EXPECT_EQ(InterstitialConfig::DollarsOf(MetaGame::HCTier(9)), 1) << "a tier outside the table";
}

TEST_F(StorePrices, TheStoresPriceShowsAsItIsAndTheReviewBuildAsksYuanOfThePacksTier) {
    const StoreProduct euros = Listed("gems2", 4.99, "4,99 €");
    const StoreProduct unlisted = [] {
        StoreProduct product;
        product.id = "gems2";
        return product;
    }();
    EXPECT_EQ(CodeExtensions::GetLocalizedPriceString(&euros), "4,99 €");
    EXPECT_DOUBLE_EQ(CodeExtensions::GetLocalizedPrice(&euros), 4.99);
    EXPECT_EQ(CodeExtensions::GetLocalizedPriceString(&unlisted), "") << "no store data yet";
    EXPECT_EQ(CodeExtensions::GetLocalizedPrice(&unlisted), 0.0);
    EXPECT_EQ(CodeExtensions::GetLocalizedPriceString(nullptr), "");

    Edition(true);
    // The pack's place decides, not the store's 4.99: "gems2" is the second tier, 5 dollars, and 5
    // * 7 = 35.
    EXPECT_EQ(CodeExtensions::GetLocalizedPrice(&euros), 35.0) << "five dollars at seven yuan each";
    EXPECT_EQ(CodeExtensions::GetLocalizedPriceString(&euros), "¥35");
    EXPECT_EQ(CodeExtensions::GetLocalizedPriceString(&unlisted), "¥35") << "the review build needs no store";
    const StoreProduct other = Listed("subscription", 2.99, "$2.99");
    // The id matches none of "gems1" to "gems6", and the answer is neither the store's "$2.99" nor
    // an empty text.
    EXPECT_EQ(CodeExtensions::GetLocalizedPriceString(&other), "¥125") << "no gem pack has that id";
}

TEST_F(StorePrices, ADiscountedPriceKeepsTheCurrencySignOnItsSide) {
    struct Case {
        StoreProduct product;
        float factor;
        const char* shown;
    };
    // The new amount is price times factor with two decimals, 4.0 * 0.5 = 2.00, and only the sign
    // and its side come from the store's text. The comma of "4,00 €" turns into a point because
    // the separators are still the invariant ones. A text without a sign leaves a trailing space,
    // and an empty text gives an empty result.
    const Case cases[] = {
        {Listed("gems2", 4.0, "4,00 €"), 0.5f, "2.00 €"},
        {Listed("gems2", 4.0, "$4.00"), 0.5f, "$2.00"},
        {Listed("gems3", 9.99, "$9.99"), 2.0f, "$19.98"},
        {Listed("gems1", 120.0, "120"), 0.25f, "30.00 "},
        {Listed("gems1", 0.99, ""), 0.5f, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(LHelp::DiscountedPrice(&test.product, test.factor), test.shown) << test.product.localizedPriceString;

    engine::NumberSeparators::SetDevice({",", "."});
    EXPECT_EQ(LHelp::DiscountedPrice(&cases[0].product, 0.5f), "2,00 €") << "the device's decimal separator";
    Edition(true);
    // The discount starts from the review price and not from the product's 4.0: 35 * 0.5 = 17.50.
    EXPECT_EQ(LHelp::DiscountedPrice(&cases[0].product, 0.5f), "¥17,50");
}

TEST_F(StorePrices, ATiersPictureIsThatOfTheFirstPackHoldingTheAmountThatHasOne) {
    auto art = std::make_shared<SpriteSet>();
    for (const char* name : {"HC_Tier1", "HC_Tier2", "HC_Tier4", "SC_Tier3"})
        art->Set.emplace_back(std::string("currencies/") + name, std::make_shared<engine::Sprite>());
    // A fallback sprite does not count as a picture of a tier; otherwise the missing third tier
    // would be chosen for 501 below.
    art->Fallback = engine::Asset<engine::Sprite>("currencies/Missing", std::make_shared<engine::Sprite>());
    Game::currencyArt = art;

    EXPECT_EQ(LHelp::GetHCTierImage(500), MetaGame::HCTier::Tier2);
    EXPECT_EQ(LHelp::GetHCTierImage(501), MetaGame::HCTier::Tier4) << "the third tier has no picture";
    EXPECT_EQ(LHelp::GetHCTier(501), MetaGame::HCTier::Tier3) << "while the tier itself is the third";
    // Only the packs of 6500 and 14000 hold 3000 gems, and neither has art, so the answer drops to
    // the first tier.
    EXPECT_EQ(LHelp::GetHCTierImage(3000), MetaGame::HCTier::Tier1) << "no pictured pack is that big";
    EXPECT_EQ(LHelp::GetSCTierImage(10), MetaGame::SCTier::Tier3);
    Game::currencyArt.reset();
    EXPECT_EQ(LHelp::GetHCTierImage(500), MetaGame::HCTier::Tier1) << "no art loaded";
}

} // namespace
