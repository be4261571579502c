/*
 * Each test starts a LoopbackServer of its own, sends it requests through a TestClient and checks
 * both the replies and what the server's store kept afterwards. Discovery is asked over UDP and
 * HTTP, while the identity and season tests post signed messages over HTTP. In the upload checks a
 * status of 0 is a refusal and another value an acceptance. The season test also moves the
 * server's clock, which is set in milliseconds although the messages carry seconds.
 */
#include "net/wire/ChallengeMessages.h"
#include "net/wire/ServerMessages.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

using namespace servertest;

constexpr const char* Token = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

TEST(ServerDiscovery, NamesTheWorkServerAndTheClockOverUdpAndHttp) {
    LoopbackServer server;
    TestClient game(server);
    const Bytes request = wire::Encode(wire::Discovery{}, 5, wire::Platform::Other);
    const std::vector<Bytes> overUdp = game.Udp(request, server.discoveryPort);
    const std::vector<Bytes> overHttp = game.Http(request, server.discoveryPort);
    for (const std::vector<Bytes>& replies : {overUdp, overHttp}) {
        ASSERT_EQ(replies.size(), 1u);
        const auto reply = wire::Decode<wire::DiscoveryResponse>(replies[0]);
        EXPECT_EQ(reply.weakId, 5);
        ASSERT_EQ(reply.body.servers.size(), 1u);
        EXPECT_EQ(reply.body.servers[0].address, server.address);
        EXPECT_EQ(reply.body.servers[0].port, server.workPort);
        EXPECT_NE(reply.body.servers[0].port, server.discoveryPort);
        EXPECT_EQ(reply.body.serverSeconds, uint32_t(server.clock.UnixSeconds()));
    }
}

// Returns the status byte of the single reply. The token in the message and the signing token are
// separate arguments, so a test can choose both. ASSERT needs a function returning void, so the
// reply count is checked with EXPECT, and 255 is returned for no reply; the test has already
// failed by then.
uint8_t Upload(TestClient& game, const wire::FriendDataUpdate& own, const std::string& signingToken) {
    const std::vector<Bytes> replies = game.Http(wire::EncodeSigned(own, 9, wire::Platform::Android, signingToken));
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? 255 : Read<wire::SimpleStatus>(replies[0]).status;
}

TEST(ServerIdentity, RegistersAndConfirmsATokenAndNeverReplacesAConfirmedOne) {
    LoopbackServer server;
    TestClient game(server);
    EXPECT_NE(Upload(game, game.OwnData("ada", Token, false), Token), 0);
    EXPECT_FALSE(server.store->FindUser("ada")->tokenConfirmed);
    // The same token is sent a second time with the confirmed flag set; only this upload turns
    // tokenConfirmed on.
    EXPECT_NE(Upload(game, game.OwnData("ada", Token, true), Token), 0);
    EXPECT_TRUE(server.store->FindUser("ada")->tokenConfirmed);

    const std::string other = "11111111-2222-3333-4444-555555555555";
    // The takeover is signed with the same token it carries, so its signature matches its content.
    // What has to refuse it is the different token already confirmed for this user.
    wire::FriendDataUpdate takeover = game.OwnData("ada", other, true);
    // A score unlike the stored one shows whether part of a refused upload got through: the
    // trophies must still be 1200, not 1.
    takeover.leagueScore = 1;
    EXPECT_EQ(Upload(game, takeover, other), 0);
    EXPECT_EQ(server.store->FindUser("ada")->token, Token);
    EXPECT_EQ(server.store->FindUser("ada")->trophies, 1200);
}

TEST(ServerIdentity, AWrongChecksumChangesNothing) {
    LoopbackServer server;
    TestClient game(server);
    Bytes upload = wire::EncodeSigned(game.OwnData("bo", Token, true), 3, wire::Platform::Android, Token);
    // Flipping one bit keeps the length of the message, so the refusal has to come from checking
    // its content.
    upload.back() ^= 0x40;
    ASSERT_EQ(game.Http(upload).size(), 1u);
    EXPECT_EQ(Read<wire::SimpleStatus>(game.Http(upload)[0]).status, 0);
    EXPECT_FALSE(server.store->FindUser("bo"));
}

TEST(ServerIdentity, ANameHeldByAnotherPlayerIsRefusedAndTheSeparatorPlateIsNobodys) {
    LoopbackServer server;
    TestClient game(server);
    game.Register("cy", Token, "Drifter");
    wire::FriendDataUpdate rename = game.OwnData("di", Token, true);
    rename.name = "Drifter";
    // This flag asks for the name to be reserved, which fails here because "cy" already holds
    // "Drifter".
    rename.newName = 1;
    EXPECT_EQ(Upload(game, rename, Token), 0);

    wire::FriendDataUpdate plain = game.OwnData("cy", Token, true);
    plain.name = "Old name";
    // The leaderboards mark their season headings with this plate, so a player carrying it could
    // be taken for a heading. The upload is still accepted, but the default plate is stored
    // instead.
    plain.plate = "separator";
    EXPECT_NE(Upload(game, plain, Token), 0);
    const server::User stored = *server.store->FindUser("cy");
    EXPECT_EQ(stored.name, "Drifter") << "an upload without the new-name flag keeps the reserved name";
    EXPECT_EQ(stored.plate, "00_Default");
}

TEST(ServerIdentity, SignedRequestsOfUnknownOrUnconfirmedPlayersStoreNothing) {
    LoopbackServer server;
    TestClient game(server);
    wire::SeasonInfo report;
    report.userId = "nobody";
    report.trophies = 5000;
    const std::vector<Bytes> replies = game.Http(wire::EncodeSigned(report, 4, wire::Platform::Android, Token));
    ASSERT_EQ(replies.size(), 1u) << "a refusal is an answer too";
    EXPECT_GT(Read<wire::SeasonInfo>(replies[0]).seasonId, 0u);

    // This player is known and signs with the right token, but has not confirmed it, so the season
    // report that follows must not be stored either.
    wire::FriendDataUpdate unconfirmed = game.OwnData("ed", Token, false);
    game.Http(wire::EncodeSigned(unconfirmed, 5, wire::Platform::Android, Token));
    report.userId = "ed";
    game.Http(wire::EncodeSigned(report, 6, wire::Platform::Android, Token));
    EXPECT_FALSE(server.store->SeasonTrophies("ed", 1));
    EXPECT_FALSE(server.store->SeasonTrophies("nobody", 1));
}

TEST(ServerSeasons, RollToTheNextIdWhenTheSeasonEnds) {
    LoopbackServer server;
    TestClient game(server);
    game.Register("fay", Token);
    wire::SeasonInfo report;
    report.userId = "fay";
    report.trophies = 1500;
    // Captures the report by reference and sends the same 1500 trophies each time; between calls
    // only the weak id and the server's clock differ.
    const auto ask = [&](uint8_t weakId) {
        return Read<wire::SeasonInfo>(game.Http(wire::EncodeSigned(report, weakId, wire::Platform::Android, Token))[0]);
    };
    const wire::SeasonInfo first = ask(1);
    EXPECT_EQ(first.seasonId, 1u);
    EXPECT_GT(first.endTime, server.clock.UnixSeconds());
    EXPECT_EQ(first.endTime % 86400, 0) << "seasons end at a UTC midnight";
    EXPECT_EQ(server.store->SeasonTrophies("fay", 1), 1500);

    // The end time is exclusive: one second before it the season is still 1, and at exactly that
    // second the next request gets season 2.
    server.clock.Set((first.endTime - 1) * 1000);
    EXPECT_EQ(ask(2).seasonId, 1u);
    server.clock.Set(first.endTime * 1000);
    const wire::SeasonInfo second = ask(3);
    EXPECT_EQ(second.seasonId, 2u);
    EXPECT_EQ(second.endTime, first.endTime + 7 * 86400);
    // A server left off for three seasons counts one new season, which ends after now.
    server.clock.Set((second.endTime + 3 * 7 * 86400 + 5) * 1000);
    // The clock is now three weeks and five seconds past the end of season 2. Counting each week
    // that passed would give season 6, but the id goes up by one, to 3.
    const wire::SeasonInfo third = ask(4);
    EXPECT_EQ(third.seasonId, 3u);
    EXPECT_GT(third.endTime, server.clock.UnixSeconds());
}

} // namespace
