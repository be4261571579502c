#pragma once

#include "model/MetaGame.h"
#include "model/UserAdditionalData.h"
#include "ui/plates/NamePlate.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MapChallengeSettings;

/// The player's copy of one map challenge: what the servers last reported of the match and of the map, the player's
/// own travel and the team garage as this player sees it. Everything the map screen shows and every rule it checks
/// before a request is derived from it. The profile keeps at most one (`GamePlayer::CurrentMapChallenges`).
///
/// Numbering: node ids run from 1 (routes, `MyRace`, the queries' `NodeID`); node indexes from 0 (movements, packs).
/// A player's number is the index in `Info::Players`; numbers below `PlayerCount` are team blue (side 0), the rest
/// team red (side 1).
class MapChallenge {
public:
    using Settings = MapChallengeSettings;

    /// The requests of the map, as numbered on the wire; the game never sends `GetRace`.
    enum class Action : int32_t { Join = 0, Update = 1, MoveTo = 2, OpenChest = 3, Race = 4, GetRace = 5 };
    /// Phases of a match on the servers; the client derives its phase from the entry.
    enum class Status : int32_t { Matching = 0, InProgress = 1, Finished = 2 };

    /// The match as the last join reply described it.
    class Info {
    public:
        static constexpr int32_t FailedType = 255;
        int32_t Type = FailedType;         ///< The layout id the player was matched into; 255: the join failed.
        std::string ID;                    ///< The match's id, unique per match.
        int64_t EndTime = 0;               ///< Date value: the end of the match.
        std::vector<NameAndPlate> Players; ///< 2 x PlayerCount, blue first; an empty user id is a place not filled.
        std::vector<schema::MetaGame::ECard> CarTypes; ///< Car of each garage place.
    };

    /// Where a player is: on node `Source` when both indexes are equal, else on the road towards `Destination`.
    class Movement {
    public:
        int32_t Source = 0;      ///< Node index.
        int32_t Destination = 0; ///< Node index.
        int64_t EndTime = 0;     ///< Date value: arrival at the destination.
        int32_t SourceID() const { return Source + 1; }
        int32_t DestinationID() const { return Destination + 1; }
        bool Standing() const { return Source == Destination; }
    };

    /// The race that holds a node (or, among the attackers, the latest attempt on it).
    class Node {
    public:
        int32_t TakenBy = -1; ///< Player number of the holder; -1 neutral.
        schema::MetaGame::ECard Car = schema::MetaGame::ECard(0);
        int32_t CarLevel = 0;
        std::shared_ptr<UserAdditionalData> uad = std::make_shared<UserAdditionalData>();
        float RaceTime = 0;   ///< Seconds.
        float RecordTime = 0; ///< Length of the holder's recorded run; 0 for attackers.

        bool IsOurs(const MapChallenge& challenge) const;
        bool IsOpponents(const MapChallenge& challenge) const;
    };

    /// A pack on the map.
    class ChestInfo {
    public:
        static constexpr int32_t Coming = 0, Claimable = 1, Upgraded = 2;
        int32_t type = Coming;
        int32_t position = 0; ///< Node index.
        int64_t EndTime = 0;  ///< Date value: claimable from (coming), upgrades at (claimable).
        int32_t positionID() const { return position + 1; }
    };

    /// The map as the last state reply described it.
    class State {
    public:
        std::vector<Movement> PlayerPositions; ///< One per player number.
        std::vector<Node> Nodes;               ///< By node index.
        std::vector<Node> NodesAttackers;      ///< By node index; `TakenBy` -1 when no attack is under way.
        std::vector<uint16_t> Garage;          ///< Cards the own team collected, by garage place.
        std::vector<ChestInfo> ChestInfos;

        /// Entry ID - 1; null for an id off the map.
        const Node* GetNode(int32_t ID) const;
        const Node* GetNodeAttackers(int32_t ID) const;
    };

    /// One garage place as the player sees it.
    class CarInfo {
    public:
        schema::MetaGame::ECard Car = schema::MetaGame::ECard(0);
        int32_t ClaimedCount = 0; ///< Cards the player claimed into the garage; saved.
        int32_t TotalCount = 0;   ///< Cards the team collected; not saved, set by `UpdateCarInfos`.

        /// The garage level the counted cards buy, as (level, progress, needed): from `TotalCount` or from
        /// `ClaimedCount`. A car of a rarity above the first is level 0 until its unlock count is reached. Past the
        /// top of the upgrade table the answer is the top level with progress equal to needed.
        std::array<int32_t, 3> GetNumbers(bool total) const;
    };

    // ---- Saved with the profile, in this order ----
    bool error = false;           ///< The servers refused the join or reported an error; the match is over.
    std::optional<Info> info;     ///< None until the first join reply.
    std::optional<State> state;   ///< None until the first state reply.
    bool started = false;         ///< The player pressed join.
    std::vector<int32_t> MyRoute; ///< Node ids of the own travel: start of the leg under way .. target.
    int32_t Id = 0;               ///< Layout id the entry was made for.
    int32_t MyRace = -1;          ///< Node id of the node the player last started a race on.
    bool UpdatedAfterEnd = false; ///< A state reply arrived after the match had finished.
    bool SawResult = false;       ///< The result animation has played once.
    std::vector<CarInfo> carInfo; ///< The team garage, by garage place.

    /// The layout of the profile's first map challenge; null without one or for an id the settings lack.
    static const MapChallengeSettings* settings();
    /// The layout this entry was made for; null for an id the settings lack.
    const MapChallengeSettings* layout() const;

    // ---- Players and connection ----
    /// Index of the player's own entry in `Info::Players`; -1 without info or entry.
    int32_t MyID() const;
    /// 0 blue, 1 red, -1 without an own entry.
    int32_t MySide() const;
    /// The side of a player number under this entry's layout; -1 for a number off the list.
    int32_t SideOf(int32_t player) const;
    /// Every place of the match is filled.
    bool IsConnected() const { return ConnectedInfo() != nullptr; }
    /// Connected and a state with every player's position.
    bool IsReady() const { return ReadyState() != nullptr; }
    /// The info once every place of the match is filled; null before.
    const Info* ConnectedInfo() const;
    /// The state once connected and listing every player's position; null before.
    const State* ReadyState() const;
    /// The player's own movement when ready and listed; null otherwise.
    const Movement* MyPosition() const;

    // ---- Nodes and outcome ----
    const Node* GetNodeByID(int32_t ID) const;
    /// Over (an error, past the end time, or one team holds every node).
    bool IsFinished() const;
    /// Nodes held by the own team minus nodes held by the other: above 0 a win, 0 a draw, below 0 a loss.
    int32_t Result() const;
    /// The zone of the track raced on a node; the same on every device.
    schema::MetaGame::Zone GetNodeZone(int32_t NodeID) const;
    /// The text both the node's zone and its track seed are hashed from.
    std::string NodeSeedText(int32_t NodeID) const;
    const ChestInfo* GetChestInfoForID(int32_t ID) const;

    // ---- Own movement ----
    bool IsRaceable(int32_t NodeID) const;
    bool IsTravelingTo(int32_t NodeID) const;
    /// A press on the node would start a new travel.
    bool IsNewTarget(int32_t NodeID) const;
    /// Ids of the roads the own team may use (one end held by the team), ascending.
    std::vector<int32_t> AvailableRoads() const;
    /// Seconds from the movement to the node by the cheapest of the routes with the fewest roads; -1 when the node
    /// cannot be reached.
    float GetRoadDistance(const Movement& current, int32_t destinationID) const;
    /// Node ids of that route; none when the node cannot be reached.
    std::optional<std::vector<int32_t>> ShortestPath(const Movement& current, int32_t destinationID) const;

    // ---- Garage ----
    /// Brings `carInfo` in line with the info and the state; claimed counts are kept.
    void UpdateCarInfos();

    /// What is wrong with a state for this entry's match (counts, indexes, players, roads); empty when it can be
    /// stored. The exchange stores no state that answers anything.
    std::string StateProblem(const State& candidate) const;

private:
    struct Found {
        float cost = -1;
        std::vector<int32_t> route;
    };
    std::optional<Found> Search(const Movement& current, int32_t destinationID) const;
};
