// The friends' open challenges of a kind, against a scripted server.
#include "../net/NetworkWorld.h"

#include "core/GameSettings.h"
#include "model/ChallengeConfig.h"
#include "net/wire/Fields.h"
#include "net/wire/SocialMessages.h"
#include "profile/GamePlayer.h"
#include "social/PopupChallengeList.h"

#include <gtest/gtest.h>

namespace {

using Type = GameMessage::Type;
using Datagram = std::vector<uint8_t>;

// Runs the popup against a scripted peer over the test network. A test fills the open list, calls
// Assign, then runs frames until loading clears; the reply is handled only while frames run.
class FriendChallengeList : public testsupport::NetworkWorld {
protected:
    PopupChallengeList* list = nullptr;
    /// The friends' challenges the server lists, in its order; the kinds asked for.
    std::vector<std::pair<std::string, std::string>> open;
    // One entry is added per request received, so it shows both what was asked and how often.
    std::vector<std::string> askedKinds;

    void SetUp() override {
        NetworkWorld::SetUp();
        StartPeer();
        // The handler reads the open list when a request arrives, so a test can change it between
        // two requests and get a different answer.
        peer->On(Type::GetFriendChallenges, [this](const Datagram& request) {
            askedKinds.push_back(wire::Decode<wire::GetFriendChallenges>(request).body.kind);
            std::vector<Datagram> parts;
            for (size_t index = 0; index < open.size(); ++index) {
                wire::FriendChallenge part;
                // Parts are numbered from 0 and each carries the total. Both are narrowed to one
                // byte, so a test can list at most 255 challenges.
                part.partId = uint8_t(index);
                part.partCount = uint8_t(open.size());
                part.userId = "friend-" + std::to_string(index);
                part.name = open[index].first;
                part.plate = "05_Ocean";
                part.challengeId = open[index].second;
                // The second byte of the request is handed back with every part of its reply.
                parts.push_back(wire::Encode(part, request[1], wire::Platform::Other));
            }
            // Sent last first: the list keeps the order in which parts arrive.
            std::reverse(parts.begin(), parts.end());
            // No challenges still needs an answer: a single default part is sent, so the popup can
            // stop loading and show its empty mark.
            if (parts.empty())
                parts.push_back(wire::Encode(wire::FriendChallenge{}, request[1], wire::Platform::Other));
            return parts;
        });
        AddHub();
        StartClient();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with the list
        // pointer still null.
        ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 10));
        auto profile = std::make_shared<GamePlayer>();
        profile->CloudKitID = "ada-0001";
        Live(profile);

        engine::Object* popup = world.CreateObject("ChallengeList");
        engine::Object* none = world.CreateObject("None", popup);
        engine::Object* loading = world.CreateObject("Loading", popup);
        // The row is marked as a template: it is the pattern for the rows, not a challenge itself.
        world.CreateObject("Row", popup)->AddComponent<FriendChallengeItem>()->Template = true;
        list = popup->AddComponent<PopupChallengeList>();
        list->NoChallengesYet = engine::Ref<engine::Object>(none);
        list->LoadingObject = engine::Ref<engine::Object>(loading);
        RunFrames(1);
    }

    std::shared_ptr<ChallengeConfig> Kind(const std::string& name) {
        auto kind = std::make_shared<ChallengeConfig>();
        kind->Name = name;
        kind->WithFriends = true;
        return kind;
    }
};

TEST_F(FriendChallengeList, ListsTheFriendsChallengesInArrivalOrderAndAnEmptyReplyShowsTheEmptyMark) {
    open = {{"Bo", "ch-1"}, {"山田太郎", "ch-2"}};
    list->Assign(Kind("2vs2withfriends"));
    // Assign returns before the reply is in, so the loading state can be checked before any frame
    // runs.
    EXPECT_TRUE(list->LoadingObject->ActiveSelf());
    EXPECT_FALSE(list->NoChallengesYet->ActiveSelf()) << "no empty mark while loading";
    ASSERT_TRUE(RunUntil([&] { return !list->loading; }, 10));
    ASSERT_EQ(list->FriendChallenges.size(), 2u);
    // The peer sends the parts in reverse, so ch-2 arrives ahead of ch-1 although its partId is
    // higher.
    EXPECT_EQ(list->FriendChallenges[0]->challengeID, "ch-2") << "the part that came first";
    EXPECT_EQ(list->FriendChallenges[1]->name, "Bo");
    // The received data and the rows built from it are held separately, and both must come to two.
    EXPECT_EQ(list->challenges.size(), 2u);
    EXPECT_EQ(askedKinds, std::vector<std::string>{"2vs2withfriends"});

    // Another kind drops the rows at once; its empty answer shows the empty mark and no row.
    open.clear();
    list->Assign(Kind("1vs1"));
    // Checked before any frame runs: the old kind's entries must not stay visible while the new
    // request is pending.
    EXPECT_TRUE(list->FriendChallenges.empty());
    ASSERT_TRUE(RunUntil([&] { return !list->loading; }, 10));
    EXPECT_TRUE(list->NoChallengesYet->ActiveSelf());
    EXPECT_FALSE(list->LoadingObject->ActiveSelf());
    EXPECT_TRUE(list->challenges.empty());
}

TEST_F(FriendChallengeList, ASecondRenderWhileTheRequestIsQueuedAsksNothingMore) {
    open = {{"Bo", "ch-1"}};
    const std::shared_ptr<ChallengeConfig> kind = Kind("2vs2withfriends");
    // No frames run between the three calls, so the later two meet a request that is still
    // waiting. They pass the same kind object, unlike a change of kind, which has to ask again.
    list->Assign(kind);
    list->Assign(kind);
    list->Assign(kind);
    ASSERT_TRUE(RunUntil([&] { return !list->loading; }, 10));
    // The count is taken at the peer after loading ends, so it covers what was really sent.
    EXPECT_EQ(peer->Requests(Type::GetFriendChallenges), 1);
}

} // namespace
