#pragma once

#include "model/MetaGame.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

/// One map challenge layout of the settings asset (`GameSettings::MapChallengeSettings`): its nodes and roads, the
/// team start nodes, the pack timings and tiers, the garage and the rewards. The servers read the same record; the
/// fields marked "server" are read only there.
class MapChallengeSettings {
public:
    /// A road; it joins its two nodes both ways. Its index in `RoadDistances` is its road id.
    class RoadDistance {
    public:
        int32_t SourceID = 0;      ///< Node id.
        int32_t DestinationID = 0; ///< Node id.
        int32_t Time = 0;          ///< Seconds of travel, above 0.
    };
    /// Cards of each rarity a claimed pack holds (server); by the pack's tier.
    class ChestTier {
    public:
        int32_t LegendaryCount = 0, EpicCount = 0, RareCount = 0, CommonCount = 0;
    };
    /// Cards of each rarity, as (min, max) both included, added per garage place (server); by the pack's tier.
    class TimeTier {
    public:
        glm::ivec2 LegendaryRange{0}, EpicRange{0}, RareRange{0}, CommonRange{0};
    };

    int32_t Tutorial2Node = 1; ///< Node id where the join view shows a sample pack.
    int32_t Tutorial3Node = 1; ///< Node id the join view shows as held.
    schema::MetaGame::League UnlocksAt = schema::MetaGame::League1; ///< The offer opens from this league on.
    int32_t Id = 0;                                    ///< The layout's id; it travels as one byte, 255 excluded.
    int32_t PlayerCount = 1;                           ///< Players per team, 1 to 8.
    int32_t NodeCount = 0;                             ///< Node ids run 1..NodeCount, at most 254.
    std::vector<schema::MetaGame::Rarity> GarageSetup; ///< One rarity per garage place; the client uses the length.
    int32_t MatchingKickTime = 60;  ///< Server: seconds of silence after which a matching player loses the place.
    int32_t DurationSeconds = 1800; ///< Length of a challenge; the full scale of the time bar.
    int32_t FirstChestTime = 60;    ///< Server: seconds from the start to the first pack.
    int32_t NextChestTime = 180;    ///< Server: seconds between packs.
    int32_t ChestAppearTime = 30;   ///< Seconds a coming pack counts down on its node.
    int32_t ChestUpgradeTime = 240; ///< Server: seconds after which a claimable pack upgrades.
    int32_t DrawSCReward = 0;       ///< Coins paid for a draw.
    schema::MetaGame::EChest WinReward = schema::MetaGame::EChest(0); ///< Chest given for a win.
    std::vector<int32_t> RedStartingNodes;                            ///< Server: node ids, one per red player.
    std::vector<int32_t> BlueStartingNodes;                           ///< Server: node ids, one per blue player.
    float HeartBeatTime = 5;                 ///< Seconds between repeated join and state requests.
    glm::vec2 TrackLengthRange{800, 2000};   ///< Metres: shortest and longest race section on the map.
    glm::ivec2 LapRange{2, 3};               ///< Laps on loop tracks, both ends included.
    std::vector<RoadDistance> RoadDistances; ///< The roads, by road id.
    std::vector<ChestTier> ChestTiers;       ///< Server: a pack's cards, by tier (0 a new pack, 1 an upgraded one).
    std::vector<TimeTier> TimeTiers;         ///< Server: extra cards by tier, drawn per garage place.
    /// Where each node sits on the portrait board, by node id - 1: fractions of the board rectangle, x from the
    /// left edge, y from the bottom edge (the canvas's anchor units).
    std::vector<glm::vec2> NodePositions;

    /// The first layout of the settings with this id; null when there is none.
    static const MapChallengeSettings* Get(int32_t id);
    /// The `Time` of the first road joining the two nodes, either way; 0 when none does.
    int32_t GetRoadDistance(int32_t sourceID, int32_t destinationID) const;
    /// What is wrong with the layout as a map both ends can play; empty when nothing is. The settings loader and
    /// the server refuse a layout that answers anything.
    std::string Problem() const;
};
