#include "net/wire/ChallengeMessages.h"
#include "net/wire/ServerMessages.h"
#include "server/Arena.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

using namespace servertest;

wire::LeagueRace LeagueRun(const std::string& userId, uint8_t slot) {
    wire::LeagueRace race;
    race.league = 2;
    race.race = 5;
    race.slot = slot;
    race.replayFormat = 3;
    race.version = "2.0.00";
    race.userId = userId;
    race.car = 7;
    race.time = 58.5f;
    race.replay.assign(2000, 0x5a);
    return race;
}

wire::GetLeagueRaces AskForRuns() {
    wire::GetLeagueRaces ask;
    ask.league = 2;
    ask.race = 5;
    ask.replayFormat = 3;
    ask.version = "2.0.00";
    return ask;
}

/// A datagram from the address to the work port, a little after the last request, as a game sends them.
std::vector<Bytes> FromAddress(Arena& arena, const std::string& ip, const Bytes& datagram) {
    arena.clock.AdvanceSeconds(0.01);
    return arena.server->OnDatagram(datagram, server::Address{ip, 9400});
}

// A phone asleep for longer than an HTTP exchange proves its address comes back with datagrams only (in the middle
// of a race nothing uploads its own data): the season report it sends at the resume, signed with its token, makes
// its address proven again, so its league run is kept and its long answers come back over UDP.
TEST(ServerSenderProof, APlayersSignedDatagramProvesTheirAddressAgainAfterALongSleepAndNobodyElsesDoes) {
    Arena arena;
    const Arena::Player ada = arena.Join("ada");
    const Arena::Player eve = arena.Join("eve");
    arena.Send(eve, LeagueRun("eve", 2));
    arena.clock.AdvanceSeconds(30 * 3600);
    ASSERT_FALSE(arena.server->SenderIsProven(ada.ip)) << "an HTTP exchange proves its address for a day";
    const auto keptRuns = [&] { return arena.Send(eve, AskForRuns()).size(); };
    const auto askOverUdp = [&](uint8_t weakId) {
        return FromAddress(arena, ada.ip, wire::Encode(AskForRuns(), weakId, ada.platform));
    };
    EXPECT_TRUE(askOverUdp(1).empty()) << "an unproven address draws no long answer";
    FromAddress(arena, ada.ip, wire::Encode(LeagueRun("ada", 3), 2, ada.platform));
    EXPECT_EQ(keptRuns(), 1u) << "the run of an unproven address is acknowledged but not kept";

    // Neither a player's own signature from a source forged to be another's address, nor a wrong one, proves it.
    wire::SeasonInfo season;
    season.userId = "eve";
    season.trophies = 1000;
    FromAddress(arena, ada.ip, wire::EncodeSigned(season, 3, eve.platform, eve.token));
    season.userId = "ada";
    FromAddress(arena, ada.ip, wire::EncodeSigned(season, 4, ada.platform, eve.token));
    EXPECT_FALSE(arena.server->SenderIsProven(ada.ip));
    EXPECT_TRUE(askOverUdp(5).empty());

    FromAddress(arena, ada.ip, wire::EncodeSigned(season, 6, ada.platform, ada.token));
    EXPECT_TRUE(arena.server->SenderIsProven(ada.ip));
    FromAddress(arena, ada.ip, wire::Encode(LeagueRun("ada", 3), 7, ada.platform));
    EXPECT_EQ(keptRuns(), 2u);
    EXPECT_GT(askOverUdp(8).size(), 2u) << "both kept runs come back, each cut into parts";

    // The renewed proof is kept: a restarted server still takes the address's runs.
    server::Server restarted(arena.store, Arena::Settings(), arena.clock, server::Endpoints{});
    EXPECT_TRUE(restarted.SenderIsProven(ada.ip));
}

} // namespace
