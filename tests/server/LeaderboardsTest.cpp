/*
 * Players join a test arena with chosen scores, and the boards are then requested as a game would
 * ask for them. One request brings one reply per row, which Rows decodes in the order received;
 * Global and Special build the two kinds of request on top of it. The tests check who is listed,
 * in what order and from which position, where a long board is cut, and how a finished season is
 * shown after the clock has moved on.
 */
#include "server/Arena.h"

#include <gtest/gtest.h>

namespace {

using namespace servertest;
using Player = Arena::Player;

// An empty board still gives one row, so callers have to look at rowCount and not at the size of
// the result.
std::vector<wire::LeaderboardResultNew> Rows(Arena& arena, const Player& player, const std::vector<uint8_t>& ask) {
    std::vector<wire::LeaderboardResultNew> rows;
    for (const auto& reply : arena.Post(player, ask))
        rows.push_back(ReadAs<wire::LeaderboardResultNew>(reply));
    return rows;
}

std::vector<wire::LeaderboardResultNew> Global(Arena& arena, const Player& player, bool debug = false) {
    wire::GetLeaderboardNew ask;
    // Value 1 asks for the board of the debug players and 2 for the one the Android players are
    // on.
    ask.platform = debug ? 1 : 2;
    return Rows(arena, player, wire::Encode(ask, arena.NextWeakId(), {}));
}

std::vector<wire::LeaderboardResultNew> Special(Arena& arena, const Player& player, const std::string& board,
                                                const std::string& parameter = "") {
    wire::GetLeaderboardSpecial ask;
    ask.platform = 2;
    ask.board = board;
    ask.parameter = parameter;
    ask.userId = player.id;
    return Rows(arena, player, wire::Encode(ask, arena.NextWeakId(), {}));
}

TEST(ServerLeaderboards, BoardsListReservedNamesByScoreFromPositionZeroUpTo256) {
    Arena arena;
    const Player low = arena.Join("low", wire::Platform::Android, 0, 500);
    const Player high = arena.Join("high", wire::Platform::Android, 0, 3000);
    // With 9000 this player would lead the normal board if debug players were let onto it.
    arena.Join("dev", wire::Platform::Debug, 0, 9000);
    // A player who never asked for a unique name is not on the boards: the game knows its row by name alone.
    wire::FriendDataUpdate plain;
    plain.ownId = plain.otherId = "plain";
    plain.name = "plain";
    plain.leagueScore = 2000;
    plain.accessToken = "token-plain-0000-4000-8000-000000000000";
    plain.tokenConfirmed = 1;
    // The upload travels through the client of "low" but is signed with the token of "plain". Its
    // newName flag is left unset, and its score of 2000 would put it between the two listed
    // players.
    arena.Post(low, wire::EncodeSigned(plain, 1, wire::Platform::Android, plain.accessToken));

    const std::vector<wire::LeaderboardResultNew> rows = Global(arena, low);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "high");
    EXPECT_EQ(rows[0].position, 0);
    EXPECT_EQ(rows[0].score, 3000);
    EXPECT_EQ(rows[1].position, 1);
    EXPECT_EQ(rows[1].rowCount, 2);
    EXPECT_EQ(Global(arena, low, true).at(0).name, "dev") << "debug builds have boards of their own";

    const std::vector<wire::LeaderboardResultNew> empty = Special(arena, high, "local", "NO");
    ASSERT_EQ(empty.size(), 1u) << "an empty board is one row of count 0";
    EXPECT_EQ(empty[0].rowCount, 0);
    // An unknown board name is answered in the same way as an empty board.
    EXPECT_EQ(Special(arena, high, "nosuchboard").at(0).rowCount, 0);

    for (int index = 0; index < 260; ++index)
        arena.Join("r" + std::to_string(index), wire::Platform::Android, 0, index);
    // With "low" and "high" there are now 262 players to list. Positions 0 to 255 hold 256 of
    // them, so the six lowest scores, r0 to r5, fall off the end.
    const std::vector<wire::LeaderboardResultNew> full = Global(arena, low);
    ASSERT_EQ(full.size(), 256u) << "positions are bytes";
    EXPECT_EQ(full.back().position, 255);
    EXPECT_EQ(full.back().rowCount, 256);
}

TEST(ServerLeaderboards, PreviousSeasonsComeUnderSeparatorHeadings) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben");
    const auto report = [&](const Player& player, int32_t trophies) {
        wire::SeasonInfo info;
        info.userId = player.id;
        info.trophies = trophies;
        return ReadAs<wire::SeasonInfo>(arena.SendSigned(player, info).at(0)).seasonId;
    };
    EXPECT_EQ(report(ann, 1500), 1u);
    report(ben, 1800);
    EXPECT_EQ(Special(arena, ann, "special").at(0).name, "ben") << "the running season";
    // Fifteen days is more than two seasons of a week, yet the next report gets id 2, since no
    // request came in between. The 100 trophies go to the new season and leave the 1500 of season
    // 1 alone.
    arena.clock.AdvanceSeconds(15 * 86400.0);
    EXPECT_EQ(report(ann, 100), 2u);

    const std::vector<wire::LeaderboardResultNew> past = Special(arena, ann, "prevseasons");
    // The heading takes position 0 and counts as a row, so "ben" is at position 1 and "ann" at 2.
    ASSERT_EQ(past.size(), 3u);
    EXPECT_EQ(past[0].plate, "separator");
    EXPECT_EQ(past[0].name, "season_1");
    EXPECT_EQ(past[1].name, "ben");
    EXPECT_EQ(past[1].score, 1800);
    EXPECT_EQ(past[2].position, 2);
}

} // namespace
