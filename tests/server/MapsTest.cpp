// The map challenge on the server: the rules of one match by the clock, and matching through the real server.
#include "LoopbackServer.h"

#include "net/wire/BinaryStream.h"
#include "net/wire/ChallengeMessages.h"
#include "server/MapMatch.h"

#include <gtest/gtest.h>

namespace {

using server::MapLayout;
using server::MapMatch;

/// One a side on a line of four nodes, 30 s a road: blue starts on 1, red on 4. Packs come 60 s in and every 100 s,
/// count down 20 s and upgrade after 50 s; a claimed pack gives 3 commons and 1 rare, an upgraded one twice that.
MapLayout Line() {
    MapLayout map;
    map.id = 3;
    map.playerCount = 1;
    map.nodeCount = 4;
    // The places of a team's garage by rarity: the first counts commons, the second rares. A
    // claimed pack adds its cards[0] to the first and cards[1] to the second.
    map.garageRarities = {0, 1};
    map.matchingKickSeconds = 30;
    map.durationSeconds = 1000;
    map.firstPackSeconds = 60;
    map.nextPackSeconds = 100;
    map.packAppearSeconds = 20;
    map.packUpgradeSeconds = 50;
    // Starts and roads number the nodes from 1, while match.nodes and match.positions count from
    // 0, so red's start 4 shows up as source 3.
    map.blueStarts = {1};
    map.redStarts = {4};
    map.roads = {{1, 2, 30}, {2, 3, 30}, {3, 4, 30}};
    MapLayout::PackTier claimable, upgraded;
    claimable.cards[0] = 3, claimable.cards[1] = 1;
    upgraded.cards[0] = 6, upgraded.cards[1] = 2;
    map.packTiers = {claimable, upgraded};
    return map;
}

server::ServerSettings WithLine() {
    server::ServerSettings settings = servertest::SmallSettings();
    settings.mapLayouts = {Line()};
    // One list for each rarity, commons first. The starting car 0 makes the first garage place
    // predictable, while the rare place can get 2 or 7.
    settings.carsByRarity = {{0, 5}, {2, 7}, {3}, {11}};
    settings.startingCar = 0;
    return settings;
}

/// A run raced on the node by the player in that seat.
wire::MapReplay RunOn(uint8_t node, float time, uint8_t slot = 0) {
    wire::MapReplay run;
    run.slot = slot;
    run.race = node;
    run.time = time;
    run.recordTime = time + 1;
    run.car = 0;
    // The last byte follows the time, so runs of 40 and 39 seconds carry different replays and a
    // test can tell which run came back.
    run.replay = {1, 2, 3, uint8_t(time)};
    return run;
}

// In seconds, like the other times inside a match.
constexpr int64_t Start = 1'000'000;

/// A started match: "blue" is player 0 on node 1, "red" player 1 on node 4.
class MapRules : public ::testing::Test {
protected:
    // Must stay above match, whose initialiser reads it.
    MapLayout layout = Line();
    MapMatch match = MapMatch::Create(layout, WithLine(), "m-test", "live/0.76");

    void SetUp() override {
        // The second seat fills the match, so its clock starts at Start and runs to Start + 1000.
        ASSERT_TRUE(match.Seat(layout, "blue", "Blue", "", Start, false));
        ASSERT_TRUE(match.Seat(layout, "red", "Red", "", Start, false));
    }
    void At(int64_t seconds) { match.Advance(layout, Start + seconds); }
};

TEST(MapMatching, PlayersFillBothTeamsSilentOnesLoseThePlaceAndTheClockStartsWhenFull) {
    const MapLayout layout = Line();
    MapMatch match = MapMatch::Create(layout, WithLine(), "m1", "live/0.76");
    EXPECT_EQ(match.cars[0], 0) << "the first common place is the starting car";
    EXPECT_TRUE(match.cars[1] == 2 || match.cars[1] == 7) << "a rare car";

    ASSERT_TRUE(match.Seat(layout, "ada", "Ada", "", Start, false));
    // The limit is 30 seconds, so 31 is just past it, and ada's place is free again for bo.
    match.KickSilent(layout, Start + 31);
    EXPECT_EQ(match.PlayerNumber("ada"), -1) << "silent past the kick time";
    ASSERT_TRUE(match.Seat(layout, "bo", "Bo", "", Start + 31, false));
    EXPECT_EQ(match.PlayerNumber("bo"), 0) << "the emptier team, blue on a tie";
    EXPECT_TRUE(match.Matching());
    // The true flag on the join that fills the match picks the debug duration, counted from this
    // moment and not from when bo sat down.
    ASSERT_TRUE(match.Seat(layout, "cy", "Cy", "", Start + 40, true));
    EXPECT_EQ(match.PlayerNumber("cy"), 1);
    EXPECT_FALSE(match.Matching());
    EXPECT_EQ(match.endSeconds, Start + 40 + MapLayout::DebugDurationSeconds);
    ASSERT_EQ(match.positions.size(), 2u);
    EXPECT_EQ(match.positions[0].source, 0);
    EXPECT_EQ(match.positions[1].source, 3);
    EXPECT_FALSE(match.Seat(layout, "dee", "Dee", "", Start + 41, false)) << "no place left";
    match.KickSilent(layout, Start + 500);
    EXPECT_EQ(match.PlayerNumber("bo"), 0) << "nobody is kicked once the match runs";
}

TEST_F(MapRules, RoadsOpenFromHeldNodesAndLegsAreDrivenByTheClock) {
    // Blue stands on node 1 but has not taken it, so road 1-2 has no held end. The race on the
    // next line takes the neutral node and opens the road.
    EXPECT_FALSE(match.MoveTo(layout, 0, {1, 2}, Start)) << "no node held yet";
    ASSERT_TRUE(match.Race(0, RunOn(0, 40)));
    // One bad leg refuses the whole route: 1-2 is open from node 1, but neither 2 nor 3 is blue's.
    EXPECT_FALSE(match.MoveTo(layout, 0, {1, 2, 3}, Start)) << "2-3 has no end held by blue";
    EXPECT_FALSE(match.MoveTo(layout, 0, {2, 3}, Start)) << "not from where the player stands";
    EXPECT_FALSE(match.MoveTo(layout, 0, {1, 3}, Start)) << "no such road";
    ASSERT_TRUE(match.MoveTo(layout, 0, {1, 2}, Start));
    EXPECT_EQ(match.positions[0].endSeconds, Start + 30);

    At(10);
    EXPECT_FALSE(match.Race(0, RunOn(0, 30))) << "not standing";
    // The route names the node ahead first and then the one behind. Ten of the 30 seconds are
    // driven, so the way back takes 10 and ends at Start + 20.
    ASSERT_TRUE(match.MoveTo(layout, 0, {2, 1}, Start + 10)) << "turning back";
    EXPECT_EQ(match.positions[0].source, 1);
    EXPECT_EQ(match.positions[0].destination, 0);
    EXPECT_EQ(match.positions[0].endSeconds, Start + 20) << "back the 10 s already driven";
    At(20);
    EXPECT_EQ(match.positions[0].source, match.positions[0].destination);
    EXPECT_EQ(match.positions[0].source, 0);

    // Holding 2 as well, a two-leg route is driven leg after leg without a new request.
    match.nodes[1].takenBy = 0;
    // The first leg ends at 20 + 30 = 50 and the second at 80. At 49 blue is still bound for index
    // 1; at 50 the same Advance that ends the first leg starts the second.
    ASSERT_TRUE(match.MoveTo(layout, 0, {1, 2, 3}, Start + 20));
    At(49);
    EXPECT_EQ(match.positions[0].destination, 1);
    At(50);
    EXPECT_EQ(match.positions[0].source, 1);
    EXPECT_EQ(match.positions[0].destination, 2);
    EXPECT_EQ(match.positions[0].endSeconds, Start + 80);
    At(95);
    EXPECT_EQ(match.positions[0].source, 2);
    EXPECT_EQ(match.positions[0].destination, 2);
}

TEST_F(MapRules, ANodeIsTakenWhenNeutralOrByALowerTimeAndTheHoldersRunIsTheGhost) {
    ASSERT_TRUE(match.Race(0, RunOn(0, 40)));
    EXPECT_EQ(match.nodes[0].takenBy, 0);
    // Red drives to node 1 (4 -> 3 -> 2 -> 1, holding 3 and 2 for the roads).
    match.nodes[2].takenBy = 1;
    match.nodes[1].takenBy = 1;
    // Gives red node 4 with a run of its own, which opens the first road. Nodes 3 and 2 were set
    // by hand and have no replay. The three legs below take 90 seconds.
    ASSERT_TRUE(match.Race(1, RunOn(3, 50, 1)));
    ASSERT_TRUE(match.MoveTo(layout, 1, {4, 3, 2, 1}, Start));
    const wire::MapState heading = match.StateFor(1, 1);
    EXPECT_TRUE(heading.replay.empty()) << "heading for 3, its own team's node, held without a run";
    At(90);
    ASSERT_EQ(match.positions[1].source, 0);
    const wire::MapState there = match.StateFor(1, 1);
    EXPECT_EQ(there.replay, RunOn(0, 40).replay) << "blue's run on node 1 races red there";
    EXPECT_TRUE(match.StateFor(0, 1).replay == RunOn(0, 40).replay);

    // A time of 30 would beat blue's 40, so the node staying blue's shows that the run was refused
    // for its seat.
    EXPECT_FALSE(match.Race(1, RunOn(0, 30, 0))) << "a run raced in blue's seat";
    EXPECT_EQ(match.nodes[0].takenBy, 0);
    // A slower run is accepted but takes nothing. It is kept as the attacker's entry for the node,
    // which the winning 39 below resets to -1.
    ASSERT_TRUE(match.Race(1, RunOn(0, 41, 1)));
    EXPECT_EQ(match.nodes[0].takenBy, 0) << "slower: no take";
    EXPECT_EQ(match.attackers[0].takenBy, 1);
    EXPECT_FLOAT_EQ(match.attackers[0].raceTime, 41);
    ASSERT_TRUE(match.Race(1, RunOn(0, 39, 1)));
    EXPECT_EQ(match.nodes[0].takenBy, 1);
    EXPECT_EQ(match.attackers[0].takenBy, -1);
    EXPECT_EQ(match.StateFor(1, 1).replay, RunOn(0, 39).replay);
    // The fourth node ends the match long before its 1000 seconds: 4 was raced, 3 and 2 were set
    // by hand, and 1 has just been won.
    EXPECT_TRUE(match.frozen) << "red holds every node";
    EXPECT_FALSE(match.Race(0, RunOn(0, 10))) << "nothing changes once frozen";
}

// Follows the first pack through its types: 0 counts down from 60 to 80, 1 waits for its upgrade
// until 130, and 2 is upgraded. The second pack comes at 60 + 100 = 160.
TEST_F(MapRules, PacksCountDownUpgradeAndFillTheClaimingTeamsGarage) {
    At(59);
    EXPECT_TRUE(match.packs.empty());
    At(60);
    ASSERT_EQ(match.packs.size(), 1u);
    EXPECT_EQ(match.packs[0].type, 0);
    EXPECT_EQ(match.packs[0].endSeconds, Start + 80);
    At(80);
    EXPECT_EQ(match.packs[0].type, 1);
    EXPECT_EQ(match.packs[0].endSeconds, Start + 130);
    At(130);
    EXPECT_EQ(match.packs[0].type, 2);
    At(160);
    ASSERT_EQ(match.packs.size(), 2u) << "the next one 100 s after the first";

    // Blue claims the upgraded pack standing on its node, once it holds it.
    const uint8_t node = match.packs[0].position;
    match.positions[0] = {node, node, Start + 160, {}};
    EXPECT_FALSE(match.OpenChest(layout, 0, node)) << "the node is not blue's";
    match.nodes[node].takenBy = 0;
    EXPECT_FALSE(match.OpenChest(layout, 1, node)) << "red does not stand there";
    ASSERT_TRUE(match.OpenChest(layout, 0, node));
    EXPECT_EQ(match.garage[0], (std::vector<uint16_t>{6, 2}));
    EXPECT_EQ(match.garage[1], (std::vector<uint16_t>{0, 0}));
    EXPECT_FALSE(match.OpenChest(layout, 0, node)) << "claimed once";
    EXPECT_EQ(match.StateFor(0, 1).garage, (std::vector<uint16_t>{6, 2}));
    EXPECT_EQ(match.StateFor(1, 1).garage, (std::vector<uint16_t>{0, 0}));
}

TEST_F(MapRules, TheMatchFreezesAtItsEndAndKeepsItsStateThroughTheStore) {
    ASSERT_TRUE(match.Race(0, RunOn(0, 40)));
    ASSERT_TRUE(match.MoveTo(layout, 0, {1, 2}, Start));
    At(1000);
    EXPECT_TRUE(match.frozen);
    // Blue reached node 2 at Start + 30 and holds node 1, so this road would be open. Only the
    // freeze refuses it.
    EXPECT_FALSE(match.MoveTo(layout, 0, {2, 1}, Start + 1000));

    const std::optional<MapMatch> stored = MapMatch::Decode(match.Encode());
    ASSERT_TRUE(stored);
    // Comparing the encoded bytes checks whatever Encode writes, without a list of fields to keep
    // up to date here.
    EXPECT_EQ(stored->Encode(), match.Encode());
    EXPECT_EQ(stored->nodes[0].replay, RunOn(0, 40).replay);
    EXPECT_FALSE(MapMatch::Decode({1, 2, 3}));
}

// ---- Through the server ----

class MapsOnServer : public ::testing::Test {
protected:
    // Declared before the clients because they are built from it and keep a reference to it. For
    // the same reason it is destroyed after them.
    servertest::LoopbackServer server{WithLine()};
    servertest::TestClient ada{server, 1};
    servertest::TestClient bo{server, 2};
    static constexpr const char* AdaToken = "0a1b2c3d-0000-4000-8000-00000000a0a0";
    static constexpr const char* BoToken = "7f3e9c21-5b6d-4e8a-9c0f-1d2e3f4a5b6c";

    void SetUp() override {
        ada.Register("ada-1", AdaToken, "Ada");
        bo.Register("bo-2", BoToken, "Bo");
    }

    std::vector<servertest::Bytes> Send(servertest::TestClient& client, const std::string& user, const char* token,
                                        wire::MapAction::Action action, const std::string& map,
                                        std::vector<uint8_t> parameter) {
        wire::MapAction request;
        request.version = "0.76";
        request.action = action;
        request.mapId = map;
        request.parameter = std::move(parameter);
        request.userId = user;
        request.name = user;
        return client.Http(wire::EncodeSigned(request, 5, wire::Platform::Android, token));
    }
    // An empty map asks for a place in some match on the layout, while an id asks for that match
    // again. The layout travels as the one parameter byte.
    wire::MapInfo Join(servertest::TestClient& client, const std::string& user, const char* token,
                       const std::string& map = "", uint8_t layout = 3) {
        const auto replies = Send(client, user, token, wire::MapAction::Join, map, {layout});
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function that returns one. The default result below then stands in for a
        // missing reply.
        EXPECT_EQ(replies.size(), 1u);
        wire::MapInfo shape;
        // The decoder needs the sizes that belong to the map id in the reply. They mirror Line():
        // one player a side, four nodes and two garage places, so a change there has to be made
        // here and in State as well.
        shape.shapeOf = [](uint8_t id) -> std::optional<wire::MapShape> {
            if (id != 3) return std::nullopt;
            return wire::MapShape{1, 4, 2};
        };
        return replies.empty() ? wire::MapInfo{} : servertest::Read<wire::MapInfo>(replies[0], shape);
    }
    wire::MapState State(servertest::TestClient& client, const std::string& user, const char* token,
                         wire::MapAction::Action action, const std::string& map, std::vector<uint8_t> parameter) {
        const auto replies = Send(client, user, token, action, map, std::move(parameter));
        EXPECT_EQ(replies.size(), 1u);
        wire::MapState shape;
        shape.shape = {1, 4, 2};
        return replies.empty() ? wire::MapState{} : servertest::Read<wire::MapState>(replies[0], shape);
    }
};

TEST_F(MapsOnServer, TwoPlayersAreMatchedOnOneMapAndPlayItToItsEnd) {
    EXPECT_EQ(Join(ada, "ada-1", AdaToken, "", 9).mapType, wire::MapInfo::NoMap) << "an unknown layout";

    const wire::MapInfo waiting = Join(ada, "ada-1", AdaToken);
    ASSERT_EQ(waiting.mapType, 3);
    ASSERT_EQ(waiting.players.size(), 2u);
    EXPECT_EQ(waiting.players[0].userId, "ada-1");
    EXPECT_EQ(waiting.players[1].userId, "") << "a place still to fill";
    EXPECT_EQ(Join(ada, "ada-1", AdaToken, waiting.id).id, waiting.id) << "a repeated join keeps the place";

    const wire::MapInfo full = Join(bo, "bo-2", BoToken);
    EXPECT_EQ(full.id, waiting.id);
    EXPECT_EQ(full.players[1].userId, "bo-2");
    // The server's clock gives milliseconds, a match counts seconds. The test alone moves that
    // clock, so this value holds until AdvanceSeconds below.
    const int64_t now = server.clock.UnixMilliseconds() / 1000;
    EXPECT_EQ(full.endSeconds, now + 1000);

    // An error means that the request could not be served, while result tells whether the action
    // was taken. Bo's refused claim below has result 0.
    EXPECT_EQ(State(bo, "bo-2", BoToken, wire::MapAction::Update, "nope", {1}).error, 1) << "no such match";
    wire::MapState raced = State(ada, "ada-1", AdaToken, wire::MapAction::Race, full.id, [] {
        BinaryWriter out;
        wire::FieldWriter io(out);
        const wire::MapReplay run = RunOn(0, 42);
        wire::MapReplay::Fields(io, run);
        return out.Take();
    }());
    ASSERT_EQ(raced.error, 0);
    EXPECT_EQ(raced.result, 1);
    EXPECT_EQ(raced.nodes[0].takenBy, 0);
    // The route on the wire numbers nodes from 1, the reply counts from 0, so destination 1 is
    // node 2.
    wire::MapState moved = State(ada, "ada-1", AdaToken, wire::MapAction::MoveTo, full.id, {1, 2});
    EXPECT_EQ(moved.result, 1);
    EXPECT_EQ(moved.movements[0].destination, 1);
    EXPECT_EQ(moved.movements[0].endSeconds, now + 30);
    EXPECT_EQ(State(bo, "bo-2", BoToken, wire::MapAction::OpenChest, full.id, {3}).result, 0)
        << "a refused claim is no error";

    // One jump passes both ada's arrival at now + 30 and the end at now + 1000, and the state must
    // still show her on node 2.
    server.clock.AdvanceSeconds(1000);
    const wire::MapState over = State(bo, "bo-2", BoToken, wire::MapAction::Update, full.id, {3});
    EXPECT_EQ(over.error, 0) << "the state is still served after the end";
    EXPECT_EQ(over.movements[0].source, 1) << "arrived before the end";
    EXPECT_EQ(Join(bo, "bo-2", BoToken, full.id).id, full.id) << "the ended match while the player looks at it";
    const wire::MapInfo next = Join(bo, "bo-2", BoToken);
    EXPECT_NE(next.id, full.id) << "a new match once the player has left the ended one";
    EXPECT_EQ(next.players[0].userId, "bo-2");
}

TEST_F(MapsOnServer, AnUnsignedActionChangesNothing) {
    const wire::MapInfo waiting = Join(ada, "ada-1", AdaToken);
    wire::MapAction forged;
    forged.version = "0.76";
    forged.action = wire::MapAction::Join;
    forged.mapId = "";
    forged.parameter = {3};
    forged.userId = "bo-2";
    // The request names bo but is signed with ada's token. A reply still comes, with no map in it.
    const auto replies = bo.Http(wire::EncodeSigned(forged, 5, wire::Platform::Android, AdaToken));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(servertest::Read<wire::MapInfo>(replies[0]).mapType, wire::MapInfo::NoMap);
    // Ada's view of her match is the check: had the join counted, bo would fill the second place.
    EXPECT_EQ(Join(ada, "ada-1", AdaToken, waiting.id).players[1].userId, "");
}

} // namespace
