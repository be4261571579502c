/*
 * Checks a room's chat lines and the push notices of a challenge, mostly in memory through Arena
 * and once over real sockets through LoopbackServer. The chat tests take a challenge's id as the
 * room, so players must join before they can talk. Say hands back the raw reply and Recent the
 * decoded lines, and a line waiting for a player can come out in front of the answer to their next
 * request. TakePushes empties the inbox it reads, so an expectation covers only what happened
 * since the last read of that device.
 */
#include "server/Arena.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

using namespace servertest;
using Player = Arena::Player;

wire::NewChatMessage Line(const std::vector<uint8_t>& datagram) {
    return ReadAs<wire::NewChatMessage>(datagram);
}

// Posts one line with a weak id of the caller's choosing, which is why it goes through Post: Send
// would pick the id itself. The reply stays undecoded so that a test can look at the weak id in
// its second byte.
std::vector<uint8_t> Say(Arena& arena, const Player& player, const std::string& room, const std::string& text,
                         uint8_t weakId) {
    wire::SendChatMessage say;
    say.room = room;
    say.recordId = player.id;
    say.text = text;
    const std::vector<std::vector<uint8_t>> replies = arena.Post(player, wire::Encode(say, weakId, {}));
    EXPECT_EQ(replies.size(), 1u) << text;
    return replies.at(0);
}

// Asks for the room's newest lines, or for just the listed ones when `missing` is not empty.
// Answers are kept in the order they arrive, including a line that was waiting for this player.
std::vector<wire::NewChatMessage> Recent(Arena& arena, const Player& player, const std::string& room,
                                         std::vector<uint16_t> missing = {}) {
    wire::RecentMessages ask;
    ask.room = room;
    ask.userId = player.id;
    ask.missingLines = std::move(missing);
    std::vector<wire::NewChatMessage> lines;
    for (const auto& reply : arena.Send(player, ask))
        lines.push_back(Line(reply));
    return lines;
}

TEST(ServerChat, LinesAreNumberedFromOneAndEachAnswerNamesTheRoomsNewestRange) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben"), cat = arena.Join("cat");
    const std::string room = arena.JoinChallenge(ann, "SprintDuel", {5}).challengeId;
    // Ben takes the duel's second place, so both are members of the room; cat is registered but
    // never joins.
    ASSERT_EQ(arena.JoinChallenge(ben, "SprintDuel", {5}).challengeId, room);

    const std::vector<wire::NewChatMessage> none = Recent(arena, ann, room);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].lineId, 0) << "an empty room answers one line id 0";

    const std::vector<uint8_t> echo = Say(arena, ann, room, "good luck", 77);
    EXPECT_EQ(echo[1], 77) << "the sender's input stays locked until its weak id comes back";
    const wire::NewChatMessage first = Line(echo);
    EXPECT_EQ(first.lineId, 1);
    EXPECT_EQ(first.firstLine, 1);
    EXPECT_EQ(first.lastLine, 1);
    EXPECT_EQ(first.recordId, "ann");
    EXPECT_EQ(first.text, "good luck");

    // Ben is reached over HTTP: the line rides along with his next answer.
    const std::vector<wire::NewChatMessage> bens = Recent(arena, ben, room);
    ASSERT_EQ(bens.size(), 2u);
    EXPECT_EQ(bens[0].text, "good luck");
    EXPECT_EQ(bens[1].lineId, 1);

    // A refused line is still answered, with line id 0, and uses up no number: the 55 lines
    // counted below would otherwise end at 56.
    EXPECT_EQ(Line(Say(arena, cat, room, "spam", 78)).lineId, 0) << "somebody outside the room posts nothing";
    EXPECT_EQ(Recent(arena, cat, room).at(0).lineId, 0);

    for (int line = 2; line <= 55; ++line)
        Say(arena, ann, room, "line " + std::to_string(line), uint8_t(line));
    const std::vector<wire::NewChatMessage> newest = Recent(arena, ann, room);
    ASSERT_EQ(newest.size(), 50u) << "only the newest 50 are announced";
    EXPECT_EQ(newest.front().lineId, 6);
    EXPECT_EQ(newest.back().firstLine, 6);
    EXPECT_EQ(newest.back().lastLine, 55);
    const std::vector<wire::NewChatMessage> asked = Recent(arena, ann, room, {7, 30});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, "line 30");

    // A line that is too long is cut to 128 characters, not refused.
    const std::string longLine(300, 'x');
    EXPECT_EQ(Line(Say(arena, ann, room, longLine, 200)).text.size(), 128u);
}

// Ann joins over UDP and ben over HTTP, so ben's line has to leave through ann's socket without a
// request from her. Her device token must be stored before ben joins, because his join is what
// causes the match notice.
TEST(ServerChat, ALineReachesTheRoomsOtherPlayerOverUdpFromTheWorkPort) {
    LoopbackServer server(Arena::Settings());
    TestClient ann(server, 1), ben(server, 2);
    const std::string token = "0a1b2c3d-0000-4000-8000-00000000chat";
    ann.Register("ann", token);
    ben.Register("ben", token);
    wire::FriendDataUpdate annsDevice = ann.OwnData("ann", token, true);
    annsDevice.notifications = wire::FriendDataUpdate::Match;
    annsDevice.notificationToken = "push-ann";
    ASSERT_EQ(ann.Http(wire::EncodeSigned(annsDevice, 9, wire::Platform::Android, token)).size(), 1u);
    wire::ChallengeJoin join;
    join.version = "2.0.00";
    join.challengeName = "SprintDuel";
    join.userId = "ann";
    join.cars = {5};
    // Ann's game joins over UDP: the room's lines come to that socket.
    const std::vector<Bytes> annJoin = ann.UdpToWork(wire::EncodeSigned(join, 1, wire::Platform::Android, token));
    ASSERT_EQ(annJoin.size(), 1u);
    join.userId = "ben";
    const auto benPlace =
        Read<wire::ChallengeRace>(ben.Http(wire::EncodeSigned(join, 2, wire::Platform::Android, token)).at(0));
    // The line further down is sent to ben's room, so it can reach ann only if both hold places in
    // one challenge.
    ASSERT_EQ(benPlace.challengeId, Read<wire::ChallengeRace>(annJoin[0]).challengeId);
    // Ann's device hears of the match from the push service's poll.
    httplib::Client http(server.address, server.httpPort);
    const auto notices = http.Get("/push?token=push-ann");
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->body, R"([{"m":"SprintDuel"}])");

    wire::SendChatMessage say;
    say.room = benPlace.challengeId;
    say.recordId = "ben";
    say.text = "see you at the line";
    // The one HTTP answer is ben's own echo; ann's copy travels separately.
    ASSERT_EQ(ben.Http(wire::Encode(say, 3, {})).size(), 1u);
    const std::vector<Bytes> pushed = ann.Receive(1, 2000);
    ASSERT_EQ(pushed.size(), 1u);
    const wire::NewChatMessage line = Read<wire::NewChatMessage>(pushed[0]);
    EXPECT_EQ(line.lineId, 1);
    EXPECT_EQ(line.recordId, "ben");
    EXPECT_EQ(line.text, "see you at the line");
}

TEST(ServerPushes, DevicesTakeTheKindNameOnAMatchALostLeadAndTheEnd) {
    Arena arena;
    using Flags = wire::FriendDataUpdate;
    // The notices a player chose are bits joined into one value. Ann takes all three, ben only the
    // lost lead.
    const Player ann = arena.Join("ann", wire::Platform::Android, Flags::Match | Flags::LostLead | Flags::ChallengeEnd);
    const Player ben = arena.Join("ben", wire::Platform::Android, Flags::LostLead);
    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "SprintDuel", {5});
    EXPECT_EQ(arena.server->TakePushes("push-ann"), "[]");

    const wire::ChallengeRace benPlace = arena.JoinChallenge(ben, "SprintDuel", {5});
    EXPECT_EQ(arena.server->TakePushes("push-ann"), R"([{"m":"SprintDuel"}])") << "a match";
    EXPECT_EQ(arena.server->TakePushes("push-ann"), "[]") << "the inbox empties";

    // Ann's inbox is left unread through both of ben's results, so 45 against her 40 and then 38
    // show up together in the order they happened.
    arena.PushResult(ann, annPlace, 40);
    arena.PushResult(ben, benPlace, 45);
    EXPECT_EQ(arena.server->TakePushes("push-ben"), R"([{"m":"SprintDuel","quiet":true}])")
        << "ben never led: ann's result only refreshes his page";
    arena.PushResult(ben, benPlace, 38);
    EXPECT_EQ(arena.server->TakePushes("push-ann"), R"([{"m":"SprintDuel","quiet":true},{"m":"SprintDuel"}])")
        << "ben's slower run, then ann lost the lead";

    // No request follows the jump of the clock, so the end notice has to come out of TakePushes
    // itself.
    arena.clock.AdvanceSeconds(86400);
    EXPECT_EQ(arena.server->TakePushes("push-ann"), R"([{"m":"SprintDuel"}])") << "the end";
    EXPECT_EQ(arena.server->TakePushes("push-ann"), "[]");
    EXPECT_EQ(arena.server->TakePushes("push-ben"), "[]") << "ben chose no end notices";
    EXPECT_EQ(arena.server->TakePushes("no-such-token"), "[]");
}

// Three players in a team race of six places leave room to spare, so each join and result reaches
// members on either side. Without a chosen notice, the entries carry the quiet mark.
TEST(ServerPushes, AMemberWhoChoseNoNoticesStillHearsQuietlyOfEveryJoinerAndResult) {
    Arena arena;
    const Player ann = arena.Join("ann");
    const Player ben = arena.Join("ben");
    const Player cat = arena.Join("cat");
    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "TeamRace", {5});
    arena.JoinChallenge(ben, "TeamRace", {5});
    arena.JoinChallenge(cat, "TeamRace", {5});
    EXPECT_EQ(arena.server->TakePushes("push-ann"), R"([{"m":"TeamRace","quiet":true},{"m":"TeamRace","quiet":true}])")
        << "one for each later joiner, so her page shows their plates as they come";
    EXPECT_EQ(arena.server->TakePushes("push-ben"), R"([{"m":"TeamRace","quiet":true}])");
    EXPECT_EQ(arena.server->TakePushes("push-cat"), "[]") << "nobody joined after cat";

    arena.PushResult(ann, annPlace, 52);
    EXPECT_EQ(arena.server->TakePushes("push-ann"), "[]") << "no notice of one's own result";
    EXPECT_EQ(arena.server->TakePushes("push-ben"), R"([{"m":"TeamRace","quiet":true}])");
    EXPECT_EQ(arena.server->TakePushes("push-cat"), R"([{"m":"TeamRace","quiet":true}])");
}

} // namespace
