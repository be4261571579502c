#pragma once

#include "net/wire/BinaryStream.h"
#include "net/wire/MessageType.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Layouts of the challenge, daily challenge, season and map challenge messages (see `ServerMessages.h`).
namespace wire {

/// Cars travel as u16; from this value on a field means no car.
inline constexpr uint16_t NoCar = 32000;

/// Joining a challenge of a kind (or the one named by id) with the cars the player owns. Signed.
struct ChallengeJoin {
    bool operator==(const ChallengeJoin&) const = default;
    static constexpr Type MessageType = Type::ChallengeJoin;
    static constexpr bool HasPlatform = true;
    std::string version;
    std::string challengeName; ///< The kind: the name of its challenge settings.
    std::string userId;
    std::string name;
    std::string plate;
    std::vector<uint16_t> cars; ///< In the order of the profile's cards.
    std::string challengeId;    ///< Empty for any challenge of the kind.

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.version);
        io.Short(self.challengeName);
        io.Short(self.userId);
        io.Unicode(self.name);
        io.Short(self.plate);
        io.Shorts(self.cars);
        io.Short(self.challengeId);
    }
};

/// One challenge record in both directions: a duel entry's push, update or claim, the player's daily result or
/// join (signed), and every record the servers send back.
struct ChallengeRace {
    bool operator==(const ChallengeRace&) const = default;
    static constexpr Type MessageType = Type::ChallengeRace;
    static constexpr bool HasPlatform = true;
    /// Status values: pushing a duel result, asking for a duel's update, claiming its reward, the daily challenge.
    static constexpr uint8_t PushStatus = 0;
    static constexpr uint8_t UpdateStatus = 1;
    static constexpr uint8_t ClaimStatus = 2;
    static constexpr uint8_t DailyStatus = 32;
    std::string challengeId;
    std::string userId;
    std::string challengeType;
    uint8_t status = 0;
    int64_t timestamp = 0; ///< Sent as decimal text.
    uint8_t slot = 0;
    int8_t side = 0;
    std::string name;
    std::string plate;
    uint16_t car = 0; ///< `NoCar` and above: none.
    std::string appearance;
    float raceTime = 0;
    float replayTime = 0;
    std::vector<uint8_t> replay;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.challengeId);
        io.Short(self.userId);
        io.Short(self.challengeType);
        io.U8(self.status);
        io.Decimal(self.timestamp);
        io.U8(self.slot);
        io.I8(self.side);
        io.Unicode(self.name);
        io.Short(self.plate);
        io.U16(self.car);
        io.Short(self.appearance);
        io.F32(self.raceTime);
        io.F32(self.replayTime);
        io.Bytes(self.replay);
    }
};

/// The daily challenge board, asked part by part. Signed.
struct GetDailyChallenge {
    bool operator==(const GetDailyChallenge&) const = default;
    static constexpr Type MessageType = Type::GetDailyChallenge;
    static constexpr bool HasPlatform = true;
    std::string userId;
    std::string dailyName;
    std::string version;
    std::vector<uint16_t> missingParts; ///< Empty: the whole board.

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.userId);
        io.Short(self.dailyName);
        io.Short(self.version);
        io.Shorts(self.missingParts);
    }
};

/// One numbered part of the daily board: a whole `ChallengeRace` datagram, header included.
struct MultiResponseWrapper {
    bool operator==(const MultiResponseWrapper&) const = default;
    static constexpr Type MessageType = Type::MultiResponseWrapper;
    static constexpr bool HasPlatform = false;
    uint16_t partId = 0;
    uint16_t partCount = 0;
    std::vector<uint8_t> content;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U16(self.partId);
        io.U16(self.partCount);
        io.Bytes(self.content);
    }
};

/// The season report (signed) and the servers' answer with the running season. The request's end is the season's
/// end as the game's date value; the answer's end is whole seconds since 1970 (UTC).
struct SeasonInfo {
    bool operator==(const SeasonInfo&) const = default;
    static constexpr Type MessageType = Type::SeasonInfo;
    static constexpr bool HasPlatform = true;
    std::string userId; ///< Not read from the answer.
    uint32_t seasonId = 0;
    int64_t endTime = 0;
    int32_t trophies = 0; ///< Not read from the answer.

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.userId);
        io.U32(self.seasonId);
        io.Decimal(self.endTime);
        io.I32(self.trophies);
    }
};

/// One action on the map challenge. Signed. `Join` is answered by `MapInfo`, every other action by `MapState`.
struct MapAction {
    bool operator==(const MapAction&) const = default;
    static constexpr Type MessageType = Type::MapAction;
    static constexpr bool HasPlatform = true;
    enum Action : uint8_t { Join = 0, Update = 1, MoveTo = 2, OpenChest = 3, Race = 4, GetRace = 5 };
    std::string version;
    uint8_t action = Join;
    std::string mapId;
    std::vector<uint8_t> parameter; ///< The action's block; for `Race`, a `MapReplay`.
    std::string userId;
    std::string name;
    std::string plate;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.version);
        io.U8(self.action);
        io.Short(self.mapId);
        io.Bytes(self.parameter);
        io.Short(self.userId);
        io.Unicode(self.name);
        io.Short(self.plate);
    }
};

/// The run a map race action carries, as a block without header.
struct MapReplay {
    bool operator==(const MapReplay&) const = default;
    uint8_t slot = 0;
    uint8_t race = 0; ///< The low byte of the race number.
    uint16_t car = 0;
    uint8_t carLevel = 0;
    std::string appearance;
    float time = 0;
    float recordTime = 0;
    std::vector<uint8_t> replay;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.slot);
        io.U8(self.race);
        io.U16(self.car);
        io.U8(self.carLevel);
        io.Short(self.appearance);
        io.F32(self.time);
        io.F32(self.recordTime);
        io.Bytes(self.replay);
    }
};

/// How many entries a map challenge's lists hold: its settings say, the datagram does not.
struct MapShape {
    bool operator==(const MapShape&) const = default;
    uint32_t playerCount = 0;
    uint32_t nodeCount = 0;
    uint32_t garageCount = 0;
};

struct MapMovement {
    bool operator==(const MapMovement&) const = default;
    uint8_t source = 0;
    uint8_t destination = 0;
    int64_t endSeconds = 0;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.source);
        io.U8(self.destination);
        io.Decimal(self.endSeconds);
    }
};

struct MapNode {
    bool operator==(const MapNode&) const = default;
    int8_t takenBy = 0;
    float raceTime = 0;
    float recordTime = 0; ///< Not sent for attackers.
    uint16_t car = 0;
    uint8_t carLevel = 0;
    std::string appearance;
};

struct MapChest {
    bool operator==(const MapChest&) const = default;
    int8_t type = 0;
    uint8_t position = 0;
    int64_t endSeconds = 0;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.I8(self.type);
        io.U8(self.position);
        io.Decimal(self.endSeconds);
    }
};

/// The state of the map challenge after an action. With `error` set nothing follows.
struct MapState {
    bool operator==(const MapState&) const = default;
    static constexpr Type MessageType = Type::MapState;
    static constexpr bool HasPlatform = false;
    MapShape shape; ///< Not sent: the reader sets it from the map's settings before reading.
    uint8_t error = 0;
    std::vector<MapMovement> movements; ///< Two per player.
    std::vector<MapNode> nodes;
    std::vector<MapNode> attackers;
    std::vector<uint16_t> garage;
    std::vector<MapChest> chests;
    uint8_t result = 0;
    std::vector<uint8_t> replay;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.error);
        if (self.error != 0) return;
        io.Fixed(self.movements, 2 * size_t(self.shape.playerCount),
                 [&](auto& movement) { MapMovement::Fields(io, movement); });
        io.Fixed(self.nodes, self.shape.nodeCount, [&](auto& node) {
            io.I8(node.takenBy);
            io.F32(node.raceTime);
            io.F32(node.recordTime);
            io.U16(node.car);
            io.U8(node.carLevel);
            io.Short(node.appearance);
        });
        io.Fixed(self.attackers, self.shape.nodeCount, [&](auto& node) {
            io.I8(node.takenBy);
            io.F32(node.raceTime);
            io.U16(node.car);
            io.U8(node.carLevel);
            io.Short(node.appearance);
        });
        io.Fixed(self.garage, self.shape.garageCount, [&](auto& count) { io.U16(count); });
        io.List8(self.chests, [&](auto& chest) { MapChest::Fields(io, chest); });
        io.U8(self.result);
        io.Bytes(self.replay);
    }
};

struct MapPlayer {
    bool operator==(const MapPlayer&) const = default;
    std::string userId;
    std::string name;
    std::string plate;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.userId);
        io.Unicode(self.name);
        io.Short(self.plate);
    }
};

/// The map challenge the player joined: its kind, players and cars. Map type `NoMap` ends it: no challenge.
struct MapInfo {
    static constexpr Type MessageType = Type::MapInfo;
    static constexpr bool HasPlatform = false;
    static constexpr uint8_t NoMap = 255;
    /// Not sent: the shape of a map type (from its settings). A type without settings fails the read.
    std::function<std::optional<MapShape>(uint8_t mapType)> shapeOf;
    uint8_t mapType = NoMap;
    std::string id;
    int64_t endSeconds = 0;
    std::vector<MapPlayer> players; ///< Two per player count.
    std::vector<uint16_t> cars;     ///< One per garage entry.

    template <class IO, class Self>
    static void Fields(IO& io, Self& self);
};

template <class IO, class Self>
void MapInfo::Fields(IO& io, Self& self) {
    io.U8(self.mapType);
    if (self.mapType == NoMap) return;
    io.Short(self.id);
    io.Decimal(self.endSeconds);
    MapShape shape;
    if constexpr (IO::Reading) {
        const std::optional<MapShape> known = self.shapeOf ? self.shapeOf(self.mapType) : std::nullopt;
        if (!known) throw WireError("the map challenge is of a type this game does not know");
        shape = *known;
    } else {
        shape.playerCount = uint32_t((self.players.size() + 1) / 2);
        shape.garageCount = uint32_t(self.cars.size());
    }
    io.Fixed(self.players, 2 * size_t(shape.playerCount), [&](auto& player) { MapPlayer::Fields(io, player); });
    io.Fixed(self.cars, shape.garageCount, [&](auto& car) { io.U16(car); });
}

} // namespace wire
