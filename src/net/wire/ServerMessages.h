#pragma once

#include "net/wire/MessageType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Layouts of the messages that find the servers and move recorded races and support tickets. Each is a plain
/// record of its fields after the header, with its one `Fields` list (see `Fields.h`); texts hold UTF-8.
namespace wire {

/// The acknowledgement of uploads and split parts: the header alone, with the weak id it answers.
struct Ok {
    bool operator==(const Ok&) const = default;
    static constexpr Type MessageType = Type::Ok;
    static constexpr bool HasPlatform = false;
    template <class IO, class Self>
    static void Fields(IO&, Self&) {}
};

/// The question for the work servers, sent to the discovery server.
struct Discovery {
    bool operator==(const Discovery&) const = default;
    static constexpr Type MessageType = Type::Discovery;
    static constexpr bool HasPlatform = false;
    template <class IO, class Self>
    static void Fields(IO&, Self&) {}
};

/// One work server a discovery reply offers.
struct WorkServer {
    bool operator==(const WorkServer&) const = default;
    uint8_t slot = 0;
    std::string address;
    uint16_t port = 0;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.slot);
        io.Short(self.address);
        io.U16(self.port);
    }
};

/// The work servers, and the server's clock when bytes remain after them.
struct DiscoveryResponse {
    bool operator==(const DiscoveryResponse&) const = default;
    static constexpr Type MessageType = Type::DiscoveryResponse;
    static constexpr bool HasPlatform = false;
    std::vector<WorkServer> servers;
    std::optional<uint32_t> serverSeconds; ///< Whole seconds since 1970 (UTC).

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.List8(self.servers, [&](auto& server) { WorkServer::Fields(io, server); });
        if constexpr (IO::Reading) {
            if (!io.AtEnd()) io.U32(self.serverSeconds.emplace());
        } else if (self.serverSeconds) {
            io.U32(*self.serverSeconds);
        }
    }
};

/// One league replay: the upload of the player's run, and each replay the servers send for a race.
struct LeagueRace {
    bool operator==(const LeagueRace&) const = default;
    static constexpr Type MessageType = Type::LeagueRace;
    static constexpr bool HasPlatform = true;
    uint8_t league = 0;
    uint16_t race = 0;
    uint8_t side = 0;
    uint8_t slot = 0;
    uint8_t replayFormat = 0; ///< The replay format slot of the sending game.
    std::string version;      ///< Profile format version of the game that recorded it.
    std::string userId;
    uint16_t car = 0;
    uint8_t carLevel = 0;
    std::string plate;
    std::string playerName;
    float recordTime = 0;   ///< Recorded length, seconds.
    float time = 0;         ///< Race time, seconds.
    std::string appearance; ///< JSON; empty for none.
    std::vector<uint8_t> replay;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.league);
        io.U16(self.race);
        io.U8(self.side);
        io.U8(self.slot);
        io.U8(self.replayFormat);
        io.Short(self.version);
        io.Short(self.userId);
        io.U16(self.car);
        io.U8(self.carLevel);
        io.Short(self.plate);
        io.Unicode(self.playerName);
        io.F32(self.recordTime);
        io.F32(self.time);
        io.Short(self.appearance);
        io.Bytes(self.replay);
    }
};

/// The request for the stored replays of one league race; the answer is one `LeagueRace` per replay.
struct GetLeagueRaces {
    bool operator==(const GetLeagueRaces&) const = default;
    static constexpr Type MessageType = Type::GetLeagueRaces;
    static constexpr bool HasPlatform = true;
    uint8_t league = 0;
    uint16_t race = 0;
    uint8_t replayFormat = 0;
    std::string version;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.league);
        io.U16(self.race);
        io.U8(self.replayFormat);
        io.Short(self.version);
    }
};

/// One run of a race pair.
struct RacePairRun {
    bool operator==(const RacePairRun&) const = default;
    uint16_t car = 0;
    uint8_t carLevel = 0;
    std::string plate;
    std::string playerName;
    float recordTime = 0;
    float time = 0;
    std::string appearance; ///< JSON; empty for none.
    std::vector<uint8_t> replay;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U16(self.car);
        io.U8(self.carLevel);
        io.Short(self.plate);
        io.Unicode(self.playerName);
        io.F32(self.recordTime);
        io.F32(self.time);
        io.Short(self.appearance);
        io.Bytes(self.replay);
    }
};

/// Two runs of one race recorded together, with the first run's steering: uploaded after a race, and sent back
/// for the replay viewer.
struct RacePair {
    bool operator==(const RacePair&) const = default;
    static constexpr Type MessageType = Type::RacePair;
    static constexpr bool HasPlatform = true;
    uint8_t league = 0;
    uint16_t race = 0;
    std::string version;
    int8_t side = 0; ///< The first run's side; the second run drove the other.
    RacePairRun first;
    RacePairRun second;
    std::vector<uint8_t> controls;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.league);
        io.U16(self.race);
        io.Short(self.version);
        io.I8(self.side);
        RacePairRun::Fields(io, self.first);
        RacePairRun::Fields(io, self.second);
        io.Bytes(self.controls);
    }
};

/// The request for a recorded pair of one race.
struct GetRacePairs {
    bool operator==(const GetRacePairs&) const = default;
    static constexpr Type MessageType = Type::GetRacePairs;
    static constexpr bool HasPlatform = true;
    uint8_t league = 0;
    uint16_t race = 0;
    std::string version;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.league);
        io.U16(self.race);
        io.Short(self.version);
    }
};

/// A new support ticket: the player's text, where it was written, and the profile and statistics as raw-deflated
/// JSON. The profile carries the access token: never log this body.
struct CreateSupportTicket {
    bool operator==(const CreateSupportTicket&) const = default;
    static constexpr Type MessageType = Type::CreateSupportTicket;
    static constexpr bool HasPlatform = true;
    std::string message;
    std::string context;
    std::vector<uint8_t> profile;
    std::vector<uint8_t> statistics;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Unicode(self.message);
        io.Unicode(self.context);
        io.Bytes(self.profile);
        io.Bytes(self.statistics);
    }
};

/// The question for a ticket's state.
struct SupportTicketRequest {
    bool operator==(const SupportTicketRequest&) const = default;
    static constexpr Type MessageType = Type::SupportTicket;
    static constexpr bool HasPlatform = true;
    std::string ticketId;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.ticketId);
    }
};

/// A ticket's state and what its resolution grants or resets; the answer to a new ticket and to the question.
struct SupportTicketReply {
    bool operator==(const SupportTicketReply&) const = default;
    static constexpr Type MessageType = Type::SupportTicket;
    static constexpr bool HasPlatform = false;
    /// The account action that wipes the account; any other text does nothing.
    static constexpr const char* ResetAccountAction = "RESETACCOUNT";
    std::string id;
    int8_t resolved = 0;
    std::string message;
    std::string plate;
    int32_t gems = 0;
    int32_t trophies = 0; ///< Above 0: the trophies the account is set to.
    std::string accountAction;
    uint8_t resetChallenges = 0;
    uint8_t resetCheating = 0;
    uint8_t resetSeason = 0;
    uint8_t resetSpecialDeals = 0;
    uint8_t resetTrophyHunt = 0;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.id);
        io.I8(self.resolved);
        io.Unicode(self.message);
        io.Short(self.plate);
        io.I32(self.gems);
        io.I32(self.trophies);
        io.Short(self.accountAction);
        io.U8(self.resetChallenges);
        io.U8(self.resetCheating);
        io.U8(self.resetSeason);
        io.U8(self.resetSpecialDeals);
        io.U8(self.resetTrophyHunt);
    }
};

} // namespace wire
