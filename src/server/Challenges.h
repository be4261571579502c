#pragma once

#include "net/wire/ChallengeMessages.h"
#include "server/Exchange.h"
#include "server/Store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// Players meet only players of the same build and version: a debug build's challenges run for minutes and its
/// daily challenge hourly, and two versions of the game may race different tracks for one id.
std::string PoolOf(bool debugBuild, std::string_view version);

/// The challenge of that id, or the one it was paired into.
std::optional<Challenge> ResolveChallenge(Store& store, const std::string& id);

/// The place the player holds in the challenge; none when they hold none.
const ChallengePlace* PlaceOf(const std::vector<ChallengePlace>& places, const std::string& userId);

/// Replays the server keeps and sends back, as long as the game lets them be.
inline constexpr size_t MaxReplayBytes = 16384;

/// Friends' challenges of a kind that still have a place for the asker (`GetFriendChallenges`).
void AnswerFriendChallenges(Exchange& exchange);
/// The daily challenge's join and results (`ChallengeRace` with the daily status).
void AnswerDailyRace(Exchange& exchange, const wire::Framed<wire::ChallengeRace>& request);

/// Keeps a notice for a member of a challenge that changed (a place taken, a result): the one the player chose by
/// `flag`, or else a quiet one, so that a game showing the challenge refreshes it while the phone shows nothing.
void NotifyMember(Store& store, const std::string& userId, uint8_t flag, const std::string& text, int64_t nowSeconds);

} // namespace server
