// The map challenge's exchange: replies applied to the profile's entry, and the requests against the real server.
#include "../net/NetworkWorld.h"
#include "../server/LoopbackServer.h"

#include "core/GameSettings.h"
#include "model/Card.h"
#include "model/MapChallenge.h"
#include "model/MapChallengeSettings.h"
#include "net/CloudKit.h"
#include "net/DefaultHandlers.h"
#include "net/wire/ChallengeMessages.h"
#include "race/replay/CarRecordSave.h"
#include "race/replay/ReplayFolder.h"
#include "social/MapChallengeUI.h"
#include "social/PopupFriendList.h"
#include "support/ExpectedErrors.h"

#include <gtest/gtest.h>

namespace {

// Used both to register the other player and to sign its join, so both requests speak for the same
// account.
constexpr const char* OtherToken = "0a1b2c3d-0000-4000-8000-00000000abcd";

/// One a side on a line of four nodes, 30 s a road; blue starts on 1, red on 4. The game's and the server's copy.
std::shared_ptr<MapChallengeSettings> LineLayout() {
    auto layout = std::make_shared<MapChallengeSettings>();
    layout->Id = 3;
    layout->PlayerCount = 1;
    layout->NodeCount = 4;
    layout->GarageSetup = {schema::MetaGame::Tier1, schema::MetaGame::Tier2};
    // Only neighbouring nodes are joined. The tests lean on this: 1 -> 3 has no road, and node 1
    // has a single way out.
    layout->RoadDistances = {{1, 2, 30}, {2, 3, 30}, {3, 4, 30}};
    layout->BlueStartingNodes = {1};
    layout->RedStartingNodes = {4};
    layout->HeartBeatTime = 5;
    return layout;
}

// Repeats LineLayout in the server's own types and has to be kept in step with it by hand: id,
// players a side, nodes, roads and starting nodes. A change to one alone would leave the game and
// the server playing on different maps.
server::ServerSettings ServerLine() {
    server::ServerSettings settings = servertest::SmallSettings();
    server::MapLayout map;
    map.id = 3;
    map.playerCount = 1;
    map.nodeCount = 4;
    map.garageRarities = {0, 1};
    map.blueStarts = {1};
    map.redStarts = {4};
    map.roads = {{1, 2, 30}, {2, 3, 30}, {3, 4, 30}};
    map.packTiers.resize(2);
    settings.mapLayouts = {map};
    // Each rarity lists a single car, so the garage's rarities 0 and 1 leave no choice but cars 0
    // and 2.
    settings.carsByRarity = {{0}, {2}, {3}, {11}};
    return settings;
}

/// The replies, as the exchange reads them, without a network.
class MapReplies : public testsupport::ProfileWorld {
protected:
    std::shared_ptr<GamePlayer> player;
    std::shared_ptr<MapChallenge> entry;

    // Leaves the entry connected to match "m1". The info reply comes last, because by then the
    // layout must be in the settings and the entry in the live player's list. The travel flag is
    // static and could still be set by an earlier test.
    void SetUp() override {
        ProfileWorld::SetUp();
        world.Set(std::make_shared<engine::DataFolder>(folder));
        std::shared_ptr<GameSettings> settings = GameSettings::Prepare();
        settings->MapChallengeSettings = {LineLayout()};
        settings->ActiveMapChallenge = 0;
        Game::SetSettings(settings);
        player = Live(std::make_shared<GamePlayer>());
        player->CloudKitID = "me";
        entry = std::make_shared<MapChallenge>();
        entry->Id = 3;
        entry->started = true;
        player->CurrentMapChallenges = {entry};
        MapChallengeUI::loadingTravel = false;
        MapChallengeUI::ProcessInfo(wire::Encode(Info("m1"), 1, wire::Platform::Other));
    }

    // The default type 3 is the id of the layout and of the profile's entry. The order of the
    // players gives their indices, which the states refer to: "me" is 0 and "them" is 1.
    static wire::MapInfo Info(std::string id, uint8_t type = 3) {
        wire::MapInfo info;
        info.mapType = type;
        info.id = std::move(id);
        info.endSeconds = 1'900'000'000;
        info.players = {{"me", "Me", ""}, {"them", "Them", ""}};
        info.cars = {0, 2};
        return info;
    }
    // The sizes have to agree with the shape and the layout: two movements for one player a side,
    // four nodes, two garage entries. Movements count nodes from 0, so {3, 3, 0} is the other
    // player standing on red's starting node 4. A node's -1 means that nobody has taken it.
    static wire::MapState State(wire::MapMovement own) {
        wire::MapState state;
        state.shape = {1, 4, 2};
        state.movements = {own, {3, 3, 0}};
        state.nodes.resize(4, wire::MapNode{-1});
        state.attackers.resize(4, wire::MapNode{-1});
        state.garage = {0, 0};
        state.result = 1;
        return state;
    }
    // Gives back what the exchange returns for a reply: 1 for the stored states checked below, 0
    // for one that is refused.
    int32_t Apply(const wire::MapState& state) {
        return MapChallengeUI::ProcessState(wire::Encode(state, 1, wire::Platform::Other));
    }
};

TEST_F(MapReplies, AStateReplyTrimsTheRouteToTheLegUnderWay) {
    ASSERT_TRUE(entry->IsConnected());
    struct Case {
        std::vector<int32_t> before;
        wire::MapMovement own;
        std::vector<int32_t> after;
    };
    // Routes count nodes from 1 and movements from 0. An own movement {1, 2, time} is thus the leg
    // 2 -> 3, and the route {1, 2, 3, 4} is cut to start at 2.
    const std::vector<Case> cases = {
        {{1, 2, 3, 4}, {1, 2, 1'900'000'000}, {2, 3, 4}}, // on 2 -> 3: the leg 1 -> 2 is behind
        {{1, 2}, {1, 2, 1'900'000'000}, {1, 2}},          // a route without the leg under way stays
        {{1, 2, 3}, {2, 2, 0}, {}},                       // standing: no route
    };
    for (const Case& test : cases) {
        entry->MyRoute = test.before;
        EXPECT_EQ(Apply(State(test.own)), 1);
        EXPECT_EQ(entry->MyRoute, test.after);
    }
}

TEST_F(MapReplies, AStateThatDoesNotFitTheMapIsNotStored) {
    // A good state goes in first, so that the checks below can tell a kept state from one that was
    // never there.
    Apply(State({0, 0, 0}));
    ASSERT_TRUE(entry->IsReady());
    wire::MapState spoilt = State({0, 0, 0});
    spoilt.nodes[1].takenBy = 2;                            // no such player
    wire::MapState unjoined = State({0, 2, 1'900'000'000}); // 1 -> 3: no road
    // Collects the errors logged from here on, so it has to exist before the bad replies are
    // applied.
    testsupport::ExpectedErrors logged;
    EXPECT_EQ(Apply(spoilt), 0);
    // The node still has the owner from the first state, so the refused reply was not stored in
    // part either.
    EXPECT_EQ(entry->state->Nodes[1].TakenBy, -1);
    Apply(unjoined);
    EXPECT_TRUE(entry->state->PlayerPositions[0].Standing());
    EXPECT_TRUE(logged.Contains("not stored"));
    // A reply that does not fit is only skipped. The challenge goes on, unlike after a reply that
    // carries an error.
    EXPECT_FALSE(entry->error);
}

TEST_F(MapReplies, AFailedJoinAnUnknownLayoutOrAnIdThatNamesNoFileEndTheChallenge) {
    testsupport::ExpectedErrors logged;
    // A match id becomes part of the path of the stored runs, so one with "../" could lead out of
    // their folder.
    const std::vector<wire::MapInfo> failures = {Info("m2", wire::MapInfo::NoMap), Info("../m2")};
    for (const wire::MapInfo& failure : failures) {
        // Cleared before each reply, or the first failure would make the second pass.
        entry->error = false;
        MapChallengeUI::ProcessInfo(wire::Encode(failure, 1, wire::Platform::Other));
        EXPECT_TRUE(entry->error) << failure.id;
    }
    entry->error = false;
    // No layout in the settings has id 9; the rest of the reply is well formed.
    wire::MapInfo unknown = Info("m3", 9);
    unknown.players.resize(2);
    MapChallengeUI::ProcessInfo(wire::Encode(unknown, 1, wire::Platform::Other));
    EXPECT_TRUE(entry->error);
    EXPECT_EQ(entry->info->ID, "m1") << "the last good match stays for the error view";
}

TEST_F(MapReplies, TheHoldersRunOfTheNodeAheadIsKeptForTheNextRaceAndAnErrorEndsTheChallenge) {
    // The player is on the way from index 0 to index 1, the node that player 1 holds with a run of
    // 38.5. The replay bytes in the same reply are that run.
    wire::MapState state = State({0, 1, 1'900'000'000});
    state.nodes[1] = wire::MapNode{1, 38.5f, 40.0f, 2, 3, ""};
    state.replay = {9, 8, 7};
    Apply(state);
    const std::optional<std::string> stored = ReplayFolder::Read(CarRecordSave::GetFilePathChallenge("m1", 3, 2));
    ASSERT_TRUE(stored);
    const std::shared_ptr<CarRecordSave> ghost = CarRecordSave::FromJson(*stored);
    ghost->InitData();
    EXPECT_EQ(ghost->data, (std::vector<uint8_t>{9, 8, 7}));
    // The state names the holder only by index 1; the id comes from the info reply stored in the
    // setup.
    EXPECT_EQ(ghost->userID, "them");
    EXPECT_FLOAT_EQ(ghost->time, 38.5f);

    // Carries no movements or nodes, so it has to be recognised by its error and not turned away
    // as a state that does not fit.
    wire::MapState failed;
    failed.shape = {1, 4, 2};
    failed.error = 1;
    testsupport::ExpectedErrors logged;
    Apply(failed);
    EXPECT_TRUE(entry->error);
    EXPECT_TRUE(entry->UpdatedAfterEnd);
    EXPECT_TRUE(entry->state) << "the last state stays";
}

TEST_F(MapReplies, CleaningUpAMatchDeletesItsOwnRunsOnly) {
    // The second id starts with the first followed by an underscore, so deleting by a bare name
    // prefix would take its run as well.
    for (const std::string id : {"m1", "m1_3"}) {
        CarRecordSave run;
        run.side = 3;
        run.slot = 2;
        run.data = {1};
        run.SaveLocalChallenge(id);
    }
    CarRecordSave::CleanUpMapChallenge("m1");
    EXPECT_FALSE(ReplayFolder::Exists(CarRecordSave::GetFilePathChallenge("m1", 3, 2)));
    EXPECT_TRUE(ReplayFolder::Exists(CarRecordSave::GetFilePathChallenge("m1_3", 3, 2)));
}

/// The game's client against the real server, with a raw client as the other player.
class MapExchange : public testsupport::NetworkWorld {
protected:
    std::unique_ptr<servertest::LoopbackServer> server;
    std::unique_ptr<servertest::TestClient> other;
    std::shared_ptr<GamePlayer> player;
    std::shared_ptr<MapChallenge> entry;

    // Order matters here: the server must run before its ports can be handed to the client, and
    // the client must have discovered it before the own record goes up. The access token has to be
    // confirmed before a test sends map requests. The other player is registered but has not
    // joined a match yet.
    void SetUp() override {
        NetworkWorld::SetUp();
        std::shared_ptr<GameSettings> settings = GameSettings::Prepare();
        settings->MapChallengeSettings = {LineLayout()};
        settings->ActiveMapChallenge = 0;
        Game::SetSettings(settings);
        server = std::make_unique<servertest::LoopbackServer>(ServerLine());
        // The server's clock reads the same time as the game's.
        server->clock.Set((clock.UtcNowTicks() - engine::Date::UnixEpochTicks) / engine::Date::TicksPerMillisecond);
        PointAt(server->discoveryPort, "http://" + server->address + ":" + std::to_string(server->httpPort) + "/app",
                server->address);
        AddHub();
        world.CreateObject("Handlers")->AddComponent<DefaultHandlers>();
        world.CreateObject("Bridge")->AddComponent<CloudKit>();
        world.CreateObject("FriendList")->AddComponent<PopupFriendList>();
        StartClient();
        ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 10));
        PopupFriendList::ConfirmingAccessToken = false;
        auto profile = std::make_shared<GamePlayer>();
        profile->CloudKitID = "ada-0001";
        profile->Name = "Ada";
        profile->OwnedCards.push_back(std::make_shared<Card>());
        player = Live(profile);
        other = std::make_unique<servertest::TestClient>(*server, 2);
        PopupFriendList::UpdateOwnData();
        ASSERT_TRUE(RunUntil([&] { return player->AccessTokenConfirmed; }, 30));
        entry = std::make_shared<MapChallenge>();
        entry->Id = 3;
        entry->started = true;
        player->CurrentMapChallenges = {entry};
        // Statics, so a request left pending by an earlier test would otherwise block this one's.
        MapChallengeUI::loadingTravel = MapChallengeUI::loadingClaim = false;
        other->Register("bo-0002", OtherToken, "Bo");
    }
    // The raw client and the game's network go before the server they talk to.
    void TearDown() override {
        PopupFriendList::ConfirmingAccessToken = false;
        other.reset();
        NetworkWorld::TearDown();
        server.reset();
    }
    // Puts the other player in the queue for layout 3 with the game's own version and expects one
    // reply. A failed assertion ends only this helper, not the test that called it.
    void OtherJoins() {
        wire::MapAction join;
        join.version = std::string(GamePlayer::Version);
        join.action = wire::MapAction::Join;
        join.parameter = {3};
        join.userId = "bo-0002";
        join.name = "Bo";
        ASSERT_EQ(other->Http(wire::EncodeSigned(join, 9, wire::Platform::Android, OtherToken)).size(), 1u);
    }
};

TEST_F(MapExchange, APlayerIsMatchedRacesTheStartNodeAndTravelsWithOneRequestAtATime) {
    MapChallengeUI::GetInfo();
    // The first request brings info with the player alone in the match, so they get index 0 and
    // are not connected yet.
    ASSERT_TRUE(RunUntil([&] { return entry->info.has_value(); }, 120));
    EXPECT_FALSE(entry->IsConnected());
    EXPECT_EQ(entry->MyID(), 0);
    OtherJoins();
    // The opponent's join is not seen until the info is asked for again.
    MapChallengeUI::GetInfo();
    ASSERT_TRUE(RunUntil([&] { return entry->IsConnected(); }, 120));
    EXPECT_EQ(entry->info->Players[1].name, "Bo");

    // A poll is queued and unanswered when the run goes up: the run is not dropped for it.
    MapChallengeUI::GetState();
    CarRecordSave run;
    // The slot is the player's index, 0 here, and race 0 is the node at index 0, the starting node
    // 1. The loop below waits for exactly that node to be taken by player 0.
    run.slot = entry->MyID();
    run.race = 0;
    run.time = 41.5f;
    run.recordTime = 43;
    run.data = {4, 5, 6};
    MapChallengeUI::UploadReplay(run);
    // A poll answered after the run's reply may carry the map from before the race: the next poll brings it.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Asks again only when nothing is pending, and keeps on until a state shows the node
            // taken.
            if (!MapChallengeUI::IsBusy()) MapChallengeUI::GetState();
            return entry->IsReady() && entry->state->Nodes[0].TakenBy == 0;
        },
        120));
    // GetNode counts from 1, so this is the node read as Nodes[0] above.
    EXPECT_TRUE(entry->state->GetNode(1)->IsOurs(*entry));
    // The list holds indices of roads, not nodes: index 0 is the road 1 - 2, the only one that
    // touches node 1.
    EXPECT_EQ(entry->AvailableRoads(), (std::vector<int32_t>{0}));

    const std::optional<std::vector<int32_t>> route = entry->ShortestPath(*entry->MyPosition(), 2);
    ASSERT_TRUE(route);
    // A travel pressed while a poll is queued would be dropped for it (the press has no effect then).
    ASSERT_TRUE(RunUntil([&] { return !MapChallengeUI::IsBusy(); }, 120));
    MapChallengeUI::Travel(*route);
    // The flag is set within the call, before any reply, and that is what stops the second press.
    EXPECT_TRUE(MapChallengeUI::loadingTravel);
    MapChallengeUI::Travel(*route); // a second press while the first is pending goes nowhere
    ASSERT_TRUE(RunUntil([&] { return !MapChallengeUI::loadingTravel; }, 120));
    // The leg under way is the route's first, so the server's reply has nothing to trim.
    EXPECT_EQ(entry->MyRoute, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(entry->IsTravelingTo(2));
    EXPECT_NEAR(entry->GetRoadDistance(*entry->MyPosition(), 2), 30, 2);
}

TEST_F(MapExchange, APollInFlightWhenTheGameGoesToTheBackgroundIsAnsweredOnceItIsBackAndPollingGoesOn) {
    MapChallengeUI::GetInfo();
    ASSERT_TRUE(RunUntil([&] { return entry->info.has_value(); }, 120));
    OtherJoins();
    MapChallengeUI::GetInfo();
    // Waiting until nothing is busy as well makes the next poll the only message in the queue,
    // which the checks on the queue count on.
    ASSERT_TRUE(RunUntil([&] { return entry->IsConnected() && !MapChallengeUI::IsBusy(); }, 120));

    MapChallengeUI::GetState();
    ASSERT_TRUE(MapChallengeUI::IsBusy());
    // The poll leaves in this frame; its answer reaches a socket that the pause closes before it is read.
    Frame();
    ASSERT_TRUE(MapChallengeUI::IsBusy());
    ASSERT_EQ(network->Messages.Queued().size(), 1u);
    // Sent once and still queued: the poll has left, but its answer has not been read.
    ASSERT_EQ(network->Messages.Queued().front()->SentCount, 1);
    network->Close();
    network->Restart(true);
    // Back for one frame and away again: the second return comes too soon after the first to restart at once.
    Frame();
    network->Close();
    // The message has to outlive both closings in the queue and be sent again without a new
    // request from the game.
    network->Restart(true);

    ASSERT_TRUE(RunUntil([&] { return !MapChallengeUI::IsBusy(); }, 10)) << network->MessageListReport();
    EXPECT_TRUE(entry->IsReady());
    EXPECT_EQ(network->MessageCount(), 0u) << network->MessageListReport();

    // Nothing of the pause is left to hold the next poll back.
    const float answered = MapChallengeUI::LastUpdateTime;
    // The condition is never met, so this simply lets half a second pass.
    RunUntil([] { return false; }, 0.5f);
    MapChallengeUI::GetState();
    EXPECT_TRUE(MapChallengeUI::IsBusy());
    ASSERT_TRUE(RunUntil([&] { return !MapChallengeUI::IsBusy(); }, 10));
    // A later update time shows that an answer was really processed, not just that the busy flag
    // was cleared.
    EXPECT_GT(MapChallengeUI::LastUpdateTime, answered);
}

} // namespace
