#pragma once

#include "engine/base/WallClock.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A length of time in 100 ns ticks; may be negative.
struct TimeSpan {
    int64_t Ticks = 0;

    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromHours(double hours) { return FromSeconds(hours * 3600.0); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86400.0); }

    /// Parts of the span, each truncated toward zero and carrying the span's sign: -90 s has Minutes -1
    /// and Seconds -30.
    int64_t Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;
    /// The whole span in one unit, with its fraction.
    double TotalDays() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    /// Whole seconds, truncated toward zero (0.9 s and -0.9 s both give 0).
    int64_t WholeSeconds() const;

    TimeSpan operator-() const { return {-Ticks}; }
    TimeSpan operator+(TimeSpan other) const { return {Ticks + other.Ticks}; }
    TimeSpan operator-(TimeSpan other) const { return {Ticks - other.Ticks}; }
    auto operator<=>(const TimeSpan&) const = default;
};

/// How a Date's ticks relate to UTC.
enum class DateKind : uint8_t {
    Unmarked, ///< Wall-clock time in no stated zone; conversions treat it as local.
    Utc,
    Local, ///< Wall-clock time in the device's zone.
};

/// A point in the calendar: ticks of 100 ns since 0001-01-01 00:00 of its own wall clock, and a kind.
/// Dates compare and subtract by their ticks alone, whatever their kinds; callers that mix kinds
/// convert first. Arithmetic saturates at 0001-01-01 and 9999-12-31.
///
/// Stored form (ToBinary), which saves depend on:
/// - Unmarked: the ticks, a positive number.
/// - Utc: the ticks with bit 62 set.
/// - Local: the UTC ticks of the instant with the top bit set (so the value is negative); decoding puts it
///   back into the zone of the decoding device.
/// 0 and the smallest int64 decode as "long ago" (0001-01-01) in every zone; the largest int64 is NoDate.
class Date {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;
    /// 9999-12-31 23:59:59.9999999.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    /// 1970-01-01 00:00.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    /// The stored value that means "never" (a car never driven).
    static constexpr int64_t NoDate = INT64_MAX;

    constexpr Date() = default;
    /// Ticks are clamped to the calendar's range.
    constexpr explicit Date(int64_t ticks, DateKind kind = DateKind::Unmarked)
        : ticks(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks)), kind(kind) {}
    /// Throws std::out_of_range for a day that does not exist.
    Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
         DateKind kind = DateKind::Unmarked);
    static bool IsValidDay(int year, int month, int day);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    int64_t Ticks() const { return ticks; }
    DateKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    /// 1 for 1 January.
    int DayOfYear() const;
    /// 0 for Sunday to 6 for Saturday.
    int DayOfWeek() const;
    /// Midnight at the start of the same day, same kind.
    Date DatePart() const;

    Date AddTicks(int64_t delta) const;
    Date Add(TimeSpan span) const { return AddTicks(span.Ticks); }
    /// Fractions are kept to the tick, rounded half to even.
    Date AddSeconds(double seconds) const;
    Date AddDays(double days) const;
    /// Calendar months: the day is clamped to the target month's length (31 January + 1 month is 28 or 29
    /// February); the time of day is kept.
    Date AddMonths(int months) const;
    /// 29 February plus a year is 28 February.
    Date AddYears(int years) const { return AddMonths(years * 12); }

    Date operator+(TimeSpan span) const { return Add(span); }
    Date operator-(TimeSpan span) const { return AddTicks(-span.Ticks); }
    TimeSpan operator-(Date other) const { return {ticks - other.ticks}; }
    bool operator==(const Date& other) const { return ticks == other.ticks; }
    std::strong_ordering operator<=>(const Date& other) const { return ticks <=> other.ticks; }

    /// The same instant as UTC wall time; unmarked dates count as local.
    Date ToUniversal(const WallClock& clock = WallClock::Current()) const;
    /// The same instant as local wall time; unmarked dates count as local already.
    Date ToLocal(const WallClock& clock = WallClock::Current()) const;

    int64_t ToBinary(const WallClock& clock = WallClock::Current()) const;
    /// Nothing for NoDate and other values beyond the calendar.
    static std::optional<Date> FromBinary(int64_t value, const WallClock& clock = WallClock::Current());

    /// Local wall time now, marked Local.
    static Date Now(const WallClock& clock = WallClock::Current());
    static Date UtcNow(const WallClock& clock = WallClock::Current());
    /// Local midnight of today, unmarked.
    static Date Today(const WallClock& clock = WallClock::Current());

    /// The UTC instant that many seconds or milliseconds after 1970-01-01, marked Utc.
    static Date FromUnixSeconds(int64_t seconds);
    static Date FromUnixMilliseconds(int64_t milliseconds);
    /// Time since 1970-01-01 UTC, truncated toward zero; unmarked dates count as local.
    int64_t ToUnixSeconds(const WallClock& clock = WallClock::Current()) const;

    /// A server time stamp as an unmarked local date. With localTime the milliseconds are taken as local
    /// wall time already; otherwise they are whole UTC seconds (the milliseconds below a second are
    /// dropped) moved into the local zone.
    static Date FromTimestamp(int64_t milliseconds, bool localTime, const WallClock& clock = WallClock::Current());

    /// Exactly "yyyy-MM-dd" (ASCII digits, a real day), as an unmarked midnight.
    static std::optional<Date> ParseDay(std::string_view text);
    /// "yyyy-MM-ddTHH:mm:ssZ" of the instant in UTC.
    std::string ToUtcTimestampText(const WallClock& clock = WallClock::Current()) const;
    /// "yyyy-MM-dd HH:mm:ss.fffffff" of the ticks as they are, for logs.
    std::string ToText() const;

private:
    int64_t ticks = 0;
    DateKind kind = DateKind::Unmarked;
};

} // namespace engine
