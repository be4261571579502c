#pragma once

#include "server/Exchange.h"

namespace server {

/// Each feature of the server adds the request types it answers; a new feature is one more file and line here.
void AddDiscovery(Router& router);
void AddIdentity(Router& router);
void AddLeagueRaces(Router& router);
void AddRacePairs(Router& router);
void AddSeasons(Router& router);
void AddSupportTickets(Router& router);
void AddFriends(Router& router);
void AddGeoLocation(Router& router);
void AddAuctions(Router& router);
void AddDuels(Router& router);
void AddChat(Router& router);
void AddDaily(Router& router);
void AddLeaderboards(Router& router);
void AddMaps(Router& router);

inline void AddAllFeatures(Router& router) {
    AddDiscovery(router);
    AddIdentity(router);
    AddLeagueRaces(router);
    AddRacePairs(router);
    AddSeasons(router);
    AddSupportTickets(router);
    AddFriends(router);
    AddGeoLocation(router);
    AddAuctions(router);
    AddDuels(router);
    AddChat(router);
    AddDaily(router);
    AddLeaderboards(router);
    AddMaps(router);
}

} // namespace server
