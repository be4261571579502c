/*
 * Exports the settings from the game's source assets, parses them with the server's own parser and
 * pins the values, so a change in the assets, the export or the parser shows up here. Both
 * settings tests load the assets into a world of their own first. The last test needs no assets:
 * it sends datagrams straight into a loopback server and moves its clock by hand.
 */
#include "server/ServerSettings.h"
#include "core/ServerExport.h"
#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "net/wire/ServerMessages.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

using namespace servertest;

TEST(ServerSettings, TheShippedMapIsPlayedByTheLayoutTheGameShows) {
    engine::World world;
    engine::Assets& assets =
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    const server::ServerSettings settings = server::ServerSettings::Parse(
        ServerExport::GameSettingsJson(assets), ServerExport::AuctionsJson(assets), ServerExport::MetaGameJson(assets));
    const server::MapLayout* map = settings.FindMap(0);
    // An ASSERT, because the lines below dereference the pointer; a null has to end the test here.
    ASSERT_TRUE(map) << "a layout the server cannot play is left out";
    EXPECT_EQ(map->playerCount, 3);
    EXPECT_EQ(map->nodeCount, 13);
    EXPECT_EQ(map->roads.size(), 18u);
    EXPECT_EQ(map->blueStarts, (std::vector<int>{1, 2, 3}));
    // The rarities run from 0 to 3, one for each of the four car lists checked below. Rarities 0
    // and 1 come twice, so a list with a single car could not fill both places without a repeat.
    EXPECT_EQ(map->garageRarities, (std::vector<int>{0, 0, 1, 1, 2, 3}));
    EXPECT_EQ(map->packTiers.size(), 2u);
    EXPECT_EQ(map->matchingKickSeconds, 30);
    ASSERT_EQ(settings.carsByRarity.size(), 4u);
    for (const std::vector<uint16_t>& cars : settings.carsByRarity)
        EXPECT_GE(cars.size(), 2u) << "each rarity has cars for two garage places";
}

TEST(ServerSettings, AreReadFromTheGamesOwnExportedData) {
    engine::World world;
    engine::Assets& assets =
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    // The meta game export is left out, which Parse allows; no check below asks for a map.
    const server::ServerSettings settings =
        server::ServerSettings::Parse(ServerExport::GameSettingsJson(assets), ServerExport::AuctionsJson(assets));
    EXPECT_EQ(settings.maxFriendCount, 30);
    EXPECT_EQ(settings.dailyChallengeName, "DailySprint");
    // Every challenge kind of the settings, with the numbers that decide who races whom and for how long.
    const server::ChallengeKind* team = settings.FindKind("3vs3style");
    ASSERT_TRUE(team);
    EXPECT_EQ(team->carCount, 3);
    // In seconds: 172800 is 48 hours, and the join buffer of 7200 is 2 hours.
    EXPECT_EQ(team->timeLength, 172800);
    EXPECT_EQ(team->joinTimeBuffer, 7200);
    ASSERT_TRUE(settings.FindKind("2vs2withfriends"));
    EXPECT_TRUE(settings.FindKind("2vs2withfriends")->withFriends);
    ASSERT_TRUE(settings.FindKind("5vs5"));
    EXPECT_TRUE(settings.FindKind("5vs5")->weekendOnly);
    // An unknown name gives null, not some default kind, so callers have to check the result.
    EXPECT_FALSE(settings.FindKind("NoSuchKind"));
    ASSERT_EQ(settings.auctionPools.size(), 3u);
    // Points into settings.auctionPools, so it is good only while settings lives unchanged. If
    // several names matched, the last pool would be taken.
    const server::AuctionPool* rookies = nullptr;
    for (const server::AuctionPool& pool : settings.auctionPools)
        if (pool.name.find("Rookies") != std::string::npos) rookies = &pool;
    ASSERT_TRUE(rookies);
    // The pool's file names "League3" to "League8": league indexes 2 to 7.
    EXPECT_EQ(rookies->lowestLeague, 2);
    EXPECT_EQ(rookies->highestLeague, 7);
    EXPECT_EQ(rookies->cooldownSeconds, 1800);
    ASSERT_TRUE(rookies->Find("R_GEMS_60"));
    EXPECT_EQ(rookies->Find("R_GEMS_60")->gemReward, 60);
    EXPECT_EQ(rookies->Find("R_GEMS_60")->priceDropPerSecond, 25);
    // Every vote is between two prizes of the pool that the vote's view can show: plates and paint jobs, never a
    // gem pack, which sells in its own lane.
    for (const server::AuctionPool& pool : settings.auctionPools) {
        EXPECT_GE(pool.pairs.size(), 2u) << pool.name;
        for (const auto& [left, right] : pool.pairs)
            for (const std::string& candidate : {left, right}) {
                const server::AuctionItem* item = pool.Find(candidate);
                ASSERT_TRUE(item) << pool.name << " " << candidate;
                EXPECT_EQ(item->gemReward, 0) << pool.name << " " << candidate;
            }
    }
}

// No time passes during the 200 requests, so nothing is refilled and exactly the burst is
// answered. The 200 must stay above the configured burst, or the limit is never reached and the
// two numbers differ.
TEST(ServerLimits, ASenderThatProvedNothingIsHeldToASmallRate) {
    LoopbackServer server;
    const server::Address forged{"198.51.100.7", 9339};
    const Bytes discovery = wire::Encode(wire::Discovery{}, 1, wire::Platform::Other);
    size_t answered = 0;
    for (int request = 0; request < 200; ++request)
        answered += server.game->OnDatagram(discovery, forged).size();
    // A dropped request adds no replies, so the sum equals the burst only when each answered
    // discovery gets exactly one datagram.
    EXPECT_EQ(answered, size_t(server.game->Limits().unproven.burst));
    server.clock.AdvanceSeconds(1);
    EXPECT_FALSE(server.game->OnDatagram(discovery, forged).empty()) << "the allowance comes back with time";
}

} // namespace
