#include "NetworkWorld.h"

#include "net/GameMessage.h"
#include "net/MultiResponseMessage.h"
#include "net/wire/Fields.h"
#include "net/wire/SocialMessages.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedPeer;
using Type = GameMessage::Type;
using Bytes = std::vector<uint8_t>;

/// The friend list as a list the servers answer row by row, against a client that finds no server: its requests
/// stay queued and due, and the rows are handed to the queue as the client's processing would.
class FriendList : public testsupport::NetworkWorld {
protected:
    std::shared_ptr<MultiResponseMessage<std::string>> list;
    int finished = 0;
    int32_t fallbackCount = 0;

    void SetUp() override {
        NetworkWorld::SetUp();
        fallbackCount = Game::NetworkFallbackCount;
        // Stays on datagrams, so that no HTTP attempt holds the requests back.
        Game::NetworkFallbackCount = 1000;
        PointAt(ScriptedPeer::FreeUdpPort(), "http://127.0.0.1:" + std::to_string(ScriptedPeer::FreeTcpPort()));
        AddHub();
        StartClient();
        Frame();
        list = MultiResponseMessage<std::string>::Start(
            Type::FriendDataUpdate,
            [](GameMessage& message, const std::vector<uint16_t>* missing) {
                GameMessage::GetFriends(message, missing);
            },
            [](const Bytes& reply) {
                const GameMessage::FriendDataReply row = GameMessage::FriendDataUpdate(reply);
                return MRMCid<std::string>{row.partId, row.count, row.name};
            },
            [this] { ++finished; });
    }
    void TearDown() override {
        list.reset();
        Game::NetworkFallbackCount = fallbackCount;
        NetworkWorld::TearDown();
    }

    std::vector<std::shared_ptr<GameMessage>> Requests() const {
        std::vector<std::shared_ptr<GameMessage>> requests;
        for (const auto& message : network->Messages.Queued())
            if (message->RequestType() == Type::GetFriends) requests.push_back(message);
        return requests;
    }
    void Row(const GameMessage& request, uint8_t part, uint8_t count) {
        wire::FriendRow row;
        row.partId = part;
        row.partCount = count;
        row.name = "Friend" + std::to_string(part);
        network->Messages.Deliver(wire::Encode(row, request.MessageWeakId, wire::Platform::Android));
    }
};

TEST_F(FriendList, AsksAgainForExactlyTheMissingRowsAndFinishesOnceTheListIsWhole) {
    ASSERT_EQ(Requests().size(), 1u);
    const std::shared_ptr<GameMessage> first = Requests()[0];
    for (uint8_t part : {0, 2, 4})
        Row(*first, part, 5);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(list->IsActive());

    // The request is due, and one resend interval later the rows still missing are asked for.
    ASSERT_TRUE(RunUntil([&] { return Requests().size() == 2; }, Game::NetworkUPDTimeout + 1));
    const std::shared_ptr<GameMessage> again = Requests()[1];
    EXPECT_EQ(Bytes(again->Body.end() - 6, again->Body.end()), (Bytes{2, 0, 1, 0, 3, 0})) << "rows 1 and 3";

    Row(*again, 1, 5);
    Row(*again, 3, 5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(list->resultMap.size(), 5u);
    EXPECT_EQ(list->resultMap[3], "Friend3");
    // The earlier request stays queued; its late rows change nothing and finish nothing again.
    Row(*first, 1, 5);
    EXPECT_EQ(finished, 1);
}

TEST_F(FriendList, CancelledBeforeAnyRowItFinishesOnceAndALateRowFinishesNothing) {
    const std::shared_ptr<GameMessage> first = Requests()[0];
    list->Cancel();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(list->IsActive());
    Row(*first, 0, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(list->resultMap.empty());
}

TEST_F(FriendList, AnEmptyListFinishesAtItsFirstReply) {
    Row(*Requests()[0], 0, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(list->resultMap.empty());
    EXPECT_TRUE(Requests().empty());
}

} // namespace
