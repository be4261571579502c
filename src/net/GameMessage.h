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

private:
    static void WriteHeader(BinaryWriter& writer, Type type, uint8_t weakId);
};
