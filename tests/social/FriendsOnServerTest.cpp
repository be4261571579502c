// The friend list, the player's own record and unique names against the real game server on loopback: the game's
// client is one player, a raw test client another.
#include "../net/NetworkWorld.h"
#include "../server/LoopbackServer.h"

#include "model/Card.h"
#include "model/FriendData.h"
#include "net/CloudKit.h"
#include "net/DefaultHandlers.h"
#include "net/wire/Checksum.h"
#include "net/wire/ServerMessages.h"
#include "profile/GamePlayer.h"
#include "social/PopupFriendList.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using servertest::Bytes;

constexpr const char* OtherToken = "0a1b2c3d-0000-4000-8000-00000000abcd";

class FriendsOnServer : public testsupport::NetworkWorld {
protected:
    std::unique_ptr<servertest::LoopbackServer> server;
    std::unique_ptr<servertest::TestClient> other;
    std::shared_ptr<GamePlayer> player;
    PopupFriendList* list = nullptr;

    void SetUp() override {
        NetworkWorld::SetUp();
        server = std::make_unique<servertest::LoopbackServer>();
        PointAt(server->discoveryPort, "http://" + server->address + ":" + std::to_string(server->httpPort) + "/app",
                server->address);
        AddHub();
        world.CreateObject("Handlers")->AddComponent<DefaultHandlers>();
        world.CreateObject("Bridge")->AddComponent<CloudKit>();
        list = world.CreateObject("FriendList")->AddComponent<PopupFriendList>();
        StartClient();
        ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 10));
        PopupFriendList::ConfirmingAccessToken = false;
        auto profile = std::make_shared<GamePlayer>();
        profile->CloudKitID = "ada-0001";
        profile->Name = "Ada";
        profile->OwnedCards.push_back(std::make_shared<Card>());
        player = Live(profile);
        other = std::make_unique<servertest::TestClient>(*server, 2);
    }
    void TearDown() override {
        PopupFriendList::ConfirmingAccessToken = false;
        other.reset();
        NetworkWorld::TearDown();
        server.reset();
    }

    void Register() {
        PopupFriendList::UpdateOwnData();
        ASSERT_TRUE(RunUntil([&] { return player->AccessTokenConfirmed && player->CreatedFriendList; }, 30));
    }

    /// The answer the servers give to a name the player asks for.
    std::optional<bool> AskForName(const std::string& name) {
        auto answer = std::make_shared<std::optional<bool>>();
        PopupFriendList::TryChangeOwnName(name, [answer](bool taken) { *answer = taken; });
        RunUntil([&] { return answer->has_value(); }, 30);
        return *answer;
    }
};

TEST_F(FriendsOnServer, AFriendWhoAddedThePlayerIsListedWithoutThePlayersOwnRow) {
    Register();
    other->Register("bo-0002", OtherToken, "Bo");
    wire::FriendDataUpdate add;
    add.action = wire::FriendDataUpdate::AddFriend;
    add.ownId = "bo-0002";
    add.otherId = player->CloudKitID;
    const std::vector<Bytes> added = other->Http(wire::EncodeSigned(add, 9, wire::Platform::Android, OtherToken));
    ASSERT_EQ(added.size(), 1u);

    list->UpdateFriends();
    ASSERT_TRUE(list->loading);
    ASSERT_TRUE(RunUntil([&] { return !list->loading; }, 30));
    ASSERT_EQ(player->FriendList.size(), 1u) << "the servers' list starts with the player's own row";
    EXPECT_EQ(player->FriendList[0]->userID, "bo-0002");
    EXPECT_EQ(player->FriendList[0]->name, "Bo");
    EXPECT_NE(player->FriendList[0]->ActiveTime, 0);
}

TEST_F(FriendsOnServer, AnUploadQueuedBeforeTheConfirmationDoesNotCountAsIt) {
    // At the first start the own record is sent twice before the servers answer the first (sign-in, then the
    // account's reload): the second carries no confirmation, and the player must not take its answer for one.
    other->Register("bo-0002", OtherToken, "Bo");
    PopupFriendList::UpdateOwnData();
    PopupFriendList::UpdateOwnData();
    ASSERT_TRUE(RunUntil([&] { return player->AccessTokenConfirmed; }, 30));
    // Once confirmed, a signed request is answered in full: a lookup of another player shows their name.
    const std::shared_ptr<FriendData> looked = FriendData::LookUp("bo-0002");
    ASSERT_TRUE(RunUntil([&] { return !looked->IsLoading; }, 30));
    EXPECT_EQ(looked->name, "Bo");
}

TEST_F(FriendsOnServer, ANameAnotherPlayerHoldsIsRefusedAndAFreeOneTaken) {
    Register();
    other->Register("bo-0002", OtherToken, "Speedy");
    EXPECT_EQ(AskForName("Speedy"), false);
    EXPECT_EQ(AskForName("Ada Lightfoot"), true);
    // The next plain upload carries the profile's name again, and the servers keep the name taken.
    EXPECT_EQ(AskForName("Ada Lightfoot"), true) << "a player may ask again for the name they hold";
}

TEST_F(FriendsOnServer, ANameChangeThatCannotBeSentIsAnsweredAsRefusedAtOnce) {
    // Whoever waits for a name must hear an answer, or a registration stays "processing" for ever.
    struct Case {
        const char* why;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"no account id", [&] { player->CloudKitID.clear(); }},
        {"no car to show", [&] { player->OwnedCards.clear(); }},
    };
    for (const Case& test : cases) {
        auto profile = std::make_shared<GamePlayer>();
        profile->CloudKitID = "cy-0003";
        profile->OwnedCards.push_back(std::make_shared<Card>());
        player = Live(profile);
        test.prepare();
        std::optional<bool> answer;
        PopupFriendList::TryChangeOwnName("Cy", [&](bool taken) { answer = taken; });
        EXPECT_EQ(answer, false) << test.why;
        EXPECT_TRUE(PopupFriendList::ChangingName.empty()) << test.why;
    }
}

} // namespace
