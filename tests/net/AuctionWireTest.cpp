/*
 * Checks the auction messages byte by byte and the queue that pairs replies with requests.
 * Expected and incoming bytes are spelled out by hand through Wire, so a mistake shared by the
 * game's writer and reader cannot cancel itself out. Requests go from GetAuctionState into a
 * message body; replies go through GameMessage::AuctionState, which fills two lists owned by the
 * caller. The last test drives MessageQueue alone, delivering short replies whose second byte
 * picks the waiting message.
 */
#include "../profile/ProfileWorld.h"
#include "HandWrittenBytes.h"
#include "support/ExpectedErrors.h"

#include "engine/base/Date.h"
#include "model/AuctionState.h"
#include "model/UserAdditionalData.h"
#include "net/GameMessage.h"
#include "net/MessageQueue.h"
#include "net/wire/BinaryStreamExtensions.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Wire = testsupport::HandWrittenBytes;

class AuctionWire : public testsupport::ProfileWorld {};

TEST_F(AuctionWire, ShortStringsCountUtf16UnitsAndUnicodeStringsCountBytes) {
    // "é" is one unit in two UTF-8 bytes; the car emoji is two units in four bytes.
    const std::string text = "G\xC3\xA9\xF0\x9F\x9A\x97";
    BinaryWriter writer;
    BinaryStreamExtensions::WriteShortString(writer, text);
    BinaryStreamExtensions::WriteShortStringUnicode(writer, "Ab");
    // The first prefix is 1 + 1 + 2 = 4 units although 7 bytes follow, so it cannot be used to
    // skip the string. The second is 4 bytes for two UTF-16 units, low byte first.
    EXPECT_EQ(writer.Bytes(), (Bytes{4, 0, 'G', 0xC3, 0xA9, 0xF0, 0x9F, 0x9A, 0x97, 4, 0, 'A', 0, 'b', 0}));

    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(BinaryStreamExtensions::ReadShortString(reader), text);
    EXPECT_EQ(BinaryStreamExtensions::ReadShortStringUnicode(reader), "Ab");
    // Both reads together must use up exactly 2 + 7 + 2 + 4 = 15 bytes; one more read then throws
    // instead of returning a made-up value.
    EXPECT_EQ(reader.Left(), 0u);
    EXPECT_THROW(reader.ReadUInt32(), EndOfDataError);
}

TEST_F(AuctionWire, PollCarriesVersionLeagueAndTheVotesOfEachSide) {
    GameMessage poll(GameMessage::Type::AuctionState, nullptr, true, GameMessage::TransportMode::Any);
    GameMessage::GetAuctionState(poll, schema::MetaGame::League7, {"a1", "a2"}, {"b"});
    const std::string version = GamePlayer::AppVersion();
    Wire expected;
    // Type, weak id, platform, version, league. League7 travels as 6.
    expected.U8(34).U8(poll.MessageWeakId).U8(2).Short(version).U8(6); // 2: the phone
    // Each side is a one-byte count followed by that many short strings.
    expected.U8(2).Short("a1").Short("a2").U8(1).Short("b");
    EXPECT_EQ(poll.Body, expected.bytes);
    EXPECT_EQ(poll.RequestType(), GameMessage::Type::AuctionState);

    host::Platform::SetDebugBuild(true);
    GameMessage debug(GameMessage::Type::AuctionState, nullptr, true, GameMessage::TransportMode::Any);
    GameMessage::GetAuctionState(debug, schema::MetaGame::League1, {}, {});
    // Index 2 is the platform byte, after type and weak id.
    EXPECT_EQ(debug.Body[2], 1) << "debug builds say so in the platform byte";
    EXPECT_NE(debug.MessageWeakId, poll.MessageWeakId);
}

TEST_F(AuctionWire, ReplyGivesTheRunningAuctionsAndThePreviousBuyers) {
    Wire reply;
    reply.U8(34).U8(9).U8(2);
    // 70000 does not fit in 16 bits, so it shows that the votes are read at full width.
    reply.Short("auc1").Short("R_PLATE_SKY").Short("1780000000").U8(1).U32(7).U32(70000).Short("L").Short("R");
    reply.Short("auc2").Short("R_GEMS_60").Short("soon").U8(0).U32(0).U32(0).Short("").Short("");
    reply.U8(2);
    // Only the name is a Unicode string, with a byte count of 6 for "Ada". Reading it as a short
    // string would shift the fields behind it.
    reply.Short("1780000100").Short("R_SKIN_NEON").Unicode("Ada").Short("05_Ocean").Short(R"({"skin":"NEON_sk1"})");
    reply.Short("1780000200").Short("R_PLATE_SKY").Unicode("Bo").Short("06_Sky").Short("");

    // One stale entry is put in beforehand: appending would give three states instead of two.
    std::vector<std::shared_ptr<AuctionState>> states{std::make_shared<AuctionState>()};
    std::vector<std::shared_ptr<AuctionPrevBuyer>> buyers;
    GameMessage::AuctionState(reply.bytes, states, buyers);

    ASSERT_EQ(states.size(), 2u) << "the list is emptied first";
    EXPECT_EQ(states[0]->id, "auc1");
    EXPECT_EQ(states[0]->rewardID, "R_PLATE_SKY");
    // The wire holds seconds as text; FromTimestamp takes milliseconds, hence the three extra
    // zeros.
    EXPECT_EQ(states[0]->startTime, LHelp::FromTimestamp(1780000000000, false).ToBinary());
    EXPECT_TRUE(states[0]->cooldown);
    EXPECT_EQ(states[0]->votesLeft, 7u);
    EXPECT_EQ(states[0]->votesRight, 70000u);
    EXPECT_EQ(states[0]->nextRewards, (std::vector<std::string>{"L", "R"}));
    EXPECT_EQ(states[1]->startTime, LHelp::FromTimestamp(0, false).ToBinary()) << "a time that is no number is 0";
    EXPECT_FALSE(states[1]->cooldown);

    ASSERT_EQ(buyers.size(), 2u);
    EXPECT_EQ(buyers[0]->lastName, "Ada");
    EXPECT_EQ(buyers[0]->lastPlate, "05_Ocean");
    ASSERT_TRUE(buyers[0]->uad);
    EXPECT_EQ(buyers[0]->uad->skin, "NEON_sk1");
    EXPECT_EQ(buyers[1]->uad, nullptr) << "an empty appearance is none";
}

TEST_F(AuctionWire, ReplyThatEndsEarlyFailsAndOneWithABrokenAppearanceLeavesItOut) {
    Wire broken;
    // No auctions and one buyer, whose appearance is JSON cut off in the middle.
    broken.U8(34).U8(1).U8(0).U8(1).Short("1780000100").Short("P").Unicode("Cy").Short("00_Default").Short("{skin");
    std::vector<std::shared_ptr<AuctionState>> states;
    std::vector<std::shared_ptr<AuctionPrevBuyer>> buyers;
    {
        testsupport::ExpectedErrors errors;
        GameMessage::AuctionState(broken.bytes, states, buyers);
        EXPECT_TRUE(errors.Contains("appearance"));
    }
    ASSERT_EQ(buyers.size(), 1u);
    EXPECT_EQ(buyers[0]->uad, nullptr);

    Wire shortReply;
    // One auction is announced, but the bytes stop before its start time. Unlike a bad appearance,
    // this reaches the caller as an exception.
    shortReply.U8(34).U8(1).U8(1).Short("auc1").Short("R_GEMS_60");
    EXPECT_THROW(GameMessage::AuctionState(shortReply.bytes, states, buyers), EndOfDataError);
}

TEST_F(AuctionWire, QueueMatchesRepliesByTypeAndWeakIdAndDropsEqualRequestsWhenAskedTo) {
    MessageQueue queue;
    int answers = 0;
    int unsolicited = 0;
    // The handler's return value decides the message's fate: true finishes it and takes it off the
    // queue, false leaves it waiting for more replies.
    auto poll = [&answers](bool complete) {
        auto message = std::make_shared<GameMessage>(
            GameMessage::Type::AuctionState,
            [&answers, complete](const Bytes&) {
                ++answers;
                return complete;
            },
            true, GameMessage::TransportMode::Any);
        GameMessage::GetAuctionState(*message, schema::MetaGame::League3, {}, {});
        return message;
    };
    queue.RegisterDefaultHandler(GameMessage::Type::AuctionState, [&unsolicited](const Bytes&) {
        ++unsolicited;
        return true;
    });

    std::shared_ptr<GameMessage> first = poll(false);
    EXPECT_TRUE(queue.Send(first, true));
    EXPECT_FALSE(queue.Send(poll(true), true)) << "an equal request is queued";
    std::shared_ptr<GameMessage> second = poll(true);
    // With false the check for equals is skipped, so two equal polls wait side by side and only
    // the weak id tells their replies apart.
    EXPECT_TRUE(queue.Send(second, false));

    queue.Deliver({34, first->MessageWeakId, 0, 0});
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(queue.IsQueued(*first)) << "its handler wants more";
    EXPECT_TRUE(first->HasResponse) << "a reply reached its handler";
    queue.Deliver({34, second->MessageWeakId, 0, 0});
    EXPECT_TRUE(second->HasResponse);
    EXPECT_FALSE(queue.IsQueued(*second));
    // The cast keeps the sum within a byte, so 200 + 100 becomes 44. No waiting message has that
    // id, and the reply falls to the default handler of its type.
    queue.Deliver({34, uint8_t(second->MessageWeakId + 100), 0, 0});
    EXPECT_EQ(unsolicited, 1);

    queue.Clear();
    EXPECT_FALSE(queue.IsQueued(*first));
}

} // namespace
