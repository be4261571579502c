/*
 * Replays are uploaded to a loopback server and requested again, and the answers are compared with
 * the uploads, down to the byte where it matters. Replay and Ask agree on league, race, replay
 * format and version, so one finds what the other stored. Long messages travel over UDP in parts,
 * which UploadInParts sends and JoinParts puts together again. An address must have made an HTTP
 * exchange before it may store over UDP or receive a long answer there, so the order of the calls
 * counts.
 */
#include "net/wire/ServerMessages.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

using namespace servertest;

// The same arguments give an equal race each time, so a test can build it again to compare. The
// byte pattern depends on both position and slot (slot 2 starts 2, 33, 64), which makes shifted
// bytes or mixed-up slots visible. The player name has characters of several bytes in UTF-8, to
// show that they survive the trip.
wire::LeagueRace Replay(uint8_t slot, size_t replayBytes) {
    wire::LeagueRace race;
    race.league = 4;
    race.race = 12;
    race.side = 1;
    race.slot = slot;
    race.replayFormat = 3;
    race.version = "2.0.00";
    race.userId = "player-" + std::to_string(slot);
    race.car = 7;
    race.carLevel = 5;
    race.plate = "05_Ocean";
    race.playerName = "Åsa ✓";
    race.recordTime = 61.5f;
    race.time = 60.25f;
    race.appearance = R"({"skin":"NEON_sk1"})";
    for (size_t at = 0; at < replayBytes; ++at)
        race.replay.push_back(uint8_t(at * 31 + slot));
    return race;
}

/// Uploads a datagram as the game does over UDP: cut into parts when it is long, each part with its own weak id.
std::vector<Bytes> UploadInParts(TestClient& game, const Bytes& datagram, uint16_t port, uint8_t firstWeakId) {
    const std::vector<Bytes> pieces = wire::SlicePayloads(datagram);
    std::vector<Bytes> replies;
    for (size_t index = 0; index < pieces.size(); ++index) {
        wire::SplitMessage part;
        part.partId = uint16_t(index);
        part.partCount = uint16_t(pieces.size());
        // All parts of an upload share this identifier, while partId gives the place of each one,
        // counted from 0.
        part.identifier = 0x5eed;
        part.payload = pieces[index];
        // The last part draws two replies, its own acknowledgement and the one for the whole
        // upload; the parts before it draw one each.
        const bool last = index + 1 == pieces.size();
        for (Bytes& reply :
             game.Udp(wire::Encode(part, uint8_t(firstWeakId + index), wire::Platform::Other), port, last ? 2 : 1))
            replies.push_back(std::move(reply));
    }
    return replies;
}

wire::GetLeagueRaces Ask() {
    wire::GetLeagueRaces ask;
    ask.league = 4;
    ask.race = 12;
    ask.replayFormat = 3;
    ask.version = "2.0.00";
    return ask;
}

TEST(ServerLeagueRaces, AReplayOfTheLongestKindComesBackByteForByteOverUdpAndHttp) {
    LoopbackServer server;
    TestClient game(server);
    // The game's first exchange is its own data over HTTP, which proves its address; an unproven one stores nothing.
    game.Http(wire::Encode(wire::Discovery{}, 39, wire::Platform::Other), server.discoveryPort);
    const Bytes upload = wire::Encode(Replay(2, 16384), 40, wire::Platform::Android);
    ASSERT_GT(upload.size(), 16384u);
    // The parts use weak ids from 100 up, well away from the 40 of the upload inside them, so the
    // two kinds of acknowledgement cannot be confused.
    const std::vector<Bytes> acknowledgements = UploadInParts(game, upload, server.workPort, 100);
    const size_t parts = wire::SlicePayloads(upload).size();
    ASSERT_EQ(acknowledgements.size(), parts + 1);
    for (size_t index = 0; index < parts; ++index)
        EXPECT_EQ(acknowledgements[index], (Bytes{0, uint8_t(100 + index)})) << "each part is acknowledged by its id";
    EXPECT_EQ(acknowledgements.back(), (Bytes{0, 40})) << "then the whole upload by its own";

    // The answer is the upload again, under the request's weak id.
    Bytes expected = upload;
    // Byte 1 of a message is its weak id. It is the only byte in which the answer may differ from
    // the upload.
    expected[1] = 41;
    const std::vector<Bytes> overHttp = game.Http(wire::Encode(Ask(), 41, wire::Platform::Android));
    ASSERT_EQ(overHttp.size(), 1u);
    EXPECT_EQ(overHttp[0], expected);

    // The proven address may draw the long answer over UDP, cut into parts.
    const Bytes question = wire::Encode(Ask(), 41, wire::Platform::Android);
    // The same question goes out under a new weak id, so its parts can be told from the answer to
    // the earlier request.
    Bytes fresh = question;
    fresh[1] = 42;
    expected[1] = 42;
    const std::vector<Bytes> overUdp = game.Udp(fresh, server.workPort, parts);
    ASSERT_EQ(overUdp.size(), parts);
    for (const Bytes& part : overUdp) {
        EXPECT_LE(part.size(), wire::MaxDatagram);
        EXPECT_EQ(part[1], 42) << "every part carries the request's weak id";
    }
    EXPECT_EQ(JoinParts(overUdp), expected);
}

TEST(ServerLeagueRaces, AnUploadReplacesItsSlotAndAnotherVersionAnswersWhenTheAskedOneHasNone) {
    LoopbackServer server;
    TestClient game(server);
    game.Http(wire::Encode(Replay(0, 50), 1, wire::Platform::Android));
    game.Http(wire::Encode(Replay(1, 60), 2, wire::Platform::Android));
    wire::LeagueRace again = Replay(1, 70);
    // The second upload to slot 1 differs in time and replay length, so the comparison below fails
    // if the old race, or a mix of the two, comes back.
    again.time = 55;
    game.Http(wire::Encode(again, 3, wire::Platform::Android));
    const std::vector<Bytes> stored = game.Http(wire::Encode(Ask(), 4, wire::Platform::Android));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(Read<wire::LeagueRace>(stored[1]), again);

    wire::GetLeagueRaces newer = Ask();
    newer.version = "2.1.00";
    const std::vector<Bytes> fallback = game.Http(wire::Encode(newer, 5, wire::Platform::Android));
    // Both slots are filled for 2.0.00, but a fallback to another version brings one race and not
    // the whole list.
    ASSERT_EQ(fallback.size(), 1u) << "a request for a version nobody uploaded still gets one answer";
    EXPECT_EQ(Read<wire::LeagueRace>(fallback[0]).version, "2.0.00");

    // Nothing was uploaded for race 13. The answer is still one message, with its replay and user
    // id empty, so a game can tell "nothing stored" from a lost reply.
    wire::GetLeagueRaces untouched = Ask();
    untouched.race = 13;
    const std::vector<Bytes> none = game.Http(wire::Encode(untouched, 6, wire::Platform::Android));
    ASSERT_EQ(none.size(), 1u);
    const wire::LeagueRace empty = Read<wire::LeagueRace>(none[0]);
    EXPECT_TRUE(empty.replay.empty());
    EXPECT_TRUE(empty.userId.empty()) << "the server invents no players";
}

TEST(ServerLeagueRaces, AnAddressThatProvedNothingCannotDrawALargeAnswerOverUdp) {
    LoopbackServer server;
    TestClient uploader(server);
    uploader.Http(wire::Encode(Replay(0, 4000), 1, wire::Platform::Android));
    // A forged source would make the server send four kilobytes for a request of twenty bytes.
    TestClient stranger(server, 2);
    const Bytes ask = wire::Encode(Ask(), 2, wire::Platform::Android);
    EXPECT_TRUE(stranger.Udp(ask, server.workPort, 1, 300).empty());
    // An HTTP exchange answers from the address, which proves it.
    stranger.Http(wire::Encode(wire::Discovery{}, 3, wire::Platform::Other), server.discoveryPort);
    Bytes again = ask;
    again[1] = 4;
    // The only thing that has changed since the unanswered request is the HTTP exchange. It went
    // to the discovery port, so the proof belongs to the address and not to one port.
    EXPECT_FALSE(stranger.Udp(again, server.workPort, 9).empty());
}

TEST(ServerRacePairs, AStoredPairComesBackAsItWasUploaded) {
    LoopbackServer server;
    TestClient game(server);
    wire::RacePair pair;
    pair.league = 2;
    pair.race = 3;
    pair.version = "2.0.00";
    pair.side = 1;
    // The three blocks differ in both length and fill, so a swap or a cut between them would show
    // in the comparison.
    pair.first.replay = Bytes(900, 0x11);
    pair.first.playerName = "One";
    pair.second.replay = Bytes(800, 0x22);
    pair.second.playerName = "Two";
    pair.controls = Bytes(100, 0x33);
    const Bytes upload = wire::Encode(pair, 8, wire::Platform::Android);
    // The acknowledgement is two bytes: type 0 and the weak id of the upload.
    EXPECT_EQ(game.Http(upload), (std::vector<Bytes>{{0, 8}}));
    wire::GetRacePairs ask;
    ask.league = 2;
    ask.race = 3;
    ask.version = "2.0.00";
    const std::vector<Bytes> replies = game.Http(wire::Encode(ask, 9, wire::Platform::Android));
    ASSERT_EQ(replies.size(), 1u);
    Bytes expected = upload;
    // As with single races, the stored pair comes back as uploaded except for the weak id, which
    // is that of the request.
    expected[1] = 9;
    EXPECT_EQ(replies[0], expected);
}

} // namespace
