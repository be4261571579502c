/*
 * Feeds news posts, written as JSON strings, to the social page and checks which ones appear, in
 * what order and how their text is set. The language filter is tested by itself first, without a
 * world. The page tests put their posts in the static Game::Tweets before the scene loads, ask for
 * a refresh and run some frames before they read the widgets. They put the former list back at the
 * end, since it outlives the test.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"
#include "profile/GamePlayer.h"
#include "shop/SpecialDealPoster.h"
#include "social/SocialPageUI.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;
using Lang = schema::Localization::Lang;

namespace {

// Joins the JSON by hand without escaping, so text and url must not contain quotes or backslashes.
// langs is a mask with one bit per language: these tests use 1 for English, 4 for Chinese, 128 for
// German and 512 for French, and 0 means everyone.
std::string News(const std::string& text, int langs, const std::string& url = "") {
    return R"({"text":")" + text + R"(","user":{"name":"Crew"},"popup":false,"langs":)" + std::to_string(langs) +
           R"(,"url":")" + url + R"("})";
}

TEST(SocialNews, AnItemShowsOnlyInItsLanguagesAndOneThatDoesNotReadIsLeftOut) {
    // The unreadable item stands before the English one, so finding "english" also proves that
    // reading goes on after a bad item.
    const std::vector<std::string> texts{News("everyone", 0), News("chinese", 4), News("german or french", 128 | 512),
                                         "{not json", News("english", 1)};
    auto shown = [&](Lang language) {
        std::string joined;
        for (const auto& tweet : SocialPageUI::NewsFor(texts, int32_t(language)))
            joined += tweet->text + ";";
        return joined;
    };
    EXPECT_EQ(shown(Lang::English), "everyone;english;");
    EXPECT_EQ(shown(Lang::Chinese), "everyone;chinese;");
    // The mask 128 | 512 is 640; one matching bit is enough for the post to show.
    EXPECT_EQ(shown(Lang::French), "everyone;german or french;");
    EXPECT_EQ(shown(Lang::Korean), "everyone;");
}

TEST(SocialPage, ItListsTheNewsOfThePlayersLanguageBetweenThePostersAndTheRatingRequest) {
    HubWorld game;
    Game::localization = schema::Localization::LoadDefaultValues();
    game.SpawnHub();
    auto player = std::make_shared<GamePlayer>();
    player->Language = Lang::German;
    Game::gamePlayer = player;
    const std::vector<std::string> before = Game::Tweets;
    // With German chosen, masks 0 and 128 pass and mask 4 does not, which leaves three of the four
    // posts.
    Game::Tweets = {News("for all", 0), News("nur deutsch", 128),
                    News("join us", 0, Game::settings().CommunityLinkPrefix + "room"), News("nur chinesisch", 4)};
    game.LoadScene("MetaGame");
    SocialPageUI* page = ui::Singleton<SocialPageUI>::Instance().Get();
    ASSERT_NE(page, nullptr);
    SocialPageUI::Refresh();
    game.Frames(5);
    EXPECT_TRUE(page->Inited);
    const auto order = [&] {
        std::vector<std::string> shown;
        // The posts are siblings of the rating request, so its parent is the list to walk; the
        // page itself stands in if the widget has no parent.
        engine::Object& list = page->RateWidget->Parent() ? *page->RateWidget->Parent() : page->GetObject();
        for (engine::Object* child : list.Children()) {
            // Hidden children are skipped, so the result holds just what the player sees, from
            // first to last.
            if (!child->ActiveSelf()) continue;
            if (child->GetComponent<SpecialDealPoster>()) shown.push_back("poster");
            if (auto* item = child->GetComponent<TweetItem>()) shown.push_back(item->ContentText->Content);
            if (child == page->RateWidget.Get()) shown.push_back("rate");
        }
        return shown;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"poster", "for all", "nur deutsch", "join us", "rate"}));
    ASSERT_EQ(page->tweets.size(), 3u);
    EXPECT_FALSE(page->tweets[0]->PlateParent->ActiveSelf());
    // Index 2 is "join us", the post whose url starts with the community prefix; the post at index
    // 0 has no url and so shows no plate.
    EXPECT_TRUE(page->tweets[2]->PlateParent->ActiveSelf()) << "a community link wears the community plate";

    // Another language chosen in the settings: the page lists that language's news at once.
    player->Language = Lang::Chinese;
    // SocialPageUI::Refresh is not called this time: the language change alone has to make the
    // page rebuild its list.
    Game::RefreshLanguage();
    game.Frames(2);
    EXPECT_EQ(order(), (std::vector<std::string>{"poster", "for all", "join us", "nur chinesisch", "rate"}));
    Game::Tweets = before;
}

TEST(SocialPage, APostThatReadsRightToLeftBreaksFromTheRightInReadingOrder) {
    HubWorld game;
    Game::localization = schema::Localization::LoadDefaultValues();
    game.SpawnHub();
    // Put into the world before the scene loads and kept by reference, so that the test can lay
    // out the page's texts itself.
    auto& typesetter =
        game.World.Set(std::make_shared<engine::TextSystem>(engine::FontLibrary::FromAssets(game.Assets)));
    auto player = std::make_shared<GamePlayer>();
    player->Language = Lang::Arabic;
    Game::gamePlayer = player;
    const std::vector<std::string> before = Game::Tweets;
    const std::string arabic = "انطلق الموسم الثالث: ثماني مناطق وإضاءة ليلية جديدة في الميناء ومدينة النيون في كل "
                               "مساء من أمسيات الأسبوع.";
    Game::Tweets = {News(arabic, 0), News("Hold the drift through the long bends of the pine pass, always.", 0)};
    game.LoadScene("MetaGame");
    SocialPageUI* page = ui::Singleton<SocialPageUI>::Instance().Get();
    ASSERT_NE(page, nullptr);
    SocialPageUI::Refresh();
    game.Frames(5);
    ASSERT_EQ(page->tweets.size(), 2u);
    engine::Text& right = *page->tweets[0]->ContentText;
    engine::Text& left = *page->tweets[1]->ContentText;

    // The layout wraps the post as it is read: the top line holds its first words, the lines read downwards, and
    // each one stands against the right edge.
    EXPECT_EQ(right.Content, arabic);
    // The text is kept in reading order and not turned round beforehand; otherwise wrapping would
    // put the end of the sentence on the top line.
    EXPECT_FALSE(right.VisualOrder);
    EXPECT_EQ(right.AlignHorizontal, engine::HorizontalAlignment::Right);
    // The item's box, on a phone 540 wide.
    const glm::vec2 box{480.0f, 400.0f};
    // Uses the settings of the page's own text but a fixed box, so the line breaks do not depend
    // on the size the page happened to get.
    const std::vector<engine::TextLine> lines = typesetter.Layout(right.Content, right.Settings(), box).Lines;
    ASSERT_GE(lines.size(), 2u) << "the post must wrap for the test to say anything";
    EXPECT_EQ(lines.front().FirstCharacter, 0);
    for (size_t line = 1; line < lines.size(); ++line) {
        // A later line starts at a later character, so the post reads from top to bottom. Heights
        // grow upwards, so a lower line has the smaller baseline.
        EXPECT_GT(lines[line].FirstCharacter, lines[line - 1].FirstCharacter);
        EXPECT_LT(lines[line].Baseline, lines[line - 1].Baseline) << "line " << line << " is not below the last";
    }
    EXPECT_LE(lines.back().Width, lines.front().Width) << "the short line is the last one read";
    // Left plus Width is a line's right edge, which the lines share. In a box 480 wide, lines of
    // 470 and 300 would start at 10 and 180 and both end at 480, which is why the shorter last
    // line must start further right.
    EXPECT_NEAR(lines.back().Left + lines.back().Width, lines.front().Left + lines.front().Width, 1.0f);
    EXPECT_GT(lines.back().Left, lines.front().Left);

    // A post in a left-to-right script keeps the template's alignment, in Arabic too.
    EXPECT_EQ(left.AlignHorizontal, engine::HorizontalAlignment::Left);
    // A Left of 0 puts the line against the left edge of the box, although the player's language
    // is Arabic.
    EXPECT_EQ(typesetter.Layout(left.Content, left.Settings(), box).Lines.front().Left, 0.0f);
    Game::Tweets = before;
}

} // namespace
