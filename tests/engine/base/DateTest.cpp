/*
 * Pins the Date and TimeSpan value types to fixed numbers: calendar parts, arithmetic, the 64-bit
 * stored form, Unix time, clock reads and text. A date is a tick count plus a kind, and equality
 * looks at the ticks alone, so the kind is checked separately where it matters. Zone conversions
 * take a clock as an argument, and FixedWallClock supplies a chosen moment and offset, which keeps
 * the results independent of the machine.
 */
#include "engine/base/Date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

// 36,000,000,000 ticks, past the range of 32 bits, so products with an offset must stay in
// int64_t.
constexpr int64_t hour = Date::TicksPerHour;

TEST(Date, DecodesCalendarParts) {
    // Ticks, weekdays and days of the year from an independent calendar library.
    const struct {
        int year, month, day, hourOfDay, minute, second;
        // Counted from midnight on 1 January of year 1. A tick is 100 ns, so 1970 begins 719,162
        // days * 864,000,000,000 ticks later.
        int64_t ticks;
        int weekday;
        int dayOfYear;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},
        {1970, 1, 1, 0, 0, 0, 621355968000000000, 4, 1},
        {2000, 1, 1, 0, 0, 0, 630822816000000000, 6, 1},
        {2024, 2, 29, 13, 45, 7, 638448111070000000, 4, 60},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000, 5, 365},
    };
    for (const auto& c : cases) {
        const Date date(c.year, c.month, c.day, c.hourOfDay, c.minute, c.second);
        EXPECT_EQ(date.Ticks(), c.ticks) << c.year;
        const Date decoded(c.ticks);
        EXPECT_EQ(decoded.Year(), c.year);
        EXPECT_EQ(decoded.Month(), c.month);
        EXPECT_EQ(decoded.Day(), c.day);
        EXPECT_EQ(decoded.Hour(), c.hourOfDay);
        EXPECT_EQ(decoded.Minute(), c.minute);
        EXPECT_EQ(decoded.Second(), c.second);
        EXPECT_EQ(decoded.DayOfWeek(), c.weekday) << c.year;
        EXPECT_EQ(decoded.DayOfYear(), c.dayOfYear) << c.year;
    }
    EXPECT_EQ(Date(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(Date(2024, 2, 29, 13, 45, 7).DatePart(), Date(2024, 2, 29));
    EXPECT_EQ(Date(2024, 2, 29, 13, 45, 7, DateKind::Local).DatePart().Kind(), DateKind::Local);
    EXPECT_THROW(Date(2023, 2, 29), std::out_of_range);
}

TEST(Date, AddsCalendarUnitsAndSaturatesAtTheEnds) {
    // A day the target month lacks becomes that month's last day, here 28 February; four years on
    // the 29th exists again and is kept.
    EXPECT_EQ(Date(2024, 2, 29).AddYears(1), Date(2025, 2, 28));
    EXPECT_EQ(Date(2024, 2, 29).AddYears(4), Date(2028, 2, 29));
    EXPECT_EQ(Date(2023, 1, 31, 8, 0, 0).AddMonths(1), Date(2023, 2, 28, 8, 0, 0));
    EXPECT_EQ(Date(2023, 12, 15).AddMonths(-12), Date(2022, 12, 15));
    EXPECT_EQ(Date(2024, 2, 28).AddDays(1.5), Date(2024, 2, 29, 12, 0, 0));
    EXPECT_EQ(Date(2024, 3, 1).AddSeconds(-0.5).Ticks(), Date(2024, 3, 1).Ticks() - Date::TicksPerSecond / 2);
    // Sums past either end stop at MaxTicks or 0 instead of throwing or wrapping round.
    EXPECT_EQ(Date(9999, 12, 31).AddDays(5).Ticks(), Date::MaxTicks);
    EXPECT_EQ(Date(1, 1, 1).AddSeconds(-1).Ticks(), 0);
    EXPECT_EQ(Date(1, 3, 1).AddYears(-5).Ticks(), 0);
}

TEST(Date, ComparesAndSubtractsByWallClockTicks) {
    const int64_t ticks = Date(2024, 5, 1).Ticks();
    EXPECT_EQ(Date(ticks, DateKind::Utc), Date(ticks, DateKind::Local));
    EXPECT_GT(Date(ticks + 1), Date(ticks, DateKind::Local));
    EXPECT_EQ((Date(2024, 3, 1) - Date(2024, 2, 28)).Days(), 2);

    // The difference is -90 s. Each part carries the sign, giving -1 min and -30 s, not -2 min and
    // +30 s.
    const TimeSpan back = Date(2024, 1, 1) - Date(2024, 1, 1, 0, 1, 30);
    EXPECT_EQ(back.Minutes(), -1);
    EXPECT_EQ(back.Seconds(), -30);
    EXPECT_EQ(back.WholeSeconds(), -90);
    EXPECT_DOUBLE_EQ(back.TotalMinutes(), -1.5);

    // Whole seconds are cut toward zero; rounding down would turn -0.9 into -1 and -59.5 into -60.
    const struct {
        double seconds;
        int64_t whole;
    } truncations[] = {{0.9, 0}, {-0.9, 0}, {1.9999999, 1}, {-59.5, -59}};
    for (const auto& c : truncations)
        EXPECT_EQ(TimeSpan::FromSeconds(c.seconds).WholeSeconds(), c.whole);

    const TimeSpan parts = TimeSpan::FromSeconds(((26 * 60) + 3) * 60 + 4.5);
    EXPECT_EQ(parts.Days(), 1);
    EXPECT_EQ(parts.Hours(), 2);
    EXPECT_EQ(parts.Minutes(), 3);
    EXPECT_EQ(parts.Seconds(), 4);
    EXPECT_EQ(parts.Milliseconds(), 500);
}

TEST(Date, StoredFormKeepsTheInstantAcrossZones) {
    const FixedWallClock moscow(0, 3 * 3600);
    const FixedWallClock newYork(0, -5 * 3600);
    const Date local(2024, 2, 29, 13, 45, 7, DateKind::Local);

    const int64_t stored = local.ToBinary(moscow);
    const int64_t utcTicks = local.Ticks() - 3 * hour;
    EXPECT_LT(stored, 0);
    // A local date is stored as its UTC ticks with bit 63 set, which makes the number negative;
    // bit 62 marks UTC and no mark means unmarked. The last second of year 9999 is about 3.16e18
    // ticks, below 2^62, so the marks do not collide with the ticks.
    EXPECT_EQ(uint64_t(stored), uint64_t(utcTicks) | (uint64_t(1) << 63));

    const auto back = Date::FromBinary(stored, moscow);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, local);
    EXPECT_EQ(back->Kind(), DateKind::Local);
    const auto elsewhere = Date::FromBinary(stored, newYork);
    ASSERT_TRUE(elsewhere);
    // 10:45:07 UTC read at five hours behind is 05:45:07: the instant is kept and the wall time
    // moves.
    EXPECT_EQ(*elsewhere, Date(2024, 2, 29, 5, 45, 7));

    const Date utc(2024, 2, 29, 10, 0, 0, DateKind::Utc);
    EXPECT_EQ(utc.ToBinary(moscow), utc.Ticks() | (int64_t(1) << 62));
    EXPECT_EQ(Date::FromBinary(utc.ToBinary(moscow), newYork)->Kind(), DateKind::Utc);
    const Date unmarked(2024, 2, 29);
    EXPECT_EQ(unmarked.ToBinary(moscow), unmarked.Ticks());
    EXPECT_EQ(Date::FromBinary(unmarked.Ticks(), newYork)->Kind(), DateKind::Unmarked);
}

TEST(Date, EdgeValuesDecodeAsLongAgoOrNoDate) {
    for (const int64_t offsetHours : {-12, 0, 14}) {
        const FixedWallClock zone(0, offsetHours * 3600);
        const auto zero = Date::FromBinary(0, zone);
        ASSERT_TRUE(zero);
        EXPECT_EQ(zero->Ticks(), 0);
        // INT64_MIN is the local mark alone, with 0 UTC ticks. At +14 h it reads as 14:00 on the
        // first day; at -12 h the result would fall below 0 and is held there.
        const auto smallest = Date::FromBinary(INT64_MIN, zone);
        ASSERT_TRUE(smallest);
        EXPECT_EQ(smallest->Year(), 1) << "zone " << offsetHours;
        EXPECT_EQ(smallest->Ticks(), offsetHours > 0 ? offsetHours * hour : 0);
        EXPECT_FALSE(Date::FromBinary(Date::NoDate, zone));
    }
}

TEST(Date, ConvertsUnixTimeAndServerStamps) {
    const FixedWallClock zone(0, 2 * 3600);
    EXPECT_EQ(Date::FromUnixSeconds(0), Date(1970, 1, 1));
    EXPECT_EQ(Date::FromUnixSeconds(0).Kind(), DateKind::Utc);
    EXPECT_EQ(Date::FromUnixMilliseconds(1500).Ticks(), Date(1970, 1, 1).Ticks() + 15'000'000);

    EXPECT_EQ(Date(1970, 1, 1, 2, 0, 1, DateKind::Local).ToUnixSeconds(zone), 1);
    EXPECT_EQ(Date(1970, 1, 1, 2, 0, 1).ToUnixSeconds(zone), 1) << "unmarked counts as local";
    EXPECT_EQ(Date(1970, 1, 1, 0, 0, 1, DateKind::Utc).ToUnixSeconds(zone), 1);
    const Date halfSecondBefore = Date(1970, 1, 1, 0, 0, 0, DateKind::Utc).AddSeconds(-0.5);
    EXPECT_EQ(halfSecondBefore.ToUnixSeconds(zone), 0) << "truncated toward zero";

    const Date stamp = Date::FromTimestamp(1500, false, zone);
    EXPECT_EQ(stamp, Date(1970, 1, 1, 2, 0, 1)) << "moved into the zone, milliseconds dropped";
    EXPECT_EQ(stamp.Kind(), DateKind::Unmarked);
    EXPECT_EQ(Date::FromTimestamp(1500, true, zone).Ticks(), Date(1970, 1, 1).Ticks() + 15'000'000);
}

TEST(Date, ReadsTheClockInItsZone) {
    FixedWallClock clock(Date(2024, 3, 9, 22, 30, 0).Ticks(), 3 * 3600);
    EXPECT_EQ(Date::Now(clock), Date(2024, 3, 10, 1, 30, 0));
    EXPECT_EQ(Date::Now(clock).Kind(), DateKind::Local);
    EXPECT_EQ(Date::UtcNow(clock), Date(2024, 3, 9, 22, 30, 0));
    // 22:30 UTC is already 01:30 on the 10th at +3 h, so Today follows the local day while UtcNow
    // still shows the 9th.
    EXPECT_EQ(Date::Today(clock), Date(2024, 3, 10));
    EXPECT_EQ(Date::Today(clock).Kind(), DateKind::Unmarked);
    clock.AdvanceSeconds(3600.5);
    EXPECT_EQ(Date::UtcNow(clock), Date(2024, 3, 9, 23, 30, 0).AddSeconds(0.5));

    // Summer time from 01:00 UTC on 31 March: +1 h before, +2 h after.
    const int64_t switchAt = Date(2024, 3, 31, 1, 0, 0).Ticks();
    clock.SetOffsetRule([switchAt](int64_t utc) { return utc < switchAt ? hour : 2 * hour; });
    // The rule asks for a UTC time but the conversion starts from a local one: noon falls after
    // the switch and loses 2 h, half past midnight falls before it and loses 1 h.
    EXPECT_EQ(Date(2024, 3, 31, 12, 0, 0).ToUniversal(clock), Date(2024, 3, 31, 10, 0, 0));
    EXPECT_EQ(Date(2024, 3, 31, 0, 30, 0).ToUniversal(clock), Date(2024, 3, 30, 23, 30, 0));
    EXPECT_EQ(Date(2024, 3, 31, 10, 0, 0, DateKind::Utc).ToLocal(clock), Date(2024, 3, 31, 12, 0, 0));
    EXPECT_EQ(clock.UtcToLocalSeconds(0), 3600);

    WallClock::SetCurrent(&clock);
    EXPECT_EQ(Date::UtcNow(), Date::UtcNow(clock));
    // The current clock is shared by the whole process and this one lives on the stack, so it must
    // be withdrawn before the test returns.
    WallClock::SetCurrent(nullptr);
}

TEST(Date, SystemClockReadsTheRealZone) {
    const char* previous = std::getenv("TZ");
    // Copied because setenv may overwrite the text getenv points to.
    const std::string saved = previous ? previous : "";
    // The sign in TZ counts west as positive, so -1 means one hour ahead of UTC. tzset makes the C
    // library read the new value.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const SystemWallClock system;
    EXPECT_EQ(system.LocalOffsetTicks(Date(2024, 1, 15).Ticks()), hour);
    EXPECT_EQ(system.LocalOffsetTicks(Date(2024, 7, 15).Ticks()), 2 * hour);
    EXPECT_EQ(system.LocalOffsetTicks(Date(1969, 12, 31, 23, 59, 59).Ticks()), hour) << "before 1970";
    const int64_t sinceEpoch = system.UtcNowTicks() - Date(2024, 1, 1).Ticks();
    EXPECT_GT(sinceEpoch, 0);
    // An unset variable is not the same as an empty one, so it is removed again instead of being
    // set to empty text. The second tzset keeps the test zone from reaching later tests.
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(Date, ParsesExactDaysAndWritesUtcStamps) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"2024-02-29", true},   {"2023-02-29", false}, {"2024-2-29", false},  {" 2024-02-29", false},
                 {"2024-02-29x", false}, {"0000-01-01", false}, {"2024/02/29", false}, {"20a4-02-29", false},
                 {"9999-12-31", true},   {"2024-13-01", false}};
    // Four, two and two digits joined by hyphens must name a real day; spaces, short months,
    // trailing text and year 0 give no value.
    for (const auto& c : cases)
        EXPECT_EQ(Date::ParseDay(c.text).has_value(), c.valid) << c.text;
    EXPECT_EQ(*Date::ParseDay("2024-02-29"), Date(2024, 2, 29));

    const FixedWallClock zone(0, 2 * 3600);
    EXPECT_EQ(Date(2024, 3, 10, 12, 34, 56, DateKind::Local).ToUtcTimestampText(zone), "2024-03-10T10:34:56Z");
    EXPECT_EQ(Date(2024, 3, 10, 0, 4, 5, DateKind::Utc).ToUtcTimestampText(zone), "2024-03-10T00:04:05Z");
    // Unmarked counts as local here too: 01:00 less two hours is 23:00 the day before.
    EXPECT_EQ(Date(2024, 3, 10, 1, 0, 0).ToUtcTimestampText(zone), "2024-03-09T23:00:00Z");
}

} // namespace
} // namespace engine
