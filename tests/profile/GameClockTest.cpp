/*
 * Pins down what time the profile believes it is, by moving a test clock. GamePlayer::Now starts
 * from Game::CorrectedNow, does not fall below the live profile's HighestNow, and on request also
 * takes off the deviation in ServerCheating.
 */
#include "ProfileWorld.h"

namespace {

using testsupport::ProfileWorld;
using GameClock = ProfileWorld;

TEST_F(GameClock, SettingTheDeviceClockBackGainsNothingAfterAnEconomyChange) {
    const std::shared_ptr<GamePlayer> player = Live(std::make_shared<GamePlayer>());
    const engine::Date changedAt = Game::CorrectedNow();
    player->AddActionCounter(1);
    EXPECT_EQ(player->ActionCounter, 1);

    // A day back, the mark raised by AddActionCounter holds the time still; it runs on once the
    // clock has passed the mark, here by 5 seconds.
    clock.AdvanceSeconds(-86400);
    EXPECT_EQ(GamePlayer::Now(false), changedAt);
    clock.AdvanceSeconds(86400 + 5);
    EXPECT_EQ(GamePlayer::Now(false), changedAt.AddSeconds(5));
}

TEST_F(GameClock, AClockAheadOfTheCloudSaveCountsTwiceOnlyWhenAskedTo) {
    Game& hub = AddHub();
    hub.ServerCheating = 3600;
    const engine::Date corrected = Game::CorrectedNow();
    // One hour of deviation is taken off twice, 2 * 3600 = 7200 seconds, when the argument is
    // true, and not at all when it is false.
    EXPECT_EQ(GamePlayer::Now(true), corrected.AddSeconds(-7200));
    EXPECT_EQ(GamePlayer::Now(false), corrected);
    // The tolerance is inclusive: a deviation equal to CheatingSaveTime is ignored.
    hub.ServerCheating = Game::settings().CheatingSaveTime;
    EXPECT_EQ(GamePlayer::Now(true), corrected) << "a deviation within the tolerance counts as none";
}

TEST_F(GameClock, OnlyTheLiveProfileHoldsTheClockBack) {
    auto copy = std::make_shared<GamePlayer>();
    copy->HighestNow = Game::CorrectedNow().AddDays(3).ToBinary();
    EXPECT_EQ(GamePlayer::Now(false), Game::CorrectedNow());
    // The same mark, three days ahead, takes effect as soon as its profile becomes the live one.
    Live(copy);
    EXPECT_EQ(GamePlayer::Now(false), Game::CorrectedNow().AddDays(3));
}

TEST_F(GameClock, CountingNoChangeStillRaisesTheHighWaterMark) {
    const std::shared_ptr<GamePlayer> player = Live(std::make_shared<GamePlayer>());
    player->AddActionCounter(0);
    EXPECT_EQ(player->ActionCounter, 0);
    EXPECT_EQ(engine::Date::FromBinary(player->HighestNow), Game::CorrectedNow());
}

TEST_F(GameClock, TodayChangesAtMidnight) {
    clock.SetUtcNowTicks(engine::Date(2026, 6, 1, 23, 59).Ticks());
    EXPECT_EQ(GamePlayer::Today(false), engine::Date(2026, 6, 1));
    EXPECT_EQ(GamePlayer::Today(false).Kind(), engine::DateKind::Unmarked);
    clock.SetUtcNowTicks(engine::Date(2026, 6, 2).Ticks());
    EXPECT_EQ(GamePlayer::Today(false), engine::Date(2026, 6, 2));
}

} // namespace
