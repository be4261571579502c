/*
 * Tests the map challenge on a small hand-made match, and the rules that map layouts and match
 * states have to meet. The fixture ties a layout in the game settings, an entry with its match
 * info and state, and a player who is found in that match by user id. Most tests then change one
 * part of the entry and ask it about routes, targets, results or the garage. Node ids count from
 * 1, while positions and the node list in the state use indices from 0, so the helpers convert
 * between them.
 */
#include "../profile/ProfileWorld.h"
#include "ModelFixtures.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/reflect/Records.h"
#include "model/MapChallenge.h"
#include "model/MapChallengeSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using testsupport::ProfileWorld;
using Movement = MapChallenge::Movement;
using Route = std::vector<int32_t>;

/// A one-a-side map of seven nodes whose roads set up the search's choices: two two-road routes of 50 s from 1 to 4
/// (by 2 first), a one-road route of 200 s from 1 to 5 against a two-road one of 60 s (by 6), and node 7 behind a
/// road nobody may use. The player ("me") is blue, player 1 red.
class MapChallengeModel : public ProfileWorld {
protected:
    std::shared_ptr<GamePlayer> player;
    std::shared_ptr<MapChallenge> entry;

    void SetUp() override {
        ProfileWorld::SetUp();
        player = Live(std::make_shared<GamePlayer>());
        // The match finds the player's own place by comparing this id with the user ids in its
        // list; the entry below puts "me" first, which makes the player number 0.
        player->CloudKitID = "me";
        auto layout = std::make_shared<MapChallengeSettings>();
        // The layout and the entry carry the same id, 7, which links the match to its roads and
        // garage. It happens to equal the number of nodes but has nothing to do with it.
        layout->Id = 7;
        layout->PlayerCount = 1;
        layout->NodeCount = 7;
        layout->GarageSetup = {schema::MetaGame::Tier1, schema::MetaGame::Tier2};
        layout->RoadDistances = {{1, 2, 25},  {2, 4, 25}, {1, 3, 20}, {3, 4, 30},
                                 {1, 5, 200}, {1, 6, 30}, {6, 5, 30}, {4, 7, 10}};
        std::shared_ptr<GameSettings> settings = GameSettings::Prepare();
        // Replaces all shipped layouts, so the tests do not depend on the game's own maps.
        settings->MapChallengeSettings = {layout};
        Game::SetSettings(settings);

        entry = std::make_shared<MapChallenge>();
        entry->Id = 7;
        entry->info = MapChallenge::Info{7,
                                         "m1",
                                         InSeconds(600),
                                         {{"me", "Me", ""}, {"them", "Them", ""}},
                                         {schema::MetaGame::ROOKIE, schema::MetaGame::REDGHOST}};
        MapChallenge::State state;
        // The players start at nodes 1 and 7. These lists must match the layout in size, one
        // position per player and one entry per node, as must the garage with its two cars.
        state.PlayerPositions = {Standing(1), Standing(7)};
        state.Nodes.resize(7);
        state.NodesAttackers.resize(7);
        state.Garage = {0, 0};
        entry->state = state;
        player->CurrentMapChallenges = {entry};
        // Player 0 holds nodes 1, 2, 3 and 6. Nodes 4, 5 and 7 stay without a holder, which closes
        // the road from 4 to 7, since a road is usable only if the team holds one of its ends.
        HoldFor(0, {1, 2, 3, 6});
    }

    // Times are stored as binary date values, so an offset in seconds has to be added to the
    // current time first. A negative offset gives a moment already past.
    int64_t InSeconds(double seconds) const { return GamePlayer::Now(true).AddSeconds(seconds).ToBinary(); }
    // Standing is written as a road from a node to itself with no arrival time.
    static Movement Standing(int32_t id) { return {id - 1, id - 1, 0}; }
    // The third value is the moment of arrival, not the time already driven. On the 200 s road
    // from 1 to 5 with 50 s left, 150 s lie behind the player.
    Movement OnRoad(int32_t from, int32_t to, double left) const { return {from - 1, to - 1, InSeconds(left)}; }
    // A holder of -1 frees the nodes, and nodes not listed keep their holder.
    void HoldFor(int32_t holder, const Route& ids) {
        for (int32_t id : ids)
            entry->state->Nodes[size_t(id - 1)].TakenBy = holder;
    }
};

TEST_F(MapChallengeModel, RouteSearchTakesTheCheapestOfTheRoutesWithFewestRoads) {
    struct Case {
        Movement from;
        int32_t to;
        // A cost of -1 goes with an empty route and means that the destination cannot be reached.
        float cost;
        std::optional<Route> route;
    };
    // The number of roads is compared first and the time only between equals. From the road
    // between 1 and 5, node 6 is two roads away either way: going on costs 50 + 30 = 80, turning
    // back 150 + 30 = 180, so the route runs through 5.
    const std::vector<Case> cases = {
        {Standing(1), 4, 50, Route{1, 2, 4}},      // two routes of 50 s: the first found
        {Standing(1), 5, 200, Route{1, 5}},        // one road of 200 s beats two of 60 s
        {Standing(1), 1, -1, std::nullopt},        // the node the player stands on is no destination
        {Standing(1), 7, -1, std::nullopt},        // behind a road neither end of which the team holds
        {OnRoad(1, 5, 50), 5, 50, Route{1, 5}},    // going on: the time left
        {OnRoad(1, 5, 50), 1, 150, Route{5, 1}},   // turning back: the part already driven
        {OnRoad(1, 5, 50), 6, 80, Route{1, 5, 6}}, // from the far end: time left plus the road
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "from " << test.from.SourceID() << "-" << test.from.DestinationID() << " to " << test.to);
        EXPECT_NEAR(entry->GetRoadDistance(test.from, test.to), test.cost, 0.01);
        EXPECT_EQ(entry->ShortestPath(test.from, test.to), test.route);
    }
}

TEST_F(MapChallengeModel, WithoutAHeldNodeNoRoadIsUsableAndNothingCanBeReached) {
    HoldFor(-1, {1, 2, 3, 6});
    // A node held by the other side opens no road either, so node 4 in red hands must change
    // nothing for blue.
    HoldFor(1, {4});
    EXPECT_TRUE(entry->AvailableRoads().empty());
    for (int32_t node = 2; node <= 7; ++node)
        EXPECT_EQ(entry->GetRoadDistance(Standing(1), node), -1) << node;
    // Going on or back along the road under way needs no usable road.
    EXPECT_EQ(entry->ShortestPath(OnRoad(1, 5, 50), 1), (Route{5, 1}));
}

TEST_F(MapChallengeModel, ARouteOfOneNodeBlocksNewTargetsUntilTheServersAnswer) {
    entry->state->PlayerPositions[0] = Standing(3);
    EXPECT_TRUE(entry->IsRaceable(3));
    // The node may be raced because the player stands on it, and for the same reason it is no new
    // target to travel to.
    EXPECT_FALSE(entry->IsNewTarget(3));
    entry->MyRoute = {3, 7};
    // Node 7 already ends the current route, so choosing it again is nothing new, while node 4
    // remains a valid choice.
    EXPECT_FALSE(entry->IsNewTarget(7));
    EXPECT_TRUE(entry->IsNewTarget(4));
    EXPECT_FALSE(entry->IsTravelingTo(7)) << "standing, not travelling";
    // A route normally lists at least a start and an end. A single node marks a request that
    // awaits its answer, and until then no node at all may be chosen.
    entry->MyRoute = {7};
    for (int32_t node = 1; node <= 7; ++node)
        EXPECT_FALSE(entry->IsNewTarget(node)) << node;
    entry->state->PlayerPositions[0] = OnRoad(3, 4, 10);
    // Node 7 is the end of the route but not of the road under way, which leads to 4: travelling
    // to a node is judged by the whole route.
    entry->MyRoute = {3, 4, 7};
    EXPECT_TRUE(entry->IsTravelingTo(7));
    EXPECT_FALSE(entry->IsRaceable(3));
}

TEST_F(MapChallengeModel, APlayerMissingFromTheListHasNoSideAndNoPosition) {
    // Position 0 still stands on node 1 and its nodes are still held, so the answers below come
    // only from the player not being found in the list.
    entry->info->Players[0].userid = "someone else";
    EXPECT_EQ(entry->MyID(), -1);
    EXPECT_EQ(entry->MySide(), -1);
    EXPECT_EQ(entry->MyPosition(), nullptr);
    EXPECT_FALSE(entry->IsRaceable(1));
    EXPECT_TRUE(entry->AvailableRoads().empty());
}

TEST_F(MapChallengeModel, TheMatchEndsAtItsTimeOrWhenOneTeamHoldsEveryNode) {
    EXPECT_TRUE(entry->IsReady());
    EXPECT_FALSE(entry->IsFinished());
    // The result is the player's nodes minus the opponent's: 4 - 0 at the start, 0 - 7 = -7 once
    // red holds the whole map.
    EXPECT_EQ(entry->Result(), 4);

    HoldFor(1, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(entry->Result(), -7);

    // All nodes now share the value -1, but that means nobody holds them, so it must not count as
    // a victory for one team.
    HoldFor(-1, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_FALSE(entry->IsFinished());
    // With no nodes held on either side the match ends by time alone, as a draw with result 0.
    entry->info->EndTime = InSeconds(-1);
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(entry->Result(), 0);

    entry->info->Players[1].userid.clear(); // still matching: no end yet
    EXPECT_FALSE(entry->IsConnected());
    EXPECT_FALSE(entry->IsFinished());
    // The error flag ends the match even while a player is missing, a case in which the elapsed
    // time does not count.
    entry->error = true;
    EXPECT_TRUE(entry->IsFinished());
}

TEST_F(MapChallengeModel, GarageLevelsCountTheUnlockFirstAndStopAtTheTopOfTheTable) {
    modeltest::CarDesign common, rare;
    rare.rarity = schema::MetaGame::Tier2;
    rare.unlockCount = 4;
    // The position in the list is the car's number, so ROOKIE gets the common design and ROAMER
    // the rare one that needs 4 cards to unlock.
    Game::metaGame = modeltest::MakeTable({common, rare});
    // Common upgrade rows: level L costs L + 1 cards.
    const auto numbers = [](schema::MetaGame::ECard car, int32_t count) {
        MapChallenge::CarInfo info;
        info.Car = car;
        info.ClaimedCount = count;
        return info.GetNumbers(false);
    };
    using Numbers = std::array<int32_t, 3>;
    // The three numbers are the level, the cards gathered towards the next step and the cards this
    // step takes.
    EXPECT_EQ(numbers(schema::MetaGame::ROOKIE, 0), (Numbers{1, 0, 2}));
    EXPECT_EQ(numbers(schema::MetaGame::ROOKIE, 6), (Numbers{3, 1, 4})) << "2 buy level 2, 3 level 3, 1 left of 4";
    // Below the unlock count the level is 0 and the third number is the unlock count: 3 of 4
    // cards.
    EXPECT_EQ(numbers(schema::MetaGame::ROAMER, 3), (Numbers{0, 3, 4}));
    const std::vector<int64_t>& rareCounts = Game::metaGame->GetUpgrading(schema::MetaGame::Tier2)._Count;
    EXPECT_EQ(numbers(schema::MetaGame::ROAMER, 4), (Numbers{1, 0, int32_t(rareCounts[1])}))
        << "the unlock is not counted";
    // Far more cards than all upgrades take: the level stops at the number of rows, and the
    // progress shows the last row as full instead of the surplus.
    const Numbers top = numbers(schema::MetaGame::ROOKIE, 100000);
    const std::vector<int64_t>& counts = Game::metaGame->GetUpgrading(schema::MetaGame::Tier1)._Count;
    EXPECT_EQ(top, (Numbers{int32_t(counts.size()), int32_t(counts.back()), int32_t(counts.back())}));
}

TEST_F(MapChallengeModel, TheGarageKeepsClaimedCardsThroughASaveAndRecountsTheTeamsTotal) {
    // The garage in the state holds only card totals, in the order of the cars in the match info,
    // so the 9 belongs to REDGHOST.
    entry->state->Garage = {5, 9};
    entry->UpdateCarInfos();
    ASSERT_EQ(entry->carInfo.size(), 2u);
    EXPECT_EQ(entry->carInfo[1].Car, schema::MetaGame::REDGHOST);
    EXPECT_EQ(entry->carInfo[1].TotalCount, 9);
    entry->carInfo[1].ClaimedCount = 3;

    MapChallenge loaded = engine::FromJson<MapChallenge>(engine::ToJson(*entry));
    ASSERT_EQ(loaded.carInfo.size(), 2u);
    EXPECT_EQ(loaded.carInfo[1].ClaimedCount, 3);
    // The total is not part of the save and reads 0 after loading. It comes back from the garage
    // in the saved state, and that recount must leave the 3 claimed cards alone.
    EXPECT_EQ(loaded.carInfo[1].TotalCount, 0);
    EXPECT_EQ(loaded.info->ID, "m1");
    EXPECT_EQ(loaded.state->Nodes[5].TakenBy, 0);
    loaded.UpdateCarInfos();
    EXPECT_EQ(loaded.carInfo[1].TotalCount, 9);
    EXPECT_EQ(loaded.carInfo[1].ClaimedCount, 3);

    // A new entry has neither: both stay absent through a save.
    MapChallenge fresh = engine::FromJson<MapChallenge>(engine::ToJson(MapChallenge{}));
    EXPECT_FALSE(fresh.info);
    EXPECT_FALSE(fresh.state);
    EXPECT_EQ(fresh.MyRace, -1);
}

TEST_F(MapChallengeModel, AStateThatWouldIndexPastTheMapIsNamedAsSuch) {
    struct Case {
        const char* fault;
        std::function<void(MapChallenge::State&)> spoil;
    };
    // Indices start at 0, so on this map 7 is the first invalid node and 2 the first invalid
    // player. Indices 0 and 3 are nodes 1 and 4, which no road joins directly.
    const std::vector<Case> cases = {
        {"a node index past the map", [](auto& state) { state.PlayerPositions[0] = {7, 7, 0}; }},
        {"a holder past the players", [](auto& state) { state.Nodes[2].TakenBy = 2; }},
        {"travel between unjoined nodes", [](auto& state) { state.PlayerPositions[0] = {0, 3, 0}; }},
        {"a pack off the map", [](auto& state) { state.ChestInfos = {{1, 7, 0}}; }},
        {"one node too few", [](auto& state) { state.Nodes.pop_back(); }},
        {"garage of the wrong size", [](auto& state) { state.Garage.push_back(1); }},
    };
    // The unspoilt state must pass first; otherwise the cases below could be rejected for a reason
    // they all share.
    EXPECT_EQ(entry->StateProblem(*entry->state), "");
    for (const Case& test : cases) {
        // Each case spoils its own copy, so exactly one fault is present at a time.
        MapChallenge::State spoilt = *entry->state;
        test.spoil(spoilt);
        EXPECT_NE(entry->StateProblem(spoilt), "") << test.fault;
    }
}

TEST_F(MapChallengeModel, TheNodeZoneIsTheSameForEveryPlayerOfTheMatch) {
    MapChallenge other = *entry;
    // The two entries now differ only in their players, so a zone that depended on the list of
    // players could differ between them.
    other.info->Players[0].userid = "them";
    for (int32_t node = 1; node <= 7; ++node)
        EXPECT_EQ(entry->GetNodeZone(node), other.GetNodeZone(node));
    // The seed text joins the match id and the node id. Nothing about a player goes into it.
    EXPECT_EQ(entry->NodeSeedText(12), "m1_12");
}

using ShippedMapLayouts = ProfileWorld;

TEST_F(ShippedMapLayouts, EveryShippedLayoutIsPlayableAndTheActiveOneExists) {
    const std::shared_ptr<GameSettings> settings = GameSettings::Prepare();
    ASSERT_FALSE(settings->MapChallengeSettings.empty());
    // The active challenge is an index into the list, not a layout id. It is checked for being
    // negative before the cast, which would turn such a value into a huge number.
    ASSERT_GE(settings->ActiveMapChallenge, 0);
    ASSERT_LT(size_t(settings->ActiveMapChallenge), settings->MapChallengeSettings.size());
    for (const std::shared_ptr<MapChallengeSettings>& layout : settings->MapChallengeSettings) {
        EXPECT_EQ(layout->Problem(), "");
        for (const glm::vec2& place : layout->NodePositions) {
            // Positions are fractions of the map's size, and the edges themselves, 0 and 1, are
            // not allowed.
            EXPECT_TRUE(place.x > 0 && place.x < 1 && place.y > 0 && place.y < 1) << layout->Id;
        }
    }
}

TEST(MapChallengeLayouts, ALayoutThatCannotBePlayedIsNamedAsSuch) {
    MapChallengeSettings good;
    good.PlayerCount = 1;
    good.NodeCount = 3;
    good.GarageSetup = {schema::MetaGame::Tier1};
    good.BlueStartingNodes = {1};
    good.RedStartingNodes = {3};
    good.NodePositions = {{0.5f, 0.1f}, {0.5f, 0.5f}, {0.5f, 0.9f}};
    good.RoadDistances = {{1, 2, 30}, {2, 3, 30}};
    good.ChestTiers.resize(1);
    good.TimeTiers.resize(1);
    // The base layout has to be accepted, since every case below is this layout with a single
    // change.
    ASSERT_EQ(good.Problem(), "");
    // Each function breaks one rule, and a failure prints its index in this list, counted from 0.
    const std::vector<std::function<void(MapChallengeSettings&)>> spoils = {
        [](auto& map) { map.Id = 255; },
        [](auto& map) { map.PlayerCount = 9; },
        [](auto& map) { map.RoadDistances.pop_back(); }, // node 3 cut off
        [](auto& map) { map.RoadDistances[0].Time = 0; },
        [](auto& map) { map.RoadDistances.push_back({2, 1, 10}); },     // a second road between 1 and 2
        [](auto& map) { map.RoadDistances.push_back({3, 4, 10}); },     // off the map
        [](auto& map) { map.GarageSetup = {schema::MetaGame::Tier2}; }, // nothing to race at the start
        [](auto& map) { map.RedStartingNodes = {}; },
        [](auto& map) { map.NodePositions.pop_back(); },
    };
    for (size_t spoil = 0; spoil < spoils.size(); ++spoil) {
        MapChallengeSettings layout = good;
        spoils[spoil](layout);
        EXPECT_NE(layout.Problem(), "") << spoil;
    }
}

} // namespace
