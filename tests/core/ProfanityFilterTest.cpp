#include "HubWorld.h"

#include "core/Game.h"
#include "profile/GamePlayer.h"
#include "ui/Localization.h"
#include "ui/StringLists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using testsupport::HubWorld;

namespace {

/// The hub after its first frame: the texts are loaded and the word lists read.
class Profanity : public testing::Test {
protected:
    HubWorld game;

    void SetUp() override {
        game.SpawnHub();
        ASSERT_TRUE(game.Phone.Words.IsReady());
    }
    void TearDown() override { Game::AdditionalProfanities.reset(); }
};

TEST_F(Profanity, EachSourceMasksWithItsOwnNumberOfStars) {
    Game::AdditionalProfanities = std::make_shared<ui::StringList>(ui::StringList{{"Grr", ""}});
    Game::gamePlayer = std::make_shared<GamePlayer>();
    Game::gamePlayer->HiddenNames = {"Rude Ron", ""};
    struct Case {
        std::string text, shown;
    };
    for (const Case& test : {
             Case{"you bitch", "you *****"},                     // the package: one star a letter
             Case{"merde alors", "***** alors"},                 // every language of the game, not only the player's
             Case{"porra", "porra"},                             // a list of the package the game does not apply
             Case{"go to cheapgems.com", "go to *************"}, // web addresses
             Case{"Grr, Grrr", "****, ****r"},                   // the remote list: four stars, exact and in any word
             Case{"Kadikoy", "Ka***oy"},                         // a built-in fragment also inside an innocent word
             Case{"A\u200BB", "A***B"},                          // invisible characters
             Case{"gg Rude Ron, well raced", "gg ***, well raced"}, // a reported name, also inside a chat line
             Case{"Fine name", "Fine name"},                        // empty entries mask nothing
         })
        EXPECT_EQ(Game::ProfanityFilter(test.text), test.shown) << test.text;
    Game::gamePlayer.reset();
}

TEST_F(Profanity, ThePackageNotYetReadySkipsOnlyItsOwnStep) {
    HubWorld fresh;
    ASSERT_FALSE(fresh.Phone.Words.IsReady());
    Game::AdditionalProfanities = std::make_shared<ui::StringList>(ui::StringList{{"Grr"}});
    Game::gamePlayer = std::make_shared<GamePlayer>();
    Game::gamePlayer->HiddenNames = {"Rude Ron"};
    EXPECT_EQ(Game::ProfanityFilter("bitch Grr Rude Ron fck"), "bitch **** *** ***");
    Game::gamePlayer.reset();
}

TEST_F(Profanity, TheGamesOwnDefaultNamesPassUnmaskedInEveryLanguage) {
    std::vector<std::string> names = {GamePlayer().Name};
    const schema::Localization::Key& driver = Game::localization->GetKey(schema::Localization::DEFAULTPLAYERNAME);
    for (int language = 0; language < schema::Localization::LanguageCount; ++language)
        names.push_back(driver.GetL(schema::Localization::Lang(language)));
    for (const std::string& name : names)
        EXPECT_EQ(Game::ProfanityFilter(name), name);
}

TEST(BuiltInProfanities, HoldTheHundredAndFourEntriesWithTheInvisibleCharacters) {
    const std::vector<std::string>& list = Game::InternalProfanities;
    EXPECT_EQ(list.size(), 104u);
    for (const char* hidden : {"\uFEFF", "\u200B", "\u180E", "\uFFFC"})
        EXPECT_NE(std::find(list.begin(), list.end(), hidden), list.end());
    EXPECT_EQ(std::count(list.begin(), list.end(), ""), 0);
}

} // namespace
