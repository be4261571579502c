/*
 * Turns a message type into fixed text through one switch, with a shared fallback for values that
 * match no case.
 */
#include "net/wire/MessageType.h"

namespace wire {

// The result points to a string literal, so it is never null, stays valid for the whole run and
// must not be freed.
const char* TypeName(Type type) {
    // There is no default label, so a compiler that checks enum switches can warn when a new
    // enumerator has no case here.
    switch (type) {
    case Type::Ok:
        return "Ok";
    case Type::Discovery:
        return "Discovery";
    case Type::DiscoveryResponse:
        return "DiscoveryResponse";
    case Type::SendChatMessage:
        return "SendChatMessage";
    case Type::RecentMessages:
        return "RecentMessages";
    case Type::NewChatMessage:
        return "NewChatMessage";
    case Type::GetLeaderboardNew:
        return "GetLeaderboardNew";
    case Type::LeaderboardResultNew:
        return "LeaderboardResultNew";
    case Type::LeagueRace:
        return "LeagueRace";
    case Type::GetLeagueRaces:
        return "GetLeagueRaces";
    case Type::SplitMessage:
        return "SplitMessage";
    case Type::ChallengeJoin:
        return "ChallengeJoin";
    case Type::ChallengeRace:
        return "ChallengeRace";
    // Requests and answers can share a type: both the FriendDataUpdate and FriendRow layouts give
    // this name, so the name alone does not tell the direction. The same holds for GeoLocation,
    // AuctionState and SupportTicket.
    case Type::FriendDataUpdate:
        return "FriendDataUpdate";
    case Type::GetFriends:
        return "GetFriends";
    case Type::SimpleStatus:
        return "SimpleStatus";
    case Type::GetFriendChallenges:
        return "GetFriendChallenges";
    case Type::FriendChallenge:
        return "FriendChallenge";
    case Type::GetDailyChallenge:
        return "GetDailyChallenge";
    case Type::MultiResponseWrapper:
        return "MultiResponseWrapper";
    case Type::SeasonInfo:
        return "SeasonInfo";
    case Type::GetLeaderboardSpecial:
        return "GetLeaderboardSpecial";
    case Type::MapAction:
        return "MapAction";
    case Type::MapState:
        return "MapState";
    case Type::MapInfo:
        return "MapInfo";
    case Type::MapReplay:
        return "MapReplay";
    case Type::GeoLocation:
        return "GeoLocation";
    case Type::AuctionState:
        return "AuctionState";
    case Type::AuctionPurchase:
        return "AuctionPurchase";
    case Type::CreateSupportTicket:
        return "CreateSupportTicket";
    case Type::SupportTicket:
        return "SupportTicket";
    case Type::RacePair:
        return "RacePair";
    case Type::GetRacePairs:
        return "GetRacePairs";
    }
    // Type has a fixed uint8_t base, so a cast from any byte is valid even without an enumerator;
    // byte 28, for example, matches no case and ends here.
    return "Unknown";
}

} // namespace wire
