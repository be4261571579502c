#pragma once

#include "net/wire/MessageType.h"

#include <cstdint>
#include <string>
#include <vector>

/// Layouts of the chat, leaderboard, friend, geolocation and auction messages (see `ServerMessages.h`). A list of
/// missing part ids asks again for the parts of a multi-part reply that did not arrive; empty asks for all.
namespace wire {

/// A chat line for a challenge's room. The game cuts the text to the chat's longest line before sending.
struct SendChatMessage {
    bool operator==(const SendChatMessage&) const = default;
    static constexpr Type MessageType = Type::SendChatMessage;
    static constexpr bool HasPlatform = false;
    std::string room;
    std::string recordId;
    std::string text;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Zero16();
        io.Zero16();
        io.Zero16();
        io.Short(self.room);
        io.Short(self.recordId);
        io.Unicode(self.text);
    }
};

/// The question for a room's lines, or for the ones missing.
struct RecentMessages {
    bool operator==(const RecentMessages&) const = default;
    static constexpr Type MessageType = Type::RecentMessages;
    static constexpr bool HasPlatform = false;
    std::string room;
    std::string userId;
    std::vector<uint16_t> missingLines;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.room);
        io.Short(self.userId);
        io.Shorts(self.missingLines);
    }
};

/// A chat line, or with line id 0 only the room's range of line ids.
struct NewChatMessage {
    bool operator==(const NewChatMessage&) const = default;
    static constexpr Type MessageType = Type::NewChatMessage;
    static constexpr bool HasPlatform = false;
    uint16_t lineId = 0;
    uint16_t firstLine = 0;
    uint16_t lastLine = 0;
    std::string room; ///< Not read by the game.
    std::string recordId;
    std::string text;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U16(self.lineId);
        io.U16(self.firstLine);
        io.U16(self.lastLine);
        if (self.lineId == 0) return;
        io.Short(self.room);
        io.Short(self.recordId);
        io.Unicode(self.text);
    }
};

/// The main leaderboard, row by row. Its platform byte comes after the list, not in the header.
struct GetLeaderboardNew {
    bool operator==(const GetLeaderboardNew&) const = default;
    static constexpr Type MessageType = Type::GetLeaderboardNew;
    static constexpr bool HasPlatform = false;
    std::vector<uint16_t> missingParts;
    int8_t platform = 0;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Shorts(self.missingParts);
        io.I8(self.platform);
    }
};

/// A named leaderboard with a parameter, row by row.
struct GetLeaderboardSpecial {
    bool operator==(const GetLeaderboardSpecial&) const = default;
    static constexpr Type MessageType = Type::GetLeaderboardSpecial;
    static constexpr bool HasPlatform = false;
    std::vector<uint16_t> missingParts;
    int8_t platform = 0;
    std::string board;
    std::string parameter;
    std::string userId;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Shorts(self.missingParts);
        io.I8(self.platform);
        io.Short(self.board);
        io.Short(self.parameter);
        io.Short(self.userId);
    }
};

/// One leaderboard row; its position is its part id.
struct LeaderboardResultNew {
    bool operator==(const LeaderboardResultNew&) const = default;
    static constexpr Type MessageType = Type::LeaderboardResultNew;
    static constexpr bool HasPlatform = false;
    uint8_t position = 0;
    std::string name;
    std::string plate;
    uint16_t car = 0;
    uint16_t level = 0;
    int32_t score = 0;
    uint16_t rowCount = 0;
    std::string appearance;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.position);
        io.Unicode(self.name);
        io.Short(self.plate);
        io.U16(self.car);
        io.U16(self.level);
        io.I32(self.score);
        io.U16(self.rowCount);
        io.Short(self.appearance);
    }
};

/// A friend request: the player's own data, adding or accepting, removing, or looking up one player. Signed. The
/// own data carries the access token: never log this body.
struct FriendDataUpdate {
    bool operator==(const FriendDataUpdate&) const = default;
    static constexpr Type MessageType = Type::FriendDataUpdate;
    static constexpr bool HasPlatform = true;
    enum Action : uint8_t { OwnData = 0, AddFriend = 1, RemoveFriend = 2, LookUp = 3 };
    /// Bits of `notifications`.
    enum Notification : uint8_t { LostLead = 1, FriendChallenge = 2, Match = 4, ChallengeEnd = 8 };
    uint8_t action = OwnData;
    std::string ownId;
    std::string otherId;
    std::string name;
    std::string plate;
    int32_t leagueScore = 0;
    std::string notificationToken;
    uint8_t language = 0;
    uint8_t notifications = 0;
    std::string country;
    int8_t flagged = 0; ///< 1 when the profile failed its integrity check.
    std::string accessToken;
    int8_t tokenConfirmed = 0;
    int8_t newName = 0;
    uint16_t car = 0;
    uint16_t level = 0;
    std::string appearance;
    std::string version;
    uint16_t friendCount = 0;
    uint32_t trophyHuntWeek = 0;
    int32_t trophyHuntScore = 0;
    int32_t gemValue = 0;
    std::string identity; ///< The identity record as JSON; empty for none.

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.action);
        io.Zero8();
        io.Short(self.ownId);
        io.Short(self.otherId);
        io.Unicode(self.name);
        io.Short(self.plate);
        io.I32(self.leagueScore);
        io.Short(self.notificationToken);
        io.U8(self.language);
        io.U8(self.notifications);
        io.Short(self.country);
        io.I8(self.flagged);
        io.Short(self.accessToken);
        io.I8(self.tokenConfirmed);
        io.I8(self.newName);
        io.U16(self.car);
        io.U16(self.level);
        io.Short(self.appearance);
        io.Short(self.version);
        io.U16(self.friendCount);
        io.U32(self.trophyHuntWeek);
        io.I32(self.trophyHuntScore);
        io.I32(self.gemValue);
        io.Unicode(self.identity);
    }
};

/// One friend row: the answer to a look-up, and each part of the friend list.
struct FriendRow {
    bool operator==(const FriendRow&) const = default;
    static constexpr Type MessageType = Type::FriendDataUpdate;
    static constexpr bool HasPlatform = true;
    uint8_t partId = 0;
    uint8_t partCount = 0; ///< In a look-up's answer: the player's number of friends.
    std::string firstId;   ///< The player the row describes.
    std::string secondId;
    std::string name;
    std::string plate;
    int32_t leagueScore = 0;
    int64_t activeSeconds = 0; ///< Since 1970 (UTC); 0 for none, also when the text is no number.

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.partId);
        io.U8(self.partCount);
        io.Short(self.firstId);
        io.Short(self.secondId);
        io.Unicode(self.name);
        io.Short(self.plate);
        io.I32(self.leagueScore);
        io.DecimalOrZero(self.activeSeconds);
    }
};

/// The player's friend list, row by row (as `FriendRow`s).
struct GetFriends {
    bool operator==(const GetFriends&) const = default;
    static constexpr Type MessageType = Type::GetFriends;
    static constexpr bool HasPlatform = true;
    std::string userId;
    std::vector<uint16_t> missingParts;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.userId);
        io.Shorts(self.missingParts);
    }
};

/// One status byte; what it means depends on the request it answers.
struct SimpleStatus {
    bool operator==(const SimpleStatus&) const = default;
    static constexpr Type MessageType = Type::SimpleStatus;
    static constexpr bool HasPlatform = false;
    uint8_t status = 0;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.status);
    }
};

/// The challenges friends invited the player to, one per part.
struct GetFriendChallenges {
    bool operator==(const GetFriendChallenges&) const = default;
    static constexpr Type MessageType = Type::GetFriendChallenges;
    static constexpr bool HasPlatform = true;
    std::string userId;
    std::string kind;
    std::string version;
    std::vector<uint16_t> missingParts;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.userId);
        io.Short(self.kind);
        io.Short(self.version);
        io.Shorts(self.missingParts);
    }
};

struct FriendChallenge {
    bool operator==(const FriendChallenge&) const = default;
    static constexpr Type MessageType = Type::FriendChallenge;
    static constexpr bool HasPlatform = false;
    uint8_t partId = 0;
    uint8_t partCount = 0;
    std::string userId;
    std::string name;
    std::string plate;
    std::string challengeId;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U8(self.partId);
        io.U8(self.partCount);
        io.Short(self.userId);
        io.Unicode(self.name);
        io.Short(self.plate);
        io.Short(self.challengeId);
    }
};

/// The Chinese edition's question for the player's region: the header alone.
struct GeoLocationRequest {
    bool operator==(const GeoLocationRequest&) const = default;
    static constexpr Type MessageType = Type::GeoLocation;
    static constexpr bool HasPlatform = true;
    template <class IO, class Self>
    static void Fields(IO&, Self&) {}
};

struct GeoLocationReply {
    bool operator==(const GeoLocationReply&) const = default;
    static constexpr Type MessageType = Type::GeoLocation;
    static constexpr bool HasPlatform = false;
    std::string region;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.region);
    }
};

/// The poll of a league's running auctions, with the votes cast since the last poll.
struct AuctionStateRequest {
    bool operator==(const AuctionStateRequest&) const = default;
    static constexpr Type MessageType = Type::AuctionState;
    static constexpr bool HasPlatform = true;
    std::string appVersion;
    uint8_t league = 0;
    std::vector<std::string> leftVotes; ///< Auction ids; at most 255 a side.
    std::vector<std::string> rightVotes;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.appVersion);
        io.U8(self.league);
        io.List8(self.leftVotes, [&](auto& vote) { io.Short(vote); });
        io.List8(self.rightVotes, [&](auto& vote) { io.Short(vote); });
    }
};

struct AuctionEntry {
    bool operator==(const AuctionEntry&) const = default;
    std::string id;
    std::string rewardId;
    int64_t startSeconds = 0; ///< Since 1970 (UTC); a text that is no number reads as 0.
    bool cooldown = false;
    uint32_t votesLeft = 0;
    uint32_t votesRight = 0;
    std::string nextLeft;
    std::string nextRight;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.id);
        io.Short(self.rewardId);
        io.DecimalOrZero(self.startSeconds);
        io.Flag(self.cooldown);
        io.U32(self.votesLeft);
        io.U32(self.votesRight);
        io.Short(self.nextLeft);
        io.Short(self.nextRight);
    }
};

struct AuctionBuyer {
    bool operator==(const AuctionBuyer&) const = default;
    int64_t buySeconds = 0;
    std::string rewardId;
    std::string name;
    std::string plate;
    std::string appearance;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.DecimalOrZero(self.buySeconds);
        io.Short(self.rewardId);
        io.Unicode(self.name);
        io.Short(self.plate);
        io.Short(self.appearance);
    }
};

/// The running auctions and who bought the previous prizes.
struct AuctionStateReply {
    bool operator==(const AuctionStateReply&) const = default;
    static constexpr Type MessageType = Type::AuctionState;
    static constexpr bool HasPlatform = false;
    std::vector<AuctionEntry> auctions;
    std::vector<AuctionBuyer> buyers;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.List8(self.auctions, [&](auto& auction) { AuctionEntry::Fields(io, auction); });
        io.List8(self.buyers, [&](auto& buyer) { AuctionBuyer::Fields(io, buyer); });
    }
};

/// A bid on an auction. Signed; answered by a `SimpleStatus`.
struct AuctionPurchase {
    bool operator==(const AuctionPurchase&) const = default;
    static constexpr Type MessageType = Type::AuctionPurchase;
    static constexpr bool HasPlatform = true;
    std::string appVersion;
    std::string userId;
    std::string name;
    std::string plate;
    std::string appearance;
    std::string auctionId;
    uint32_t price = 0;
    uint8_t payer = 0;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.Short(self.appVersion);
        io.Short(self.userId);
        io.Unicode(self.name);
        io.Short(self.plate);
        io.Short(self.appearance);
        io.Short(self.auctionId);
        io.U32(self.price);
        io.U8(self.payer);
    }
};

} // namespace wire
