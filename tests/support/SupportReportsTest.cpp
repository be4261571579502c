/*
 * Exercises support reports, ticket resolutions and the special deal log, with a small HTTP server
 * on loopback receiving what the game sends. A sending test installs settings through PointAt,
 * triggers a report or a logged purchase, then runs game frames in WaitForPosts until the posts
 * have arrived and can be read back. The resolution tests need no server: they prepare the shared
 * player, call ApplyResolution and look at what changed on the profile. Settings, platform and
 * current player are global, so the fixture sets them up afresh and resets the first two after
 * each test.
 */
#include "core/HubWorld.h"

#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "host/Platform.h"
#include "model/SpecialDealLog.h"
#include "net/GameMessage.h"
#include "profile/GamePlayer.h"
#include "support/PopupSettings.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <thread>

using testsupport::HubWorld;

namespace {

// The three tokens differ from one another, so the path of a received post is enough to tell which
// channel it was addressed to.
constexpr const char* SupportToken = "0123456789abcdef0123456789abcdef";
constexpr const char* SupportTokenCN = "fedcba9876543210fedcba9876543210";
constexpr const char* DealsToken = "01234567-89ab-cdef-0123-456789abcdef";

/// A stand-in for the team chat's webhook service on loopback: it keeps every post it is sent.
class WebhookPeer {
public:
    struct Post {
        std::string Path, ContentType, Body;
    };

    WebhookPeer() {
        // The handler runs on the server's own threads while the test reads from its thread, so
        // both sides take the mutex before touching posts.
        server.Post(R"(/open-apis/bot/hook/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            posts.push_back({request.path, request.get_header_value("Content-Type"), request.body});
            response.set_content("{\"ok\":true}", "application/json");
        });
        // With one request per connection, no idle connection stays open holding a server thread.
        server.set_keep_alive_max_count(1);
        // Binding happens here, before the thread starts, so the port is already known when the
        // constructor returns and Host() can be used at once.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // The join must come before the members go, because the thread still uses server, and
    // destroying a joinable std::thread terminates the program.
    ~WebhookPeer() {
        server.stop();
        thread.join();
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Hands out a copy made under the lock, so the caller can keep reading it while further posts
    // come in.
    std::vector<Post> Posts() {
        const std::lock_guard lock(mutex);
        return posts;
    }

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::vector<Post> posts;
    int port = 0;
};

class SupportReports : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();

    // The current player and the fixture's player are one object, so a test can prepare it through
    // either. The name and id set here are the values that later tests search for in log lines and
    // posts.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        player->Name = "Mira";
        player->CloudKitID = "gp_42";
    }
    void TearDown() override {
        Game::ResetSettings();
        host::Platform::Reset();
    }
    // Copies the current settings and installs the changed copy, so every setting not named here
    // keeps its value. An empty host is allowed and stands for no webhook at all.
    void PointAt(const std::string& host, bool chinese = false) {
        auto settings = std::make_shared<GameSettings>(Game::settings());
        settings->WebhookHost = host;
        settings->SupportHookToken = SupportToken;
        settings->SupportHookTokenCN = SupportTokenCN;
        settings->SpecialDealsHookToken = DealsToken;
        settings->CNVersion = chinese;
        Game::SetSettings(settings);
    }
    // Alternates a game frame with a 2 ms sleep, because the sending side needs frames and the
    // server thread needs time. It gives up after 600 rounds, at least 1.2 seconds, and returns
    // whatever came, so callers must assert the count before indexing.
    std::vector<WebhookPeer::Post> WaitForPosts(WebhookPeer& peer, size_t count) {
        for (int frame = 0; frame < 600 && peer.Posts().size() < count; ++frame) {
            game.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return peer.Posts();
    }
    static std::string TextOf(const WebhookPeer::Post& post) {
        return nlohmann::json::parse(post.Body).at("text").get<std::string>();
    }
};

TEST_F(SupportReports, ABodyBlanksQuotesNewlinesAndTabsAndStaysValidJsonWhateverThePlayerTyped) {
    struct Case {
        std::string typed, sent;
    };
    // A quote, newline or tab turns into exactly one blank, so blanks can double up: the quote
    // before stop follows a blank and gives two. Backslashes, control characters and emoji must
    // come back from the JSON parser unchanged. The bell literals are split because a hex escape
    // swallows every hex digit after it, and the e of end is one.
    const Case cases[] = {
        {"He said \"stop\"", "He said  stop "},
        {"it's\nbroken\tnow", "it s broken now"},
        {"C:\\saves\\skarvole", "C:\\saves\\skarvole"},
        {std::string("bell\x07"
                     "end"),
         std::string("bell\x07"
                     "end")},
        {"车 🚗", "车 🚗"},
    };
    for (const Case& c : cases) {
        const std::string body = PopupSettings::ReportBody(c.typed);
        const nlohmann::json parsed = nlohmann::json::parse(body);
        EXPECT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed.at("text").get<std::string>(), c.sent) << body;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(body.rfind("{\"text\":\"", 0), 0u) << "written without blanks around the key";
    }
}

TEST_F(SupportReports, ASupportReportReachesItsEditionsChannelWithTheEditionAndPlatformAppended) {
    WebhookPeer peer;
    PointAt(peer.Host());
    PopupSettings::Report("Ticket: lost \"50\" gems", false);
    // The edition is switched before WaitForPosts runs a frame, yet the first post is expected
    // with the first token and no CNVersion. Host, token and text must therefore be settled when
    // Report is called, not when the post goes out.
    PointAt(peer.Host(), true);
    PopupSettings::Report("Account report", false);
    const std::vector<WebhookPeer::Post> posts = WaitForPosts(peer, 2);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].Path, std::string("/open-apis/bot/hook/") + SupportToken);
    EXPECT_EQ(posts[0].ContentType, "application/json");
    EXPECT_EQ(TextOf(posts[0]), "Ticket: lost  50  gems Android") << "the desktop stands in for an Android phone";
    EXPECT_EQ(posts[1].Path, std::string("/open-apis/bot/hook/") + SupportTokenCN);
    EXPECT_EQ(TextOf(posts[1]), "Account report CNVersion Android");
}

TEST_F(SupportReports, WithoutAWebhookHostNothingIsSentAndNoPlayerNameReachesTheLog) {
    PointAt("");
    std::vector<std::string> lines;
    const engine::LogLevel level = engine::Log::MinimumLevel();
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    // The sink holds a reference to the local lines, so the previous one has to be put back before
    // this test returns.
    const engine::Log::Sink previous = engine::Log::SetSink(
        [&lines](engine::LogLevel, std::string_view, std::string_view line) { lines.emplace_back(line); });
    PopupSettings::Report("Problem of Mira (gp_42)", false);
    game.Frames(3);
    engine::Log::SetSink(previous);
    engine::Log::SetMinimumLevel(level);
    // Without this flag an empty log would pass the name check; at least one line has to say that
    // the report was not sent.
    bool told = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Mira"), std::string::npos) << line;
        told = told || line.find("not sent") != std::string::npos;
    }
    EXPECT_TRUE(told);
}

TEST_F(SupportReports, AResolutionPaysItsGemsOnceAndTellsThePlayerWhatSupportWrote) {
    struct Case {
        int gems;
        std::string message, shown;
    };
    // A message is followed by a newline, and the gem sentence is added only for a nonzero amount.
    // The third case shows both parts, the fourth the gem sentence alone with no newline before
    // it.
    const Case cases[] = {
        {0, "", ""},
        {0, "Fixed your save.", "Fixed your save.\n"},
        {50, "Sorry!", "Sorry!\nSomething went wrong, so we gave you back 50 gems."},
        {50, "", "Something went wrong, so we gave you back 50 gems."},
    };
    for (const Case& c : cases) {
        // Balance and ticket are set again in each round, since the round before changed both; the
        // balance ends at 10 or at 60.
        player->HardCurrency = 10;
        player->SupportTicket = "T-" + std::to_string(c.gems);
        GameMessage::SupportTicketResult result;
        result.Resolved = 1;
        result.Gems = c.gems;
        result.Message = c.message;
        EXPECT_EQ(PopupSettings::ApplyResolution(result), c.shown);
        EXPECT_EQ(player->HardCurrency, 10 + c.gems);
        EXPECT_TRUE(player->SupportTicket.empty()) << "the ticket is closed, so a later tap pays nothing more";
    }
}

TEST_F(SupportReports, SupportsOwnPlateIsGrantedButNotCountedAsARefund) {
    struct Case {
        const char* plate;
        bool recorded;
    };
    // The empty plate is still recorded as a refund although there is nothing to unlock, so the
    // two lists are checked separately.
    const Case cases[] = {{"01_Developer", false}, {"05_Ocean", true}, {"", true}};
    for (const Case& c : cases) {
        player->GemRefunds.clear();
        player->ToUnlockPlates.clear();
        player->SupportTicket = "T-7";
        GameMessage::SupportTicketResult result;
        result.Resolved = 1;
        result.Plate = c.plate;
        PopupSettings::ApplyResolution(result);
        EXPECT_EQ(player->GemRefunds.size(), c.recorded ? 1u : 0u) << c.plate;
        EXPECT_EQ(player->ToUnlockPlates.size(), std::string(c.plate).empty() ? 0u : 1u) << c.plate;
    }
}

TEST_F(SupportReports, AnAccountResetStartsAFreshProfileThatKeepsTheServersTokenAndGetsTheResolution) {
    player->AccessToken = "token-1";
    player->AccessTokenConfirmed = true;
    player->Trophies = 900;
    player->HardCurrency = 300;
    player->SupportTicket = "T-9";
    GameMessage::SupportTicketResult result;
    result.Resolved = 1;
    result.ResetAccount = true;
    result.Gems = 25;
    result.ForceTrophies = true;
    result.ForceTrophiesCount = 0;
    PopupSettings::ApplyResolution(result);
    // The reset replaces the global player, while the fixture's pointer still holds the old
    // profile, which makes the two comparable.
    const std::shared_ptr<GamePlayer> fresh = Game::gamePlayer;
    ASSERT_NE(fresh, player);
    EXPECT_EQ(fresh->AccessToken, "token-1");
    EXPECT_TRUE(fresh->AccessTokenConfirmed);
    // A new player's starting gems are drawn; the old 300 are gone and the 25 come on top.
    EXPECT_LT(fresh->HardCurrency, 300);
    EXPECT_GE(fresh->HardCurrency, 25);
    EXPECT_EQ(fresh->Trophies, GamePlayer::CreateNew()->Trophies) << "a forced count of 0 changes nothing";
}

class DealLog : public SupportReports {
protected:
    SpecialDealLog log;
};

TEST_F(DealLog, TheSameDealShownTwiceInARowIsLoggedOnceAndTheListKeepsThirty) {
    EXPECT_TRUE(log.Update("A", *player, false));
    EXPECT_FALSE(log.Update("A", *player, false));
    EXPECT_TRUE(log.Update("B", *player, false));
    EXPECT_TRUE(log.Update("A", *player, false));
    EXPECT_EQ(log.logs.size(), 3u);
    // Three impressions are counted already and this loop adds 28, for shown from 3 to 30, making
    // 31. It starts with B because the last one was A; two equal neighbours would be logged only
    // once. The last value, 30, is even, so A ends up in front.
    for (int shown = 3; shown < 31; ++shown)
        log.Update(shown % 2 ? "B" : "A", *player, false);
    EXPECT_EQ(log.logs.size(), 30u);
    EXPECT_EQ(log.totalLogs, 31);
    EXPECT_EQ(log.logs.front()->id, "A") << "newest first";
}

TEST_F(DealLog, APurchaseIsLoggedFirstEvenAfterAnImpressionOfThatDealAndPostedWhole) {
    WebhookPeer peer;
    PointAt(peer.Host());
    log.Update("A", *player, false);
    // The same id directly after itself would be refused as an impression; the purchase flag lets
    // it through as a second entry.
    EXPECT_TRUE(log.Update("A", *player, true));
    ASSERT_EQ(log.logs.size(), 2u);
    EXPECT_TRUE(log.logs.front()->p);
    EXPECT_EQ(log.totalLogs, 1) << "a purchase is no impression";
    EXPECT_EQ(log.uid, "gp_42");
    const std::vector<WebhookPeer::Post> posts = WaitForPosts(peer, 1);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Path, std::string("/open-apis/bot/hook/") + DealsToken);
    // The log's JSON with every double quote blanked: its keys read as words between blanks.
    const std::string text = TextOf(posts[0]);
    EXPECT_EQ(text.find('"'), std::string::npos);
    // In the JSON, "logs":[{"id":"A","v": becomes this text once each quote is a blank, so a blank
    // stands on both sides of every key and string value.
    EXPECT_NE(text.find(" logs :[{ id : A , v :"), std::string::npos) << text;
    EXPECT_NE(text.find(" uid : gp_42 "), std::string::npos) << text;
}

} // namespace
