/*
 * Plays the daily challenge through Arena: Daily posts a join or a result and returns the player's
 * own record, and Board fetches the rows of the board that player sits on. A day is known by the
 * time of its end, and a player stays on the day they joined until they join again, so the order
 * of joins and clock jumps decides which board is seen.
 */
#include "server/Arena.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace servertest;
using Player = Arena::Player;

constexpr int64_t Day = 86400;

// Whole division drops the time of day: 1,800,000,000 s is day 20833, so the result is 20834 x
// 86400 = 1,800,057,600. Exactly at midnight it gives the midnight after.
int64_t NextMidnight(const Arena& arena) {
    return (arena.clock.UnixSeconds() / Day + 1) * Day;
}

/// A join (time 0) or a result, as the game sends them: the version in the id, the daily kind in the type.
wire::ChallengeRace Daily(Arena& arena, const Player& player, float time, std::vector<uint8_t> replay = {},
                          float replayTime = 30) {
    wire::ChallengeRace race;
    race.challengeId = "2.0.00";
    race.userId = player.id;
    race.challengeType = "DailySprint";
    race.status = wire::ChallengeRace::DailyStatus;
    race.name = player.id;
    race.plate = "00_Default";
    race.car = 23;
    race.raceTime = time;
    race.replayTime = replayTime;
    race.replay = std::move(replay);
    const auto replies = arena.SendSigned(player, race);
    EXPECT_EQ(replies.size(), 1u);
    return ReadAs<wire::ChallengeRace>(replies.at(0));
}

// Each reply wraps a part whose content is a datagram of its own and is decoded a second time.
// Part ids count from 0, and a part with a count of 0 ends the list without adding a row.
std::vector<wire::ChallengeRace> Board(Arena& arena, const Player& player) {
    wire::GetDailyChallenge ask;
    ask.userId = player.id;
    ask.dailyName = "DailySprint";
    ask.version = "2.0.00";
    std::vector<wire::ChallengeRace> rows;
    for (const auto& reply : arena.SendSigned(player, ask)) {
        const wire::MultiResponseWrapper part = ReadAs<wire::MultiResponseWrapper>(reply);
        EXPECT_EQ(part.partId, rows.size());
        if (part.partCount == 0) break;
        rows.push_back(ReadAs<wire::ChallengeRace>(part.content));
    }
    return rows;
}

TEST(ServerDaily, AJoinAddsARowAResultKeepsTheBestAndTheJoinedDayStaysFrozen) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben"), cat = arena.Join("cat");
    const int64_t today = NextMidnight(arena);

    const wire::ChallengeRace joined = Daily(arena, ann, 0);
    EXPECT_EQ(joined.challengeType, "DailySprint");
    EXPECT_EQ(joined.timestamp, today) << "the day's id is its end, the next UTC midnight";
    EXPECT_EQ(joined.raceTime, 0);
    EXPECT_EQ(Daily(arena, ann, 62.5f).raceTime, 62.5f);
    EXPECT_EQ(Daily(arena, ann, 70).raceTime, 62.5f) << "a slower run keeps the best";
    EXPECT_EQ(Daily(arena, ann, 60).raceTime, 60);
    Daily(arena, ben, 0);
    EXPECT_EQ(Daily(arena, ben, 58, {9, 9}, std::nanf("")).raceTime, 58) << "a replay length that is no number";
    Daily(arena, cat, 0);

    // The order is ben with 58, ann with 60, then cat, whose time of 0 means no run and must not
    // rank as the fastest.
    const std::vector<wire::ChallengeRace> board = Board(arena, ann);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].userId, "ben");
    EXPECT_EQ(board[1].userId, "ann") << "the asker's own row is listed";
    EXPECT_EQ(board[2].userId, "cat");
    EXPECT_EQ(board[2].raceTime, 0) << "a joiner without a run has a row without a time";
    EXPECT_EQ(board[0].replay, (std::vector<uint8_t>{9, 9})) << "the next faster rival's run comes along";
    EXPECT_TRUE(board[1].replay.empty());
    EXPECT_TRUE(Board(arena, ben)[0].replay.empty()) << "nobody is faster than ben";

    // After midnight ann still sees her day, final; a late result is answered with that day and changes nothing.
    arena.clock.AdvanceSeconds(Day);
    // 50 would beat ann's 60 if it counted, so the unchanged time shows that her day is closed.
    const wire::ChallengeRace late = Daily(arena, ann, 50);
    EXPECT_EQ(late.timestamp, today);
    EXPECT_EQ(late.raceTime, 60);
    EXPECT_EQ(Board(arena, ann).size(), 3u);
    EXPECT_EQ(Daily(arena, ann, 0).timestamp, today + Day) << "joining again moves her to the new day";
    EXPECT_EQ(Board(arena, ann).size(), 1u);

    // Ann's connection carries a join for dan, who never registered, without a signature.
    wire::ChallengeRace unsignedJoin;
    unsignedJoin.userId = "dan";
    unsignedJoin.challengeType = "DailySprint";
    unsignedJoin.status = wire::ChallengeRace::DailyStatus;
    const auto reply = ReadAs<wire::ChallengeRace>(arena.Send(ann, unsignedJoin).at(0));
    EXPECT_NE(reply.challengeId, "ERROR") << "the daily join has no refusal";
    EXPECT_EQ(reply.timestamp, today + Day);
}

TEST(ServerDaily, ABusyDayIsSplitIntoBoundedBoardsAndDebugBuildsRunHourly) {
    Arena arena; // boards of three rows
    std::vector<Player> players;
    for (int index = 0; index < 4; ++index) {
        players.push_back(arena.Join("p" + std::to_string(index)));
        Daily(arena, players.back(), 0);
    }
    EXPECT_EQ(Board(arena, players[0]).size(), 3u);
    EXPECT_EQ(Board(arena, players[3]).size(), 1u) << "the fourth joiner opens the day's second board";

    const Player dev = arena.Join("dev", wire::Platform::Debug);
    // The clock stands exactly on a full hour, 500,000 x 3600, and the id is still the end of the
    // hour that begins: 1,800,003,600.
    EXPECT_EQ(Daily(arena, dev, 0).timestamp, (arena.clock.UnixSeconds() / 3600 + 1) * 3600);
    EXPECT_EQ(Board(arena, dev).size(), 1u) << "debug builds have boards of their own";
}

} // namespace
