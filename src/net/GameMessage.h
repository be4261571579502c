#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AuctionState;
class AuctionPrevBuyer;
class BinaryWriter;
class CarRecordSave;
class GamePlayer;

/// One request to the game servers with the handling of its reply. Builders named after the request type fill the
/// body; readers named after the reply type take a reply apart. All numbers are little-endian.
class GameMessage {
public:
    /// The first byte of every datagram. Values 6 to 11 and 28 are unused.
    enum class Type : uint8_t {
        Ok = 0,
        Discovery = 1,
        DiscoveryResponse = 2,
        SendChatMessage = 3,
        RecentMessages = 4,
        NewChatMessage = 5,
        GetLeaderboardNew = 12,
        LeaderboardResultNew = 13,
        LeagueRace = 14,
        GetLeagueRaces = 15,
        SplitMessage = 16,
        ChallengeJoin = 17,
        ChallengeRace = 18,
        FriendDataUpdate = 19,
        GetFriends = 20,
        SimpleStatus = 21,
        GetFriendChallenges = 22,
        FriendChallenge = 23,
        GetDailyChallenge = 24,
        MultiResponseWrapper = 25,
        SeasonInfo = 26,
        GetLeaderboardSpecial = 27,
        MapAction = 29,
        MapState = 30,
        MapInfo = 31,
        MapReplay = 32,
        GeoLocation = 33,
        AuctionState = 34,
        AuctionPurchase = 35,
        CreateSupportTicket = 36,
        SupportTicket = 37,
        RacePair = 38,
        GetRacePairs = 39,
    };
    /// How a request may travel.
    enum class TransportMode { Any, HttpOnly };

    /// Called with each reply to the request; answers whether the request is complete.
    using MessageHandler = std::function<bool(const std::vector<uint8_t>& reply)>;

    GameMessage(Type responseType, MessageHandler handler, bool reliable, TransportMode transport);

    Type ResponseType;
    MessageHandler Handler;
    bool Reliable = true; ///< Sent again until answered.
    TransportMode Transport = TransportMode::Any;
    uint8_t MessageWeakId = 0; ///< Echoed by the replies; the next value of a counter that wraps at 256.
    std::vector<uint8_t> Body;
    bool HasResponse = false; ///< A reply arrived and the handler took the request as complete.
    bool IsCRCed = false;     ///< The body ends with a checksum; it waits until the access token is confirmed.
    bool NeedToReCRC = false; ///< The checksum was written without an access token and must be written again.

    /// One player's data as the friend requests carry it.
    struct FriendDataArguments {
        /// 0 the player's own data, 1 add or accept a friend, 2 remove a friend, 3 look up one player.
        uint8_t action = 0;
        std::string otherUserId;
        std::string name;
        std::string plate;
        int32_t leagueScore = 0;
        std::string notificationToken;
        std::string accessToken;
        bool tokenConfirmed = false;
        bool newName = false;
        uint16_t car = 0;
        uint16_t level = 0;
        std::string appearance; ///< JSON; empty for none.
        uint32_t trophyHuntWeek = 0;
        int32_t trophyHuntScore = 0;
        int32_t gemValue = 0;
    };
    /// A friend row: the answer to a look-up, or one part of the friend list.
    struct FriendDataReply {
        uint8_t partId = 0;
        uint8_t count = 0; ///< The parts of the list; in a look-up's answer, the player's number of friends.
        std::string firstId;
        std::string secondId;
        std::string name;
        std::string plate;
        int32_t leagueScore = 0;
        int64_t activeSeconds = 0; ///< Since 1970 (UTC); 0 for none.
    };

    /// The type the request is sent as: its body's first byte.
    Type RequestType() const { return Body.empty() ? Type::Ok : Type(Body[0]); }
    /// Hands a reply to the handler; answers whether the request is complete now.
    bool Receive(const std::vector<uint8_t>& reply);

    /// The platform byte of requests: 1 in debug builds, 2 on the phone, 0 elsewhere.
    static int8_t PlatformByte();

    /// The poll of the running auctions of the player's league, carrying the votes cast since the last one.
    static void GetAuctionState(GameMessage& message, schema::MetaGame::League league,
                                const std::vector<std::string>& leftVotes, const std::vector<std::string>& rightVotes);
    /// Reads the auction poll's reply into both lists, which it empties first. Throws `EndOfDataError` when the
    /// reply is short.
    static void AuctionState(const std::vector<uint8_t>& reply, std::vector<std::shared_ptr<::AuctionState>>& states,
                             std::vector<std::shared_ptr<AuctionPrevBuyer>>& buyers);

    /// A friend request of `player`: its own data, adding, removing or looking up another player. The profile and
    /// the device fill what every such request carries; the body ends with the checksum.
    static void FriendDataUpdate(GameMessage& message, const GamePlayer& player, const FriendDataArguments& arguments);
    /// Throws `EndOfDataError` when the reply is short.
    static FriendDataReply FriendDataUpdate(const std::vector<uint8_t>& reply);

    /// The Chinese edition's question for the region the player plays from.
    static void GeoLocation(GameMessage& message);
    /// The region the servers place the player in. Throws `EndOfDataError` when the reply is short.
    static std::string GeoLocation(const std::vector<uint8_t>& reply);

    /// The season request: the season the player plays (its number and its end as a date value) and the trophies.
    /// The body ends with the checksum.
    static void SeasonInfo(GameMessage& message, const GamePlayer& player, uint32_t seasonId, int64_t endTime,
                           int32_t trophies);
    /// The server's current season: its number and its end in seconds since 1970 (UTC) as the server wrote it,
    /// for the taker to check.
    struct SeasonInfoReply {
        uint32_t seasonId = 0;
        std::string endSeconds;
    };
    /// Throws `EndOfDataError` when the reply is short.
    static SeasonInfoReply SeasonInfo(const std::vector<uint8_t>& reply);

    /// The upload of one league replay: its race, slot and driver, the car, both times, the appearance as JSON and
    /// the replay bytes.
    static void LeagueRace(GameMessage& message, const CarRecordSave& record);
    /// The request for other drivers' replays of one race of a league, in this game's replay format and data version.
    static void GetLeagueRaces(GameMessage& message, schema::MetaGame::League league, int race);
    /// A race pair for the replay viewer's collection: the race and the player's side, then for the player's run
    /// and the opponent's run as played each its car, level, plate, name, both times, appearance and replay bytes,
    /// then the player's steering bytes.
    static void RacePair(GameMessage& message, const CarRecordSave& own, const CarRecordSave& other,
                         const std::vector<uint8_t>& steering);

    // ---- Sending, as the network client does it ----
    int32_t Priority = 0;  ///< Due requests go out highest first; each failed HTTP attempt lowers it by 1.
    int64_t SentTime = 0;  ///< Milliseconds on the client's watch at the last send; 0 for never sent.
    int32_t SentCount = 0; ///< Sends so far.
    /// Sends after which a request that is due again makes the client look for a server anew.
    static constexpr int32_t ResendTimeout = 3;
    /// Seconds an HTTP request may take.
    static constexpr float HTTPTimeout = 12;

    GameMessage& WithPriority(int32_t priority) {
        Priority = priority;
        return *this;
    }
    void MarkSent();
    /// Makes a sent reliable request due at once, as at a newly picked server. A request never sent stays unsent.
    void ResetCounters();
    /// Whether the request may go out now: its checksum's token is confirmed, no request it waits for is queued, the
    /// HTTP path is free when it is the one in use, and it was never sent or (reliable) its resend time has come.
    bool NeedToSend();
    /// Due again after more than `ResendTimeout` sends: the server is taken as gone.
    bool NeedToDiscover() { return NeedToSend() && SentCount > ResendTimeout; }
    bool IsDiscovery() const { return ResponseType == Type::DiscoveryResponse; }
    /// The datagram is a reply of the awaited type carrying this request's weak id.
    bool IsMyResponse(const std::vector<uint8_t>& datagram) const;
    /// Writes the checksum again over all but the last four bytes, with the token the player has now.
    void ReCRC(const std::string& accessToken);

    /// The network client's discovery request.
    static void Discovery(GameMessage& message);
    /// The discovery server's list of work servers, and its clock (a date value, 0 when the reply carries none).
    struct DiscoveryReply {
        std::vector<std::string> addresses;
        std::vector<int32_t> ports;
        std::vector<int32_t> slots;
        int64_t serverTime = 0;
    };
    /// Throws `EndOfDataError` when the reply is short.
    static DiscoveryReply DiscoveryResponse(const std::vector<uint8_t>& reply);

    /// The checksum of the first `length` bytes, keyed by the access token; 0 (and `NeedToReCRC` set) without one.
    uint32_t GetSaltedCRC(const std::vector<uint8_t>& buffer, size_t length, const std::string& accessToken);

private:
    static void WriteHeader(BinaryWriter& writer, Type type, uint8_t weakId);
    void WriteCRC(BinaryWriter& writer, const std::string& accessToken);
};
