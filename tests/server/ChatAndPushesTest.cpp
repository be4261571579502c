#include "server/Arena.h"

#include <gtest/gtest.h>

namespace {

using namespace servertest;
using Player = Arena::Player;

wire::NewChatMessage Line(const std::vector<uint8_t>& datagram) {
    return ReadAs<wire::NewChatMessage>(datagram);
}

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

    const std::string longLine(300, 'x');
    EXPECT_EQ(Line(Say(arena, ann, room, longLine, 200)).text.size(), 128u);
}

TEST(ServerPushes, DevicesTakeTheKindNameOnAMatchALostLeadAndTheEnd) {
    Arena arena;
    using Flags = wire::FriendDataUpdate;
    const Player ann = arena.Join("ann", wire::Platform::Android, Flags::Match | Flags::LostLead | Flags::ChallengeEnd);
    const Player ben = arena.Join("ben", wire::Platform::Android, Flags::LostLead);
    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "SprintDuel", {5});
    EXPECT_EQ(arena.server->TakePushes("push-ann"), "[]");

    const wire::ChallengeRace benPlace = arena.JoinChallenge(ben, "SprintDuel", {5});
    EXPECT_EQ(arena.server->TakePushes("push-ann"), R"([{"m":"SprintDuel"}])") << "a match";
    EXPECT_EQ(arena.server->TakePushes("push-ann"), "[]") << "the inbox empties";

    arena.PushResult(ann, annPlace, 40);
    arena.PushResult(ben, benPlace, 45);
    EXPECT_EQ(arena.server->TakePushes("push-ben"), "[]") << "ben never led";
    arena.PushResult(ben, benPlace, 38);
    EXPECT_EQ(arena.server->TakePushes("push-ann"), R"([{"m":"SprintDuel"}])") << "ann lost the lead";

    arena.clock.AdvanceSeconds(86400);
    EXPECT_EQ(arena.server->TakePushes("push-ann"), R"([{"m":"SprintDuel"}])") << "the end";
    EXPECT_EQ(arena.server->TakePushes("push-ann"), "[]");
    EXPECT_EQ(arena.server->TakePushes("push-ben"), "[]") << "ben chose no end notices";
    EXPECT_EQ(arena.server->TakePushes("no-such-token"), "[]");
}

} // namespace
