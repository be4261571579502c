/*
 * Derives what a map challenge shows and allows from the last info and state stored in the entry,
 * and checks map layouts and incoming states for consistency. Most queries pass through the same
 * gates: the layout found by `Id`, then `ConnectedInfo`, then `ReadyState`, and each answers null,
 * -1 or false when its gate is closed. Node ownership is not stored as a side but worked out from
 * player numbers, so it rests on `MyID` and `SideOf`. The route search builds on ownership too,
 * since a team may use only roads that touch a node it holds. `UpdateCarInfos` has to run after a
 * new state before garage totals are read.
 */
#include "model/MapChallenge.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Hash.h"
#include "engine/reflect/Reflect.h"
#include "model/MapChallengeSettings.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"

#include <algorithm>
#include <cstdlib>
#include <set>

using MapChallengeRoadDistance = MapChallengeSettings::RoadDistance;
using MapChallengeChestTier = MapChallengeSettings::ChestTier;
using MapChallengeTimeTier = MapChallengeSettings::TimeTier;
using MapChallengeInfo = MapChallenge::Info;
using MapChallengeState = MapChallenge::State;
using MapChallengeMovement = MapChallenge::Movement;
using MapChallengeNode = MapChallenge::Node;
using MapChallengeChestInfo = MapChallenge::ChestInfo;
using MapChallengeCarInfo = MapChallenge::CarInfo;

RECORD(MapChallengeRoadDistance, FIELDS(SourceID, DestinationID, Time));
RECORD(MapChallengeChestTier, FIELDS(LegendaryCount, EpicCount, RareCount, CommonCount));
RECORD(MapChallengeTimeTier, FIELDS(LegendaryRange, EpicRange, RareRange, CommonRange));
RECORD(MapChallengeSettings,
       FIELDS(Tutorial2Node, Tutorial3Node, UnlocksAt, Id, PlayerCount, NodeCount, GarageSetup, MatchingKickTime,
              DurationSeconds, FirstChestTime, NextChestTime, ChestAppearTime, ChestUpgradeTime, DrawSCReward,
              WinReward, RedStartingNodes, BlueStartingNodes, HeartBeatTime, TrackLengthRange, LapRange, RoadDistances,
              ChestTiers, TimeTiers, NodePositions));
RECORD(MapChallengeInfo, FIELDS(Type, ID, EndTime, Players, CarTypes));
RECORD(MapChallengeMovement, FIELDS(Source, Destination, EndTime));
RECORD(MapChallengeNode, FIELDS(TakenBy, Car, CarLevel, uad, RaceTime, RecordTime));
RECORD(MapChallengeChestInfo, FIELDS(type, position, EndTime));
RECORD(MapChallengeState, FIELDS(PlayerPositions, Nodes, NodesAttackers, Garage, ChestInfos));
// The team total is recounted from the state on every refresh, so only the claimed count is kept.
RECORD(MapChallengeCarInfo, FIELDS(Car, ClaimedCount));
RECORD(MapChallenge, FIELDS(error, info, state, started, MyRoute, Id, MyRace, UpdatedAfterEnd, SawResult, carInfo));

// ---- Settings ----

const MapChallengeSettings* MapChallengeSettings::Get(int32_t id) {
    // Null entries are skipped, and the first layout with the id wins.
    for (const std::shared_ptr<MapChallengeSettings>& layout : Game::settings().MapChallengeSettings)
        if (layout && layout->Id == id) return layout.get();
    return nullptr;
}

// Roads have no direction, so a road stored as 3 to 7 also answers for 7 to 3. The answer 0 means
// that no road joins the nodes; `StateProblem` relies on this, and `Problem` rejects a road whose
// own time is 0 or less.
int32_t MapChallengeSettings::GetRoadDistance(int32_t sourceID, int32_t destinationID) const {
    for (const RoadDistance& road : RoadDistances) {
        if ((road.SourceID == sourceID && road.DestinationID == destinationID) ||
            (road.SourceID == destinationID && road.DestinationID == sourceID))
            return road.Time;
    }
    return 0;
}

// Returns the first fault found, so the order matters: `NodeCount` is proven to be in range before
// it sizes the tables below, and road ends are proven to be on the map before they index them.
std::string MapChallengeSettings::Problem() const {
    const std::string name = "map layout " + std::to_string(Id) + ": ";
    // `Info::Type` carries either a layout id or `FailedType`, so a layout using that value could
    // not be told from a failed join.
    if (Id < 0 || Id >= MapChallenge::Info::FailedType) return name + "the id must fit a byte below 255";
    if (PlayerCount < 1 || PlayerCount > 8) return name + "a team holds 1 to 8 players";
    if (NodeCount < 1 || NodeCount > 254) return name + "a map holds 1 to 254 nodes";
    const auto onMap = [&](int32_t node) { return node >= 1 && node <= NodeCount; };
    if (NodePositions.size() != size_t(NodeCount)) return name + "every node needs a place on the board";
    if (GarageSetup.empty() || std::ranges::find(GarageSetup, schema::MetaGame::Tier1) == GarageSetup.end())
        return name + "the garage needs a place of the first rarity";
    if (int32_t(RedStartingNodes.size()) != PlayerCount || int32_t(BlueStartingNodes.size()) != PlayerCount)
        return name + "each team needs one start node per player";
    for (const std::vector<int32_t>* starts : {&RedStartingNodes, &BlueStartingNodes})
        if (!std::ranges::all_of(*starts, onMap)) return name + "a start node is off the map";
    if (!onMap(Tutorial2Node) || !onMap(Tutorial3Node)) return name + "a tutorial node is off the map";
    if (HeartBeatTime <= 0 || DurationSeconds <= 0 || ChestAppearTime < 0 || NextChestTime <= 0)
        return name + "its times must be above 0";
    // The two lists must have equal length, one entry of each per step.
    if (ChestTiers.empty() || TimeTiers.size() != ChestTiers.size())
        return name + "packs need a card tier and a time tier per upgrade step";
    // Holds each road with its lower node id first, so that 3 to 7 and 7 to 3 count as the same
    // road.
    std::set<std::pair<int32_t, int32_t>> joined;
    // Indexed by node id, which starts at 1; entry 0 stays unused.
    std::vector<std::vector<int32_t>> neighbours(size_t(NodeCount) + 1);
    for (const RoadDistance& road : RoadDistances) {
        if (!onMap(road.SourceID) || !onMap(road.DestinationID) || road.SourceID == road.DestinationID)
            return name + "a road must join two different nodes of the map";
        if (road.Time <= 0) return name + "a road's travel time must be above 0";
        const auto ends = std::minmax(road.SourceID, road.DestinationID);
        if (!joined.insert(ends).second) return name + "two roads join the same nodes";
        neighbours[size_t(road.SourceID)].push_back(road.DestinationID);
        neighbours[size_t(road.DestinationID)].push_back(road.SourceID);
    }
    // Flood fill from node 1. As roads run both ways, reaching every node from one of them proves
    // that every node can reach every other.
    std::vector<bool> reached(size_t(NodeCount) + 1, false);
    std::vector<int32_t> open{1};
    reached[1] = true;
    while (!open.empty()) {
        const int32_t node = open.back();
        open.pop_back();
        for (int32_t next : neighbours[size_t(node)])
            if (!reached[size_t(next)]) reached[size_t(next)] = true, open.push_back(next);
    }
    // The count starts behind the unused entry 0, so a connected map yields exactly `NodeCount`.
    if (std::count(reached.begin() + 1, reached.end(), true) != NodeCount)
        return name + "every node must be reachable by road";
    return {};
}

// ---- Layout ----

const MapChallengeSettings* MapChallenge::settings() {
    // Looks only at the first entry of the profile, whereas `layout` answers for this object's own
    // `Id`.
    const GamePlayer* player = Game::gamePlayer.get();
    if (!player || player->CurrentMapChallenges.empty() || !player->CurrentMapChallenges.front()) return nullptr;
    return Settings::Get(player->CurrentMapChallenges.front()->Id);
}

const MapChallengeSettings* MapChallenge::layout() const {
    return Settings::Get(Id);
}

// ---- Players and connection ----

int32_t MapChallenge::MyID() const {
    if (!info || !Game::gamePlayer) return -1;
    const std::string& own = Game::gamePlayer->CloudKitID;
    // A place not yet filled has an empty user id, so an empty own id would match it and pass for
    // the player's entry.
    if (own.empty()) return -1;
    for (size_t i = 0; i < info->Players.size(); ++i)
        if (info->Players[i].userid == own) return int32_t(i);
    return -1;
}

int32_t MapChallenge::SideOf(int32_t player) const {
    const MapChallengeSettings* map = layout();
    // With 4 players per team, numbers 0 to 3 give side 0, 4 to 7 give side 1, and 8 gives -1.
    if (!map || player < 0 || player >= 2 * map->PlayerCount) return -1;
    return player < map->PlayerCount ? 0 : 1;
}

int32_t MapChallenge::MySide() const {
    if (!info || info->Players.empty()) return -1;
    return SideOf(MyID());
}

const MapChallenge::Info* MapChallenge::ConnectedInfo() const {
    const MapChallengeSettings* map = layout();
    // Tests the number of places first, because a list that is still short could otherwise pass
    // the check for filled places, and an empty one surely would.
    if (!info || !map || info->Players.size() < 2 * size_t(map->PlayerCount)) return nullptr;
    const bool filled =
        std::ranges::all_of(info->Players, [](const NameAndPlate& player) { return !player.userid.empty(); });
    return filled ? &*info : nullptr;
}

const MapChallenge::State* MapChallenge::ReadyState() const {
    const MapChallengeSettings* map = layout();
    // One position per player is required exactly, so a player number can serve as an index into
    // the positions.
    if (!map || !IsConnected() || !state || state->PlayerPositions.size() != 2 * size_t(map->PlayerCount))
        return nullptr;
    return &*state;
}

const MapChallenge::Movement* MapChallenge::MyPosition() const {
    const State* ready = ReadyState();
    const int32_t own = MyID();
    if (!ready || own < 0 || size_t(own) >= ready->PlayerPositions.size()) return nullptr;
    return &ready->PlayerPositions[size_t(own)];
}

// ---- Nodes and outcome ----

bool MapChallenge::Node::IsOurs(const MapChallenge& challenge) const {
    // The own side is tested against -1 because two unknown sides would otherwise compare as
    // equal.
    if (TakenBy < 0) return false;
    const int32_t side = challenge.MySide();
    return side >= 0 && challenge.SideOf(TakenBy) == side;
}

bool MapChallenge::Node::IsOpponents(const MapChallenge& challenge) const {
    if (TakenBy < 0) return false;
    // Without an own entry `MySide` is -1, so a node held by a valid player number counts as the
    // opponents'.
    return challenge.SideOf(TakenBy) != challenge.MySide();
}

const MapChallenge::Node* MapChallenge::State::GetNode(int32_t ID) const {
    // Ids run from 1 and the list from 0: id 1 is entry 0, and an id equal to the list's size is
    // the last one.
    return ID >= 1 && size_t(ID) <= Nodes.size() ? &Nodes[size_t(ID - 1)] : nullptr;
}

const MapChallenge::Node* MapChallenge::State::GetNodeAttackers(int32_t ID) const {
    return ID >= 1 && size_t(ID) <= NodesAttackers.size() ? &NodesAttackers[size_t(ID - 1)] : nullptr;
}

const MapChallenge::Node* MapChallenge::GetNodeByID(int32_t ID) const {
    const State* ready = ReadyState();
    return ready ? ready->GetNode(ID) : nullptr;
}

bool MapChallenge::IsFinished() const {
    // An error ends the match even without info. Past this line an unconnected match is never
    // finished, and a match past its end time is finished whatever the state says.
    if (error) return true;
    const Info* connected = ConnectedInfo();
    if (!connected) return false;
    if (LHelp::GetTimeLeft(connected->EndTime, 0) <= 0) return true;
    // `all_of` is true for an empty list, so a state without nodes would otherwise read as a
    // complete win.
    if (!state || state->Nodes.empty()) return false;
    const bool allOurs = std::ranges::all_of(state->Nodes, [&](const Node& node) { return node.IsOurs(*this); });
    const bool allTheirs = std::ranges::all_of(state->Nodes, [&](const Node& node) { return node.IsOpponents(*this); });
    return allOurs || allTheirs;
}

int32_t MapChallenge::Result() const {
    if (!state) return 0;
    int32_t result = 0;
    // Neutral nodes count for neither team: 5 own, 3 opposing and 2 neutral nodes give 2.
    for (const Node& node : state->Nodes) {
        if (node.IsOurs(*this))
            ++result;
        else if (node.IsOpponents(*this))
            --result;
    }
    return result;
}

// Node 3 of a match with the id "ab" gives "ab_3". Changing this format changes the zone of every
// node, as the zone is hashed from this text.
std::string MapChallenge::NodeSeedText(int32_t NodeID) const {
    return (info ? info->ID : std::string()) + "_" + std::to_string(NodeID);
}

schema::MetaGame::Zone MapChallenge::GetNodeZone(int32_t NodeID) const {
    // Taken in 64 bits: the absolute value of the lowest 32-bit hash does not fit 32 bits.
    const int64_t hash = std::llabs(int64_t(engine::StringHash(NodeSeedText(NodeID))));
    // The number of loaded zone sprites sets the range; 8 stands in when none are loaded, which
    // also keeps the divisor above 0.
    const int64_t zones = Game::zoneArt && !Game::zoneArt->Set.empty() ? int64_t(Game::zoneArt->Set.size()) : 8;
    // The hash is already non-negative, so the remainder is a valid zone number: 21 with 8 zones
    // gives zone 5.
    return schema::MetaGame::Zone(hash % zones);
}

const MapChallenge::ChestInfo* MapChallenge::GetChestInfoForID(int32_t ID) const {
    if (!state) return nullptr;
    for (const ChestInfo& chest : state->ChestInfos)
        if (chest.positionID() == ID) return &chest;
    return nullptr;
}

// ---- Own movement ----

bool MapChallenge::IsRaceable(int32_t NodeID) const {
    const Movement* own = MyPosition();
    // The player has to stand on the node; being on the road towards it is not enough.
    return own && own->Standing() && own->SourceID() == NodeID;
}

bool MapChallenge::IsTravelingTo(int32_t NodeID) const {
    const Movement* own = MyPosition();
    // The last node of the route is the target, not the next stop: on route 2, 5, 9 the player
    // travels to 9, even while driving from 2 to 5.
    return own && !own->Standing() && !MyRoute.empty() && MyRoute.back() == NodeID;
}

bool MapChallenge::IsNewTarget(int32_t NodeID) const {
    // A route of one node is a travel the servers have not confirmed yet: nothing is a new target until they do.
    if (!MyRoute.empty() && (MyRoute.back() == NodeID || MyRoute.size() == 1)) return false;
    return !IsRaceable(NodeID);
}

std::vector<int32_t> MapChallenge::AvailableRoads() const {
    std::vector<int32_t> roads;
    const MapChallengeSettings* map = layout();
    if (!map || !state) return roads;
    // A road's id is its index in the layout's list, and `Search` uses it to look the road up
    // again.
    for (size_t id = 0; id < map->RoadDistances.size(); ++id) {
        const MapChallengeRoadDistance& road = map->RoadDistances[id];
        const Node* source = state->GetNode(road.SourceID);
        const Node* destination = state->GetNode(road.DestinationID);
        // One held end is enough. A route may therefore enter a neutral or opposing node, but can
        // leave it only by a road to an own node.
        if ((source && source->IsOurs(*this)) || (destination && destination->IsOurs(*this)))
            roads.push_back(int32_t(id));
    }
    return roads;
}

// Grows all routes by one road per pass and stops at the first pass that reaches the destination,
// so fewer roads beat less time. With a direct road of 90 seconds from 1 to 4 and a detour through
// 2 of 30 + 30, the answer is 90 by route 1, 4. Time decides only between routes with equally many
// roads. The node the player stands on is never found as a destination, since it is already part
// of the route.
std::optional<MapChallenge::Found> MapChallenge::Search(const Movement& current, int32_t destinationID) const {
    const MapChallengeSettings* map = layout();
    if (!map || destinationID < 1 || destinationID > map->NodeCount) return std::nullopt;
    const int32_t S = current.SourceID();
    const int32_t D = current.DestinationID();
    struct Entry {
        int32_t node;
        float cost;
        std::vector<int32_t> route;
    };
    std::vector<Entry> entries;
    if (current.Standing()) {
        entries.push_back({S, 0.0f, {S}});
    } else {
        const float left = float(LHelp::GetTimeLeft(current.EndTime, 0));
        // Turning back takes as long as the drive so far: on a road of 60 seconds with 20 left, 40
        // are driven, so the source is 40 away and the destination 20.
        const float driven = float(map->GetRoadDistance(S, D)) - left;
        // Going on or turning back on the road under way needs no usable road.
        if (destinationID == S) return Found{driven, {D, S}};
        if (destinationID == D) return Found{left, {S, D}};
        // On the road the search starts from both ends at once. Each route begins with the end
        // being left behind, which marks it as visited and keeps the route from doubling back over
        // the same road.
        entries.push_back({S, driven, {D, S}});
        entries.push_back({D, left, {S, D}});
    }
    const std::vector<int32_t> usable = AvailableRoads();
    // Ends for every map, because a route never visits a node twice and so cannot outgrow the
    // number of nodes.
    while (true) {
        std::vector<Entry> layer;
        for (const Entry& entry : entries) {
            const auto visited = [&](int32_t node) {
                return std::ranges::find(entry.route, node) != entry.route.end();
            };
            for (int32_t id : usable) {
                const MapChallengeRoadDistance& road = map->RoadDistances[size_t(id)];
                int32_t next = -1;
                if (road.SourceID == entry.node && !visited(road.DestinationID))
                    next = road.DestinationID;
                else if (road.DestinationID == entry.node && !visited(road.SourceID))
                    next = road.SourceID;
                if (next < 0) continue;
                // Copies the route so far, as several roads may branch off from the same entry.
                Entry grown{next, entry.cost + float(road.Time), entry.route};
                grown.route.push_back(next);
                layer.push_back(std::move(grown));
            }
        }
        if (layer.empty()) return std::nullopt;
        const Entry* best = nullptr;
        double bestCost = 2147483648.0;
        for (const Entry& entry : layer) {
            // The strict comparison keeps the first of several routes with equal cost.
            if (entry.node == destinationID && entry.cost < bestCost) best = &entry, bestCost = entry.cost;
        }
        // Has to return before the layer is moved away, because `best` points into it.
        if (best) return Found{best->cost, best->route};
        entries = std::move(layer);
    }
}

float MapChallenge::GetRoadDistance(const Movement& current, int32_t destinationID) const {
    const std::optional<Found> found = Search(current, destinationID);
    // A cost of 0 or more is a real travel time, so -1 is free to mean unreachable.
    return found ? found->cost : -1.0f;
}

std::optional<std::vector<int32_t>> MapChallenge::ShortestPath(const Movement& current, int32_t destinationID) const {
    std::optional<Found> found = Search(current, destinationID);
    if (!found) return std::nullopt;
    return std::move(found->route);
}

// ---- Garage ----

void MapChallenge::UpdateCarInfos() {
    const MapChallengeSettings* map = layout();
    if (!info || !map) {
        // Without info or layout the whole list goes, claimed counts included.
        carInfo.clear();
        return;
    }
    const auto carAt = [&](size_t place) {
        return place < info->CarTypes.size() ? info->CarTypes[place] : schema::MetaGame::ECard(0);
    };
    // A list of another length, such as an empty one on first use, is rebuilt with claimed counts
    // of 0. When the length fits, the entries stay and keep their counts.
    if (carInfo.size() != map->GarageSetup.size()) {
        carInfo.assign(map->GarageSetup.size(), CarInfo{});
        for (size_t place = 0; place < carInfo.size(); ++place)
            carInfo[place].Car = carAt(place);
    }
    const State* ready = ReadyState();
    // Until a state is ready, the totals keep their previous values.
    if (!ready) return;
    // A garage list of another length cannot be matched to the places, so every total becomes 0.
    const bool counted = ready->Garage.size() == carInfo.size();
    for (size_t place = 0; place < carInfo.size(); ++place) {
        carInfo[place].Car = carAt(place);
        carInfo[place].TotalCount = counted ? int32_t(ready->Garage[place]) : 0;
    }
}

std::array<int32_t, 3> MapChallenge::CarInfo::GetNumbers(bool total) const {
    // Spends the cards level by level; what remains is the progress. For a first-rarity car with
    // the table 1, 2, 4, three cards pay 2 for level 2 and leave 1, giving (2, 1, 4). Six cards
    // pay 2 and 4, reach the end of the table and give (3, 4, 4).
    int64_t n = total ? TotalCount : ClaimedCount;
    if (!Game::metaGame) return {0, int32_t(n), 0};
    const schema::MetaGame& table = *Game::metaGame;
    const schema::MetaGame::Cards::Card& card = table._Cards->GetCardSafe(Car);
    if (card.Rarity != schema::MetaGame::Tier1) {
        // A locked car shows its progress towards the unlock. Once unlocked, that cost is taken
        // off, so with an unlock count of 10, 13 cards continue as 3.
        if (n < card.UnlockCount) return {0, int32_t(n), int32_t(card.UnlockCount)};
        n -= card.UnlockCount;
    }
    const std::vector<int64_t>& counts = table.GetUpgrading(card.Rarity)._Count;
    // Starts at 1, so the table's first entry is never charged; `counts[level]` is the price of
    // going from `level` to the next.
    size_t level = 1;
    while (level < counts.size() && n >= counts[level]) {
        n -= counts[level];
        ++level;
    }
    if (level >= counts.size()) {
        // Every level of the table is bought: the top level, shown full.
        const int32_t last = counts.empty() ? 0 : int32_t(counts.back());
        return {int32_t(level), last, last};
    }
    return {int32_t(level), int32_t(n), int32_t(counts[level])};
}

// ---- Checks of what the servers send ----

std::string MapChallenge::StateProblem(const State& candidate) const {
    // The list sizes are checked before the contents, so an accepted state has one entry for each
    // player, node and garage place of the layout. Returns the first problem found.
    const MapChallengeSettings* map = layout();
    if (!map) return "the map's layout is unknown";
    const size_t players = 2 * size_t(map->PlayerCount);
    const size_t nodes = size_t(map->NodeCount);
    if (candidate.PlayerPositions.size() != players) return "the state lists the wrong number of players";
    if (candidate.Nodes.size() != nodes || candidate.NodesAttackers.size() != nodes)
        return "the state lists the wrong number of nodes";
    if (candidate.Garage.size() != map->GarageSetup.size()) return "the state lists the wrong number of garage cars";
    for (const Movement& movement : candidate.PlayerPositions) {
        // Movements hold indexes from 0, so an index equal to the node count is already off the
        // map.
        if (movement.Source < 0 || movement.Destination < 0 || size_t(movement.Source) >= nodes ||
            size_t(movement.Destination) >= nodes)
            return "a player stands off the map";
        // `Search` subtracts the time left from this road's time, so a leg without a road would
        // have no meaningful driven part.
        if (!movement.Standing() && map->GetRoadDistance(movement.SourceID(), movement.DestinationID()) <= 0)
            return "a player travels between nodes no road joins";
    }
    // Holders and attackers follow the same rule: -1 for nobody, or a player number of either
    // team.
    for (const std::vector<Node>* list : {&candidate.Nodes, &candidate.NodesAttackers})
        for (const Node& node : *list)
            if (node.TakenBy < -1 || node.TakenBy >= int32_t(players)) return "a node is held by an unknown player";
    for (const ChestInfo& chest : candidate.ChestInfos) {
        // Pack positions are indexes from 0 as well; `positionID` turns them into node ids.
        if (chest.position < 0 || size_t(chest.position) >= nodes) return "a pack lies off the map";
        if (chest.type < ChestInfo::Coming || chest.type > ChestInfo::Upgraded) return "a pack is of an unknown kind";
    }
    return {};
}
