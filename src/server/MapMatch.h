#pragma once

#include "net/wire/ChallengeMessages.h"
#include "server/ServerSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

/// One map challenge match as the server plays it: the places of both teams, where each player is and where they
/// are heading, who holds each node with which run, the packs and the two team garages. Every rule that changes it
/// takes the time, so that the clock is the caller's; the state is kept whole as one stored body (`Encode`).
///
/// Numbering as on the wire: routes name node ids (from 1); movements, packs and races name node indexes (from 0).
/// Players are numbered by place: the first `playerCount` are team blue, the rest team red.
class MapMatch {
public:
    struct Place {
        std::string userId; ///< Empty: not filled yet.
        std::string name;
        std::string plate;
        int64_t lastSeenSeconds = 0; ///< The last join while matching.
    };
    struct Position {
        uint8_t source = 0; ///< Node index; equal to `destination` while standing.
        uint8_t destination = 0;
        int64_t endSeconds = 0;     ///< Arrival at the destination.
        std::vector<uint8_t> ahead; ///< Node ids still to travel to after the destination.
    };
    struct Hold {
        int8_t takenBy = -1;
        float raceTime = 0;
        float recordTime = 0;
        uint16_t car = 0;
        uint8_t carLevel = 0;
        std::string appearance;
        std::vector<uint8_t> replay; ///< The holder's run; attackers keep none.
    };
    struct Pack {
        int8_t type = 0; ///< 0 coming, 1 claimable, 2 upgraded.
        uint8_t position = 0;
        int64_t endSeconds = 0; ///< Coming: claimable from; claimable: upgrades at; upgraded: 0.
    };

    std::string id;
    std::string pool;
    int layoutId = 0;
    int64_t startSeconds = 0; ///< 0 while matching.
    int64_t endSeconds = 0;
    bool frozen = false; ///< Over: at the end time or once one team held every node.
    int64_t nextPackSeconds = 0;
    uint32_t packsPlaced = 0;
    std::vector<Place> places;
    std::vector<uint16_t> cars; ///< Car type of each garage place.
    std::vector<Position> positions;
    std::vector<Hold> nodes, attackers;
    std::vector<uint16_t> garage[2]; ///< Cards collected, per team and garage place.
    std::vector<Pack> packs;

    /// A new match of the layout, matching, with its garage cars chosen.
    static MapMatch Create(const MapLayout& layout, const ServerSettings& settings, std::string id, std::string pool);

    bool Matching() const { return startSeconds == 0; }
    bool Full() const;
    /// The player's number; -1 for a player without a place.
    int PlayerNumber(const std::string& userId) const;
    int TeamOf(int player) const { return player < int(places.size()) / 2 ? 0 : 1; }

    /// Matching: frees the places of players silent for the layout's kick time.
    void KickSilent(const MapLayout& layout, int64_t nowSeconds);
    /// Takes a free place for the player (the emptier team; blue on a tie) and starts the clock once every place is
    /// filled. False when the match has no free place.
    bool Seat(const MapLayout& layout, const std::string& userId, const std::string& name, const std::string& plate,
              int64_t nowSeconds, bool debugClient);

    /// Brings the match up to the time: legs driven, packs placed and upgraded, the freeze at the end.
    void Advance(const MapLayout& layout, int64_t nowSeconds);
    /// The player sets off along the route (node ids). False (and nothing changes) for a route the player cannot
    /// take: not from where they are, along a road that does not exist or that the team may not use.
    bool MoveTo(const MapLayout& layout, int player, const std::vector<uint8_t>& route, int64_t nowSeconds);
    /// A run on the node the player stands on: a neutral node is taken, a held one by a lower time only; a slower
    /// run is kept as the node's attack. False when the player does not stand there, the run's slot is another
    /// player's number or the run is no race.
    bool Race(int player, const wire::MapReplay& run);
    /// The player claims the pack on the node they stand on, which their team holds: its cards join the team
    /// garage. False when there is no claimable pack there.
    bool OpenChest(const MapLayout& layout, int player, uint8_t node);

    /// The state as the player sees it: garage of their team, the run of the node they are heading for.
    wire::MapState StateFor(int player, uint8_t result) const;
    wire::MapInfo InfoFor() const;

    std::vector<uint8_t> Encode() const;
    /// None for a body that does not read.
    static std::optional<MapMatch> Decode(const std::vector<uint8_t>& body);

private:
    bool TeamHolds(int team, int node) const;
    bool UsableBy(int team, int source, int destination) const;
    void FreezeIfWon();
};

} // namespace server
