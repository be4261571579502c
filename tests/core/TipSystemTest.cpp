/*
 * Checks which line the loading screen shows under which circumstances. GetTip draws at random
 * from what EligibleTips allows for the mode, the level and the two questions of whether the
 * player can upgrade a car or buy a chest. Those two are tested first with tables, owners and gems
 * passed in, then through the live Game state that the versions without arguments read.
 */
#include "LoaderFixture.h"

#include "core/TipSystem.h"
#include "engine/assets/TextResource.h"
#include "model/ModelFixtures.h"
#include "ui/Localization.h"

#include <algorithm>
#include <map>

namespace {

using Mode = LoadingUI::GameMode;

class LoadingTips : public testsupport::LoaderFixture {};

bool Offers(const std::vector<int>& tips, int tip) {
    return std::find(tips.begin(), tips.end(), tip) != tips.end();
}

TEST_F(LoadingTips, BeforeTextsAndProfileExistTheStartUpNoticeShows) {
    EXPECT_EQ(TipSystem::GetTip(), "") << "no notice outside the Chinese edition";
    auto settings = std::make_shared<GameSettings>();
    settings->CNVersion = true;
    Game::SetSettings(settings);
    const std::string notice = TipSystem::GetTip();
    EXPECT_EQ(notice, assets.Load<engine::TextResource>("texts/HealthNotice")->Text);
    EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 7) << "eight lines";
}

TEST_F(LoadingTips, OnceTextsExistEachLoadShowsTheHeadingAndARandomSuitableTip) {
    Game::localization = schema::Localization::LoadDefaultValues();
    ASSERT_TRUE(Game::localization);
    const std::string heading = Game::localization->Get("TIP");
    // The load after the tutorial race: texts, but no profile yet.
    EXPECT_EQ(TipSystem::GetTip().substr(0, heading.size()), heading);
    Game::gamePlayer = std::make_shared<GamePlayer>();
    // Tips are counted by their text, so the comparison of sizes below also needs the suitable
    // tips to differ in text.
    std::map<std::string, int> shown;
    // GetTip reads these two statics. They must match the situation handed to EligibleTips below,
    // or the two sets would differ.
    LoadingUI::Mode = Mode::NORMAL;
    LoadingUI::LastLoadedLevel = "MetaGame";
    // Enough draws to make a missing tip very unlikely: if 25 tips were equally likely, a given
    // one would stay away with a chance of 0.96^400, less than one in ten million.
    for (int load = 0; load < 400; ++load) {
        const std::string tip = TipSystem::GetTip();
        ASSERT_EQ(tip.substr(0, heading.size()), heading);
        ++shown[tip.substr(heading.size())];
    }
    const std::vector<int> eligible = TipSystem::EligibleTips({Mode::NORMAL, "MetaGame"});
    EXPECT_EQ(shown.size(), eligible.size()) << "every suitable tip comes up, and nothing else";
    for (int tip : eligible)
        EXPECT_TRUE(shown.count(Game::localization->Get("TIP" + std::to_string(tip)))) << "TIP" << tip;
}

TEST_F(LoadingTips, TipsSuitTheSceneTheModeAndWhatThePlayerCanAfford) {
    struct Case {
        Mode mode;
        const char* level;
        bool canUpgrade, canBuy;
        std::vector<int> offered, withheld;
    };
    // Tip 5 goes with NORMAL mode and is withheld in the challenge and the tutorial; 6 and 10 come
    // with the challenge. Some hang on the level: 8 comes in Zone3 but not in Zone4, and 12 is
    // withheld in Zone5. Tips 7, 16 and 17 are withheld with both flags false and offered with
    // both true. A tip that a row does not list is not checked there.
    const Case cases[] = {
        {Mode::NORMAL, "MetaGame", false, false, {5, 12}, {6, 8, 9, 10, 13, 7, 17, 16}},
        {Mode::CHALLENGE, "Scenes/Zone2", false, false, {6, 10, 12}, {5, 8, 9, 13}},
        {Mode::NORMAL, "Scenes/Zone3", false, false, {5, 8, 9, 12}, {6, 10, 13}},
        {Mode::NORMAL, "Scenes/Zone4", false, false, {13, 12}, {6, 8}},
        {Mode::NORMAL, "Scenes/Zone5", false, false, {5}, {12}},
        {Mode::TUTORIAL, "MetaGame", true, true, {7, 16, 17}, {5}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.level);
        const std::vector<int> tips = TipSystem::EligibleTips({test.mode, test.level, test.canUpgrade, test.canBuy});
        for (int tip : test.offered)
            EXPECT_TRUE(Offers(tips, tip)) << "TIP" << tip;
        for (int tip : test.withheld)
            EXPECT_FALSE(Offers(tips, tip)) << "TIP" << tip;
        EXPECT_TRUE(Offers(tips, 1) && Offers(tips, 28)) << "tips without a condition always suit";
    }
}

TEST_F(LoadingTips, AChestThatCostsNothingIsNoReasonForTheBuyingTip) {
    schema::MetaGame table;
    // A free chest, and one of 10 gems in the second league only.
    for (const std::vector<int64_t>& costs : {std::vector<int64_t>(19, 0), std::vector<int64_t>{0, 10}}) {
        auto chest = std::make_shared<schema::MetaGame::Chest>();
        chest->_Cost = costs;
        table._Chest.push_back(chest);
    }
    // Costs are indexed by league from 0. In League1 both chests cost 0, so even 500 gems give no
    // reason to buy. In League2 the second costs 10: 9 gems fall short, 10 are enough. League3
    // lies past the end of that chest's list, which counts as no offer.
    struct Case {
        schema::MetaGame::League league;
        int64_t gems;
        bool canBuy;
    };
    for (const Case& test : {Case{schema::MetaGame::League1, 0, false}, Case{schema::MetaGame::League1, 500, false},
                             Case{schema::MetaGame::League2, 9, false}, Case{schema::MetaGame::League2, 10, true},
                             Case{schema::MetaGame::League3, 500, false}})
        EXPECT_EQ(TipSystem::CanBuyChest(table, test.league, test.gems), test.canBuy)
            << test.gems << " gems in league " << int(test.league);
}

TEST_F(LoadingTips, TheUpgradeTipNeedsACardReadyForItsNextLevelAndTheCoins) {
    const std::shared_ptr<schema::MetaGame> table = modeltest::MakeTable({{}});
    modeltest::TestOwner owner;
    auto card = std::make_shared<Card>(schema::MetaGame::ECard(0), *table);
    card->level = 1;
    card->count = 2; // level 1 takes 2 cards and 10 coins
    // The list shares the card object, so the later change to its count reaches the check without
    // filling the list again.
    std::vector<std::shared_ptr<Card>> cards{card};
    EXPECT_FALSE(TipSystem::CanUpgradeCar(*table, owner, cards)) << "no coins";
    owner.coins = 10;
    EXPECT_TRUE(TipSystem::CanUpgradeCar(*table, owner, cards));
    // The coins stay at 10, so the missing card alone must turn the answer to no.
    card->count = 1;
    EXPECT_FALSE(TipSystem::CanUpgradeCar(*table, owner, cards)) << "a card short";
    EXPECT_FALSE(TipSystem::CanUpgradeCar(*table, owner, {})) << "no cards";
}

TEST_F(LoadingTips, TheLiveProfilesCoinsCardsAndGemsDecideTheUpgradeAndChestTips) {
    const std::shared_ptr<schema::MetaGame> table = modeltest::MakeTable({{}});
    auto chest = std::make_shared<schema::MetaGame::Chest>();
    // The price is the same at all 19 places, so the new player's league does not affect the
    // result.
    chest->_Cost = std::vector<int64_t>(19, 10);
    table->_Chest.push_back(chest);
    // The table is shared by the whole program, so the shipped one is kept here and put back at
    // the end. The checks in between are EXPECTs, which let the test run on to that point even
    // when one fails.
    const std::shared_ptr<schema::MetaGame> shipped = Game::metaGame;
    Game::metaGame = table;
    EXPECT_FALSE(TipSystem::CanUpgradeCar() || TipSystem::CanBuyChest()) << "no profile";

    auto player = std::make_shared<GamePlayer>();
    auto card = std::make_shared<Card>(schema::MetaGame::ECard(0), *table);
    card->level = 1;
    card->count = 2; // level 1 takes 2 cards and 10 coins
    player->OwnedCards = {card};
    player->SoftCurrency = 9;
    player->HardCurrency = 9;
    Game::gamePlayer = player;
    EXPECT_FALSE(TipSystem::CanUpgradeCar()) << "a coin short";
    EXPECT_FALSE(TipSystem::CanBuyChest()) << "a gem short";
    player->SoftCurrency = 10;
    player->HardCurrency = 10;
    EXPECT_TRUE(TipSystem::CanUpgradeCar());
    EXPECT_TRUE(TipSystem::CanBuyChest());
    Game::metaGame = shipped;
}

} // namespace
