#pragma once

#include "model/MetaGame.h"
#include "net/wire/ChallengeMessages.h"
#include "net/wire/MessageType.h"
#include "net/wire/SocialMessages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AuctionState;
class AuctionPrevBuyer;
class Card;
class CarRecordSave;
class ChallengeDuelData;
class GamePlayer;
class UserAdditionalData;

/// One request to the game servers with the handling of its reply: the finished datagram, the reply type it waits
/// for, its weak id, its send counters and its handler. Builders named after the request type fill `Body` from the
/// game's records; readers named after the reply type turn a reply into them. The byte layouts themselves are the
/// shared records of `net/wire/`, which the game servers use as well.
class GameMessage {
public:
    using Type = wire::Type;
    /// How a request may travel.
    enum class TransportMode { Any, HttpOnly };

    /// Called with each reply to the request; answers whether the request is complete and leaves the queue (false
    /// while it waits for further parts).
    using MessageHandler = std::function<bool(const std::vector<uint8_t>& reply)>;

    /// Takes the next weak id: the first message of a run has 1, the 256th after it 0.
    GameMessage(Type responseType, MessageHandler handler, bool reliable, TransportMode transport);

    Type ResponseType;
    MessageHandler Handler;
    bool Reliable = true; ///< Sent again until answered; an unreliable request goes out once.
    TransportMode Transport = TransportMode::Any;
    uint8_t MessageWeakId = 0; ///< Echoed by the replies.
    std::vector<uint8_t> Body; ///< The whole datagram.
    bool HasResponse = false;  ///< A reply reached the handler.
    bool IsCRCed = false;      ///< The body ends with a checksum; it waits until the access token is confirmed.
    bool NeedToReCRC = false;  ///< The checksum was written without an access token and must be written again.

    // ---- Sending, as the network client does it ----
    int32_t Priority = 0;  ///< Due requests go out highest first; each failed HTTP attempt lowers it by 1.
    int64_t SentTime = 0;  ///< Milliseconds on the client's watch at the last send; 0 for never sent.
    int32_t SentCount = 0; ///< Sends so far.
    /// Sends after which a request that is due again makes the client look for a server anew.
    static constexpr int32_t ResendTimeout = 3;
    /// Seconds an HTTP request may take.
    static constexpr float HTTPTimeout = 12;
    /// A request of the first type waits while one of the second type is queued: the friend list needs the
    /// player's own record registered, the daily board a running result push to have gone.
    static constexpr std::pair<Type, Type> MessageBlocking[] = {
        {Type::GetFriends, Type::FriendDataUpdate},
        {Type::GetDailyChallenge, Type::ChallengeRace},
    };

    GameMessage& WithPriority(int32_t priority) {
        Priority = priority;
        return *this;
    }
    /// Lets a signed request go out before the access token is confirmed.
    GameMessage& UnmarkCRC() {
        IsCRCed = false;
        return *this;
    }
    /// Takes the request out of the live network client's queue.
    void Cancel();
    // The sending rules below read the network client's watch and mode: they are defined beside it, in
    // GameMessageSending.cpp.
    void MarkSent();
    /// Makes a sent reliable request due at once, as at a newly picked server. A request never sent stays unsent.
    void ResetCounters();
    /// Whether the request may go out now: its checksum's token is confirmed, no request it waits for is queued, the
    /// HTTP path is free when it is the one in use, and it was never sent or (reliable) its resend time has come.
    bool NeedToSend();
    /// Due again after more than `ResendTimeout` sends: the server is taken as gone.
    bool NeedToDiscover() { return NeedToSend() && SentCount > ResendTimeout; }
    /// After two sends without an answer, platforms that have one try the native HTTP path; never in the editor.
    bool ShouldUseBackupMethod() const;
    bool IsDiscovery() const { return ResponseType == Type::DiscoveryResponse; }
    /// The datagram is a reply of the awaited type carrying this request's weak id; false under two bytes.
    bool IsMyResponse(std::span<const uint8_t> datagram) const;
    /// The type the request is sent as: its first byte, `Ok` while there is no body.
    Type RequestType() const { return Body.empty() ? Type::Ok : Type(Body[0]); }
    Type GetMessageType() const { return RequestType(); }
    /// Hands a reply to the handler; answers whether the request is complete now (always without a handler).
    bool Receive(const std::vector<uint8_t>& reply);

    /// A text sent as UTF-16, told apart from a plain text where sizes are estimated.
    struct ucstring {
        std::string text;
    };
    /// One value of a builder's size estimate: missing (none), a UTF-16 text, a text, an array or a byte count.
    struct SizeValue {
        enum class Kind { Missing, Unicode, Text, Array, Bytes };
        SizeValue(std::nullptr_t) {}
        SizeValue(const ucstring& value) : kind(Kind::Unicode), length(Units(value.text)) {}
        SizeValue(const std::string& value) : kind(Kind::Text), length(Units(value)) {}
        SizeValue(const char* value) : kind(value ? Kind::Text : Kind::Missing), length(value ? Units(value) : 0) {}
        template <class Item>
        SizeValue(const std::vector<Item>& value) : kind(Kind::Array), length(value.size()) {}
        SizeValue(int64_t bytes) : kind(Kind::Bytes), length(size_t(std::max<int64_t>(bytes, 0))) {}
        SizeValue(int bytes) : SizeValue(int64_t(bytes)) {}

        Kind kind = Kind::Missing;
        size_t length = 0; ///< UTF-16 units of a text, entries of an array, or the byte count.

    private:
        static size_t Units(std::string_view text);
    };
    /// The room a builder's buffer starts with: a UTF-16 text takes 2 per unit + 2, a text 1 per unit + 2, an array
    /// 4 per entry + 2, a byte count itself. A missing value is logged and skipped. Only a first guess: the buffer
    /// grows as needed, so the bytes written never depend on it.
    static size_t MessageSize(std::initializer_list<SizeValue> values);
    static size_t MessageSize(std::span<const SizeValue> values);

    /// The platform byte of requests: 1 in debug builds, 2 on the phone, 0 elsewhere.
    static int8_t PlatformByte();
    /// The checksum of the first `length` bytes, keyed by the access token; 0 (and `NeedToReCRC` set) without one.
    uint32_t GetSaltedCRC(const std::vector<uint8_t>& buffer, size_t length, const std::string& accessToken);
    /// Writes the checksum again over all but the last four bytes, with the token the player has now.
    void ReCRC(const std::string& accessToken);

    /// One part of a long request: its slice, the part id and count, and the identifier of the set. The part's
    /// own weak id is acknowledged by an `Ok`.
    static void SplitMessage(GameMessage& part, uint16_t partId, uint16_t partCount, int32_t identifier,
                             std::span<const uint8_t> payload);

    // ---- Discovery, league races, race pairs and support tickets ----

    /// The network client's question for the work servers.
    static void Discovery(GameMessage& message);
    /// The discovery server's work servers, and its clock (a date value, 0 when the reply carries none).
    struct DiscoveryReply {
        std::vector<std::string> addresses;
        std::vector<int32_t> ports;
        std::vector<int32_t> slots;
        int64_t serverTime = 0;
    };
    static DiscoveryReply DiscoveryResponse(const std::vector<uint8_t>& reply);

    /// The upload of one league replay: its race, slot and driver, the car, both times, the appearance as JSON and
    /// the replay bytes.
    static void LeagueRace(GameMessage& message, const CarRecordSave& record);
    /// One league replay the servers sent, into `record`. An appearance that does not read is logged and left out.
    static void LeagueRace(const std::vector<uint8_t>& reply, CarRecordSave& record);
    /// The request for other drivers' replays of one race of a league, in this game's replay format and data version.
    static void GetLeagueRaces(GameMessage& message, schema::MetaGame::League league, int race);
    /// A race pair for the replay viewer's collection: the race and the player's side, then for the player's run
    /// and the opponent's run as played each its car, level, plate, name, both times, appearance and replay bytes,
    /// then the player's steering bytes.
    static void RacePair(GameMessage& message, const CarRecordSave& own, const CarRecordSave& other,
                         const std::vector<uint8_t>& steering);
    /// A pair the servers sent: the second run drove the other side; non-empty steering goes to the first record.
    static void RacePair(const std::vector<uint8_t>& reply, CarRecordSave& first, CarRecordSave& second);
    /// The request for a recorded pair of one race. HTTP only.
    static void GetRacePairs(GameMessage& message, schema::MetaGame::League league, int race);

    /// A new support ticket with the player's text, the whole profile and the statistics, both raw-deflated JSON.
    /// The profile carries the access token: the body is never logged.
    static void CreateSupportTicket(GameMessage& message, const std::string& text, const std::string& context);
    /// The question for a ticket's state.
    static void SupportTicket(GameMessage& message, const std::string& ticketId);
    /// A ticket's state and what its resolution grants or resets.
    struct SupportTicketResult {
        std::string Id;
        int32_t Resolved = 0; ///< Below 0 the ticket is gone, 0 open, above 0 resolved.
        std::string Message;
        std::string Plate;
        int32_t Gems = 0;
        bool ForceTrophies = false; ///< Set the trophies to `ForceTrophiesCount`.
        int32_t ForceTrophiesCount = 0;
        bool ResetAccount = false;
        bool ResetChallenges = false;
        bool ResetCheating = false;
        bool ResetSeason = false;
        bool ResetSpecialDeals = false;
        bool ResetTrophyHunt = false;
    };
    static void SupportTicket(const std::vector<uint8_t>& reply, SupportTicketResult& result);

    // ---- Challenges, the daily challenge, seasons and the map challenge ----

    /// Joining a challenge of a kind (or the one with `challengeId`) with the cars of the player's cards. Signed.
    static void ChallengeJoin(GameMessage& message, const std::string& challengeName, const std::string& userId,
                              const std::string& name, const std::string& plate,
                              const std::vector<std::shared_ptr<Card>>& cards, const std::string& challengeId);
    /// A duel entry's push, update or claim, from the entry itself; unsigned. A missing id, name or plate of the
    /// entry is set to the empty text first.
    static void ChallengeRace(GameMessage& message, const std::string& challengeId, const std::string& type,
                              uint8_t status, int64_t timestamp, ChallengeDuelData& entry,
                              const std::shared_ptr<UserAdditionalData>& appearance, float replayTime,
                              const std::vector<uint8_t>& replay);
    /// The player's own result (slot and side 0, the profile's account id); signed. The daily challenge join and
    /// result put the profile format version in `challengeId` and the daily challenge's name in `type`.
    static void ChallengeRace(GameMessage& message, const std::string& challengeId, const std::string& type,
                              uint8_t status, int64_t timestamp, const std::string& name, const std::string& plate,
                              const std::shared_ptr<UserAdditionalData>& appearance, float raceTime, float replayTime,
                              schema::MetaGame::ECard car, const std::vector<uint8_t>& replay);
    /// One challenge record the servers sent.
    struct ChallengeRaceRecord {
        std::string challengeId;
        std::string userId;
        std::string type;
        uint8_t status = 0;
        int64_t timestamp = 0;
        int32_t slot = 0;
        int32_t side = 0;
        std::string name;
        std::string plate;
        std::optional<schema::MetaGame::ECard> car;     ///< None for a value of 32000 or more.
        std::shared_ptr<UserAdditionalData> appearance; ///< Null for none or for JSON that does not read.
        float raceTime = 0;
        float replayTime = 0;
        std::vector<uint8_t> replay;
    };
    /// Throws `WireError` for a time stamp that is no number.
    static ChallengeRaceRecord ChallengeRace(const std::vector<uint8_t>& reply);
    /// Only the slot and side of a challenge record.
    static std::pair<int32_t, int32_t> ChallengeRaceSlot(const std::vector<uint8_t>& reply);
    /// The daily challenge board, or its missing parts. Signed.
    static void GetDailyChallenge(GameMessage& message, const std::vector<uint16_t>* missingParts);
    /// One part of the board: a whole challenge record datagram.
    static wire::MultiResponseWrapper MultiResponseWrapper(const std::vector<uint8_t>& reply);

    /// The season request: the season the player plays (its number and its end as a date value) and the trophies.
    /// Signed.
    static void SeasonInfo(GameMessage& message, const GamePlayer& player, uint32_t seasonId, int64_t endTime,
                           int32_t trophies);
    /// The server's running season: its number and its end in whole seconds since 1970 (UTC).
    struct SeasonInfoReply {
        uint32_t seasonId = 0;
        int64_t endSeconds = 0;
    };
    /// Throws `WireError` when the end is no number.
    static SeasonInfoReply SeasonInfo(const std::vector<uint8_t>& reply);

    /// One action on the map challenge, with its parameter block. Signed.
    static void MapAction(GameMessage& message, wire::MapAction::Action action, const std::string& mapId,
                          const std::vector<uint8_t>& parameter);
    /// The parameter block of a map race action.
    static std::vector<uint8_t> MapReplay(const CarRecordSave& record);
    /// The map's state after an action, read with the map's shape; cars of 32000 or more read as 0 and times
    /// become date values. With the error byte set only `error` is filled.
    struct MapStateReply {
        bool error = false;
        uint8_t result = 0;
        wire::MapState state; ///< Times as date values.
        std::vector<uint8_t> replay;
    };
    static MapStateReply MapState(const std::vector<uint8_t>& reply, const wire::MapShape& shape);
    /// The joined map challenge; type `wire::MapInfo::NoMap` when the player has none. `shapeOf` gives a map
    /// type's shape, none for a type the game does not know (the read then fails).
    static wire::MapInfo MapInfo(const std::vector<uint8_t>& reply,
                                 std::function<std::optional<wire::MapShape>(uint8_t)> shapeOf);

    // ---- Chat, leaderboards, friends, geolocation and auctions ----

    /// The longest chat line, in UTF-16 units; longer lines are cut.
    static constexpr size_t MaxChatUnits = 128;
    static void SendChatMessage(GameMessage& message, const std::string& text, const std::string& room,
                                const std::string& recordId);
    static void RecentMessages(GameMessage& message, const std::string& room,
                               const std::vector<uint16_t>* missingLines);
    static wire::NewChatMessage NewChatMessage(const std::vector<uint8_t>& reply);

    static void GetLeaderboardNew(GameMessage& message, const std::vector<uint16_t>* missingParts);
    static void GetLeaderboardSpecial(GameMessage& message, const std::string& board, const std::string& parameter,
                                      const std::vector<uint16_t>* missingParts);
    /// One leaderboard row; a car the game does not know shows as the coming-soon car.
    struct LeaderboardRow {
        int32_t position = 0;
        std::string name;
        std::string plate;
        schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
        int32_t level = 0;
        int32_t score = 0;
        int32_t rowCount = 0;
        std::shared_ptr<UserAdditionalData> appearance;
    };
    static LeaderboardRow LeaderboardResultNew(const std::vector<uint8_t>& reply);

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
    /// A friend request of `player`: its own data, adding, removing or looking up another player. The profile and
    /// the device fill what every such request carries. Signed; the own data carries the access token.
    static void FriendDataUpdate(GameMessage& message, const GamePlayer& player, const FriendDataArguments& arguments);
    static FriendDataReply FriendDataUpdate(const std::vector<uint8_t>& reply);
    static void GetFriends(GameMessage& message, const std::vector<uint16_t>* missingParts);
    static uint8_t SimpleStatus(const std::vector<uint8_t>& reply);
    static void GetFriendChallenges(GameMessage& message, const std::string& kind,
                                    const std::vector<uint16_t>* missingParts);
    static wire::FriendChallenge FriendChallenge(const std::vector<uint8_t>& reply);

    /// The Chinese edition's question for the region the player plays from.
    static void GeoLocation(GameMessage& message);
    static std::string GeoLocation(const std::vector<uint8_t>& reply);

    /// The poll of the running auctions of the player's league, carrying the votes cast since the last one.
    static void GetAuctionState(GameMessage& message, schema::MetaGame::League league,
                                const std::vector<std::string>& leftVotes, const std::vector<std::string>& rightVotes);
    /// Reads the auction poll's reply into both lists, which it empties first.
    static void AuctionState(const std::vector<uint8_t>& reply, std::vector<std::shared_ptr<::AuctionState>>& states,
                             std::vector<std::shared_ptr<AuctionPrevBuyer>>& buyers);
    /// A bid on an auction for the player. Signed; answered by a status byte.
    static void AuctionPurchase(GameMessage& message, const std::string& name, const std::string& plate,
                                const std::shared_ptr<UserAdditionalData>& appearance, const std::string& auctionId,
                                uint32_t price, uint8_t payer);

private:
    /// `Body` = the datagram of `body` with this message's weak id and the platform byte.
    template <class Layout>
    void Fill(const Layout& body);
    /// The same, signed with the access token (checksum 0 and `NeedToReCRC` while there is none).
    template <class Layout>
    void FillSigned(const Layout& body, const std::string& accessToken);
};
