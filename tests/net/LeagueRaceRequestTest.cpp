/*
 * Builds a league race request and compares its body byte by byte with one written out by hand.
 */
#include "../profile/ProfileWorld.h"

#include "net/GameMessage.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

namespace {

class LeagueRaceRequest : public testsupport::ProfileWorld {};

TEST_F(LeagueRaceRequest, AsksForTheRaceOfTheLeagueInThisGamesReplayFormatAndVersion) {
    GameMessage request(GameMessage::Type::LeagueRace, nullptr, true, GameMessage::TransportMode::Any);
    GameMessage::GetLeagueRaces(request, schema::MetaGame::League7, 258);
    // League7 goes out as 6, counted from zero, and race 258 as 2, 1, low byte first (2 + 1 *
    // 256).
    std::vector<uint8_t> expected{15, request.MessageWeakId, 2, 6, 2, 1, uint8_t(GamePlayer::ReplayVersionSlot)};
    const std::string version(GamePlayer::Version);
    expected.push_back(uint8_t(version.size()));
    // High byte of the version's length, so the text must stay under 256 characters.
    expected.push_back(0);
    expected.insert(expected.end(), version.begin(), version.end());
    EXPECT_EQ(request.Body, expected) << "type, weak id, the phone, league 7, race 258, replay slot, data version";
    EXPECT_EQ(request.RequestType(), GameMessage::Type::GetLeagueRaces);
}

} // namespace
