/*
 * Checks that server times become local wall-clock times with the offset valid at that instant,
 * not one fixed offset. A fixed clock with a rule for the switch stands in for the system's clock
 * during each test.
 */
#include "engine/base/Date.h"
#include "engine/base/WallClock.h"
#include "net/CloudKit.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

namespace {

/// A zone two hours ahead of UTC from 2026-03-29 01:00 UTC on, one hour before.
class BridgeTimeZone : public ::testing::Test {
protected:
    static constexpr int64_t SwitchSeconds = 1774746000; // 2026-03-29 01:00:00 UTC
    engine::FixedWallClock clock{engine::Date::FromUnixSeconds(SwitchSeconds).Ticks(), 3600};

    void SetUp() override {
        // Offsets are in ticks of 100 ns: 3600 * 10,000,000 is one hour.
        clock.SetOffsetRule([](int64_t utcTicks) {
            const int64_t switchTicks = engine::Date::FromUnixSeconds(SwitchSeconds).Ticks();
            return (utcTicks < switchTicks ? 3600 : 7200) * int64_t(10'000'000);
        });
        engine::WallClock::SetCurrent(&clock);
    }
    // The global pointer refers to a member of this fixture and must not outlive it.
    void TearDown() override { engine::WallClock::SetCurrent(nullptr); }
};

TEST_F(BridgeTimeZone, AServerTimeStampShowsAsTheLocalWallClockOfItsOwnInstant) {
    EXPECT_EQ(CloudKit::ConvertToLocalTimezone(SwitchSeconds - 1), SwitchSeconds - 1 + 3600);
    EXPECT_EQ(CloudKit::ConvertToLocalTimezone(SwitchSeconds), SwitchSeconds + 7200) << "after the clocks went on";

    const engine::Date shown = LHelp::FromTimestampUTC(SwitchSeconds * 1000 + 999);
    EXPECT_EQ(shown, engine::Date::FromUnixSeconds(SwitchSeconds + 7200)) << "milliseconds below a second drop";
}

} // namespace
