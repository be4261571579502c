/*
 * Feeds configuration documents to the hub and checks the static knobs that come out. Most tests
 * go through ApplyRemoteSettings, which needs no spawned hub; the last lets the hub fetch the
 * shipped document itself. Together they separate four cases: no configuration, a missing key, a
 * value that cannot be used, and a document that cannot be parsed.
 */
#include "HubWorld.h"
#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "model/GemSale.h"
#include "ui/StringLists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::HubWorld;

namespace {

TEST(RemoteKnobs, WithoutAnyConfigurationTheKnobsKeepTheirValues) {
    HubWorld game;
    // Both values differ from the reader defaults, true and 30, so reading an empty configuration
    // here would show up.
    Game::ShowCheatingNotice = false;
    Game::WildcardReplacementMinutes = 15;
    Game::RemoteSettingsUpdated(Game::ConfigOrigin::Default);
    EXPECT_FALSE(Game::ShowCheatingNotice);
    EXPECT_EQ(Game::WildcardReplacementMinutes, 15);
}

// An empty object is a valid configuration, so knobs without a key are set to their defaults
// rather than left alone. Each is first moved off its default where the test sets it.
TEST(RemoteKnobs, AConfigurationWithoutKeysGivesEveryKnobItsReaderDefault) {
    HubWorld game;
    Game::ShowCheatingNotice = false;
    Game::WildcardReplacementMinutes = 15;
    Game::TimeToInterruptRace = 30;
    Game::Tweets = {"old news"};
    Game::T2Countries = {"INR"};
    game.ApplyRemoteSettings("{}");
    EXPECT_TRUE(Game::ShowCheatingNotice) << "its reader default differs from its initial value";
    EXPECT_EQ(Game::WildcardReplacementMinutes, 30);
    EXPECT_EQ(Game::TimeToInterruptRace, -1.0f);
    EXPECT_EQ(Game::ShareFriendUrl, "skarvole://");
    EXPECT_TRUE(Game::ReplayUploadProtection);
    EXPECT_THAT(Game::Tweets, IsEmpty());
    EXPECT_THAT(Game::T2Countries, IsEmpty());
    EXPECT_EQ(Game::GemSale, nullptr);
    EXPECT_EQ(Game::AdditionalProfanities, nullptr);
}

TEST(RemoteKnobs, ListsKeepTheirNonEmptyPiecesAndNumberListsOnlyTheNumbers) {
    HubWorld game;
    game.ApplyRemoteSettings(R"({
        "LeagueGainDiffs": "12,, x7 , -4",
        "CommonCardsDiffs": " +3 ,2147483648,5",
        "HideSpecialDeals": "StarterPack,,Weekend Bundle",
        "T2Countries": "INR, BRL"
    })");
    // The pieces are "12", "", " x7 " and " -4"; the empty one and the one with a letter are
    // dropped without ending the list.
    EXPECT_THAT(Game::LeagueGainDiffs, ElementsAre(12, -4));
    // 2147483648 is one more than a 32-bit signed integer can hold, so that piece is skipped and 5
    // still follows.
    EXPECT_THAT(Game::CommonCardsDiffs, ElementsAre(3, 5)) << "blanks and a sign are allowed; overflow is no number";
    EXPECT_THAT(Game::HideSpecialDeals, ElementsAre("StarterPack", "Weekend Bundle"));
    EXPECT_THAT(Game::T2Countries, ElementsAre("INR", " BRL")) << "text pieces are taken as they are";
}

TEST(RemoteKnobs, NewsEntriesRunUntilTheFirstMissingNumberAndStopAtAHundred) {
    struct Case {
        std::vector<int> numbers;
        size_t expected;
    };
    // With 0, 1 and 3 the reader stops at the missing Tweet2 and keeps two entries; with 1 and 2
    // it stops at once, as Tweet0 is missing.
    for (const Case& test : {Case{{0, 1, 3}, 2}, Case{{1, 2}, 0}, Case{{}, 0}}) {
        HubWorld game;
        std::string document = "{";
        // The document starts as a lone brace, so a length above 1 means an entry is already there
        // and a comma is due.
        for (int number : test.numbers)
            document += fmt::format("{}\"Tweet{}\": \"news {}\"", document.size() > 1 ? "," : "", number, number);
        game.ApplyRemoteSettings(document + "}");
        EXPECT_EQ(Game::Tweets.size(), test.expected) << document;
    }
    HubWorld game;
    std::string document = "{";
    for (int number = 0; number < 150; ++number)
        document += fmt::format("{}\"Tweet{}\": \"news {}\"", number > 0 ? "," : "", number, number);
    game.ApplyRemoteSettings(document + "}");
    ASSERT_EQ(Game::Tweets.size(), 100u);
    // Numbering starts at 0, so the hundredth and last entry kept is Tweet99 out of the 150
    // offered.
    EXPECT_EQ(Game::Tweets.back(), "news 99");
}

TEST(RemoteKnobs, ADamagedRecordKnobIsDroppedWhileTheOthersApply) {
    HubWorld game;
    testsupport::ExpectedErrors damagedSale;
    // Records may come as an object or as a string holding JSON: the word list uses the first form
    // and the profile requests the second. The sale is a string whose inner JSON breaks off, so
    // the document itself still parses and only that record fails.
    game.ApplyRemoteSettings(R"({
        "GemSale": "{\"ratio\": 2, \"start\"",
        "AdditionalProfanities": {"list": ["badword", "worse"]},
        "ProfileRequests": "{\"list\": [{\"str\": \"abc\", \"num\": 3}]}",
        "CloudSavingWait": 12.5
    })");
    EXPECT_EQ(Game::GemSale, nullptr);
    EXPECT_TRUE(damagedSale.Contains("gem sale"));
    ASSERT_NE(Game::AdditionalProfanities, nullptr);
    EXPECT_THAT(Game::AdditionalProfanities->list, ElementsAre("badword", "worse"));
    ASSERT_NE(Game::ProfileRequests, nullptr);
    ASSERT_EQ(Game::ProfileRequests->list.size(), 1u);
    EXPECT_EQ(Game::ProfileRequests->list[0].num, 3);
    EXPECT_EQ(Game::CloudSavingWait, 12.5f);

    // A later document with a whole record fills the knob again, this time given as a plain
    // object.
    game.ApplyRemoteSettings(R"({"GemSale": {"ratio": 1.5, "start": "2026-03-01", "end": "2026-03-08"}})");
    ASSERT_NE(Game::GemSale, nullptr);
    EXPECT_EQ(Game::GemSale->ratio, 1.5f);
    EXPECT_EQ(Game::GemSale->end, "2026-03-08");
}

TEST(RemoteKnobs, AValueOfTheWrongTypeKeepsItsKnobWhileTheOthersApply) {
    HubWorld game;
    // The first document gives values of the right type, so the second can show that they are kept
    // and not reset to defaults.
    game.ApplyRemoteSettings(R"({"MustBeOnlineToRace": true, "CloudRacePreload": 3, "NetworkUPDTimeout": 4,
                                 "ShareFriendUrl": "skarvole://friend"})");
    game.ApplyRemoteSettings(R"({"MustBeOnlineToRace": "yes", "CloudRacePreload": 2.5, "NetworkUPDTimeout": "fast",
                                 "ShareFriendUrl": 7, "NetworkFallbackCount": 5})");
    EXPECT_TRUE(Game::MustBeOnlineToRace);
    // 2.5 is refused for a whole-number knob, while the whole number 4 was accepted for the float
    // timeout.
    EXPECT_EQ(Game::CloudRacePreload, 3);
    EXPECT_EQ(Game::NetworkUPDTimeout, 4.0f);
    EXPECT_EQ(Game::ShareFriendUrl, "skarvole://friend");
    EXPECT_EQ(Game::NetworkFallbackCount, 5);
}

// The second text breaks off after Tweet0, so even its complete CloudSavingWait of 99 is not
// applied. Unlike an empty object, it does not bring back the defaults either.
TEST(RemoteKnobs, ADocumentThatIsNoJsonChangesNothing) {
    HubWorld game;
    game.ApplyRemoteSettings(R"({"CloudSavingWait": 20, "Tweet0": "hello"})");
    game.ApplyRemoteSettings(R"({"CloudSavingWait": 99, "Tweet0": )");
    EXPECT_EQ(Game::CloudSavingWait, 20.0f);
    EXPECT_THAT(Game::Tweets, ElementsAre("hello"));
}

TEST(RemoteKnobs, TheShippedDocumentServesEveryKnobWithNews) {
    HubWorld game;
    // Set before the hub is spawned, because the hub's own start does the fetching here and
    // nothing calls ApplyRemoteSettings.
    game.Phone.RemoteSettings.SetServerDocument(SKARVOLE_SOURCE_ASSETS "/settings/RemoteSettings.json");
    game.SpawnHub();
    game.Frames(2);
    EXPECT_THAT(Game::Tweets, testing::SizeIs(testing::Ge(2u)));
    EXPECT_EQ(Game::WildcardReplacementMinutes, 30);
    EXPECT_THAT(Game::T2Countries, testing::Contains("INR"));
    // The test never writes this file itself, so its presence shows that the fetched document was
    // stored.
    EXPECT_TRUE(game.Folder.Exists("remote-settings.json")) << "kept for the next start";
}

} // namespace
