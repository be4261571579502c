#pragma once

#include <cstddef>
#include <cstdint>

namespace wire {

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
    MapReplay = 32, ///< Never a datagram: the replay block inside a map race action.
    GeoLocation = 33,
    AuctionState = 34,
    AuctionPurchase = 35,
    CreateSupportTicket = 36,
    SupportTicket = 37,
    RacePair = 38,
    GetRacePairs = 39,
};

/// The type's name as logs show it; "Unknown" for an unused value.
const char* TypeName(Type type);

/// The platform byte of the header: which build sent the request.
enum class Platform : int8_t { Other = 0, Debug = 1, Android = 2 };

/// Bytes of type and weak id, which every datagram starts with.
inline constexpr size_t HeaderBytes = 2;
/// Bytes of the checksum that ends a signed request.
inline constexpr size_t ChecksumBytes = 4;

} // namespace wire
