/*
 * Checks how the game corrects the device clock from a server time and how it judges the time of a
 * cloud save. The fixture sets a tolerance of 60 seconds, and its helpers build server and save
 * times relative to the current clocks, so the cases do not depend on the date of the run.
 * `ServerTimeCorrection` is static: a value set by one call is what later clock readings and save
 * times build on.
 */
#include "HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

#include <limits>

using engine::Date;
using testsupport::HubWorld;

namespace {

constexpr int ToleranceSeconds = 60;

/// A world whose settings tolerate a minute of clock deviation.
class CorrectedTime : public testing::Test {
protected:
    HubWorld game;

    void SetUp() override {
        auto settings = std::make_shared<GameSettings>();
        settings->CheatingSaveTime = ToleranceSeconds;
        Game::SetSettings(settings);
    }

    /// The server clock, as a discovery reply carries it, `deviceAhead` seconds behind the device clock.
    static int64_t ServerClock(int64_t deviceAhead) {
        return Date::UtcNow().AddSeconds(double(-deviceAhead)).ToBinary();
    }

    /// A cloud save's time in local milliseconds, `behind` seconds before the corrected clock.
    static int64_t SaveTime(int64_t behind) {
        // Measured from the corrected clock, so a correction already in force does not show up as
        // a deviation of the save.
        const Date saved = Game::CorrectedNow().AddSeconds(double(-behind));
        return (saved.Ticks() - Date::UnixEpochTicks) / Date::TicksPerMillisecond;
    }

    Game& Hub() { return *game.World.CreateObject("Hub")->AddComponent<Game>(); }
};

TEST_F(CorrectedTime, TheServerCorrectsTheClockOnlyBeyondTheTolerance) {
    struct Case {
        int64_t deviceAhead;
        int64_t correction;
    };
    // The limit itself is tolerated: 60 seconds give no correction, while -61 is taken over in
    // full, sign included.
    for (const Case& test : {Case{100, 100}, Case{59, 0}, Case{60, 0}, Case{-100, -100}, Case{-61, -61}}) {
        // Starts from an unlikely value, so that an expected 0 has to be written by the call and
        // cannot be a leftover.
        Game::ServerTimeCorrection = 12345;
        Game::SetServerTimeCorrection(ServerClock(test.deviceAhead));
        EXPECT_EQ(Game::ServerTimeCorrection, test.correction) << test.deviceAhead;
    }
    Game::SetServerTimeCorrection(ServerClock(100));
    // A device 100 seconds ahead has to be set back by 100; the slack of one second covers the
    // time between the two clock readings.
    EXPECT_NEAR((Game::CorrectedNow().ToUniversal() - Date::UtcNow()).TotalSeconds(), -100, 1)
        << "the corrected clock is the server's";
}

TEST_F(CorrectedTime, TimersOnScreenCountByTheServersClockWhileTheDeviceClockIsHoursAhead) {
    constexpr int64_t DeviceAhead = 3 * 3600;
    constexpr int64_t UnlockSeconds = 180;
    for (const bool withProfile : {false, true}) {
        Game::gamePlayer = withProfile ? std::make_shared<GamePlayer>() : nullptr;
        Game::SetServerTimeCorrection(ServerClock(DeviceAhead));
        // An unlock started a minute ago by the servers' clock has two of its three minutes left.
        const Date started = Game::CorrectedNow().AddSeconds(-60.0);
        // By the device clock the unlock would be 10860 seconds old, three hours and a minute, and
        // so long over.
        EXPECT_NEAR(LHelp::GetTimeLeft(started, UnlockSeconds), 120.0, 1.0) << "with a profile: " << withProfile;
    }
}

TEST_F(CorrectedTime, AReplyValueThatIsNoDateLeavesTheCorrectionAlone) {
    // Sets a known correction of 100 first, so that any change made by a bad value shows.
    Game::SetServerTimeCorrection(ServerClock(100));
    // Combined below with a tick count one past `MaxTicks`, this gives a value marked as UTC that
    // lies just outside the range of dates.
    const int64_t utcBit = int64_t(1) << 62;
    for (int64_t value :
         {int64_t(0), Date::NoDate, utcBit | (Date::MaxTicks + 1), std::numeric_limits<int64_t>::min(), int64_t(-1)}) {
        Game::SetServerTimeCorrection(value);
        EXPECT_EQ(Game::ServerTimeCorrection, 100) << value;
    }
}

TEST_F(CorrectedTime, ASaveFarBehindTheClockIsReportedOnceAndCountsAsCheating) {
    Game& hub = Hub();
    hub.SetServerTime(SaveTime(3600), 1);
    EXPECT_EQ(hub.ServerCheating, 3600);
    EXPECT_EQ(hub.CheatingSeconds(), 3600);
    // The same deviation again must not add a second event.
    hub.SetServerTime(SaveTime(3600), 1);
    const std::vector<std::string> events = game.AnalyticsLines("_0003_ServerTimeCheating");
    ASSERT_EQ(events.size(), 1u) << "once per installation";
    EXPECT_NE(events[0].find("3600"), std::string::npos) << events[0];

    // A negative argument puts the save an hour ahead of the clock: the deviation is still
    // recorded, but counts as 0 seconds of cheating.
    hub.SetServerTime(SaveTime(-3600), 1);
    EXPECT_EQ(hub.ServerCheating, -3600);
    EXPECT_EQ(hub.CheatingSeconds(), 0) << "a clock behind the save is no cheating";
}

TEST_F(CorrectedTime, WhileSkippingADeviatingSaveChangesNothingButOneWithinToleranceStillCounts) {
    Game& hub = Hub();
    // A marker value that neither save time would produce, so an untouched field can be told from
    // a rewritten one.
    hub.ServerCheating = 7;
    Game::ServerTimeSkip = true;
    hub.SetServerTime(SaveTime(3600), 1);
    EXPECT_EQ(hub.ServerCheating, 7);
    EXPECT_TRUE(game.AnalyticsLines("ServerTimeCheating").empty());
    // Thirty seconds lie within the tolerance of 60, so this deviation is recorded although
    // skipping is on.
    hub.SetServerTime(SaveTime(30), 1);
    EXPECT_EQ(hub.ServerCheating, 30);
}

TEST_F(CorrectedTime, TheSupportReportNamesAMissingBridgeAndTheDeviation) {
    Game& hub = Hub();
    EXPECT_EQ(hub.CheatingReport(), "CK not init");
    hub.SetServerTime(SaveTime(3600), 1);
    // The deviation is added as a second line; the first one stays.
    EXPECT_EQ(hub.CheatingReport(), "CK not init\nGame-Server = 3600");
}

} // namespace
