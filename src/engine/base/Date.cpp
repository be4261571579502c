/*
 * Does calendar arithmetic on a count of 100 ns ticks since 0001-01-01. Dates are stored as ticks
 * and a kind only; year, month and day are worked out on demand by CivilFromDays, and
 * DaysSince0001 goes the other way. Results pass through the clamping tick constructor or are
 * checked as real days first, so ticks stay between 0 and MaxTicks, and the division and remainder
 * code relies on that. Zone changes are left to the WallClock that the caller passes in.
 */
#include "engine/base/Date.h"

#include "engine/math/Scalar.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {
namespace {

// MaxTicks is about 3.16e18 and bit 62 is worth about 4.61e18, so the two flag bits never overlap
// the ticks of a valid date.
constexpr int64_t utcBit = int64_t(1) << 62;
constexpr uint64_t localBit = uint64_t(1) << 63;
constexpr int64_t tickBits = utcBit - 1;
constexpr int64_t daysFrom0001To1970 = 719162;
constexpr int maxYear = 9999;

struct CivilDay {
    int year;
    int month;
    int day;
};

// Proleptic Gregorian calendar in 400-year eras of 146097 days, counted from 1 March so that the leap day
// falls at the end of the counted year.
int64_t DaysSince0001(int year, int month, int day) {
    // January and February belong to the March year that began the year before.
    const int64_t marchYear = year - (month <= 2 ? 1 : 0);
    // Rounds down for negative years too, where plain division would round toward zero: -1 gives
    // era -1.
    const int64_t era = (marchYear >= 0 ? marchYear : marchYear - 399) / 400;
    const int64_t yearOfEra = marchYear - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 0 for March, 31
    // for April, 61 for May, 306 for January.
    const int64_t dayOfMarchYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfMarchYear;
    constexpr int64_t daysFromEraStartTo1970 = 719468;
    // For 1970-01-01 the March year is 1969, so era 4 and day 135080 of it: 584388 + 135080 -
    // 719468 + 719162 = 719162.
    return era * 146097 + dayOfEra - daysFromEraStartTo1970 + daysFrom0001To1970;
}

// The inverse of DaysSince0001; the two must keep the same era start and month formula.
CivilDay CivilFromDays(int64_t daysSince0001) {
    const int64_t shifted = daysSince0001 - daysFrom0001To1970 + 719468;
    const int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const int64_t dayOfEra = shifted - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on an era's final day:
    // 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfMarchYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 gives 152 / 153 = 0 (March), day 31 gives 157 / 153 = 1
    // (April).
    const int64_t marchMonth = (5 * dayOfMarchYear + 2) / 153;
    const int day = int(dayOfMarchYear - (153 * marchMonth + 2) / 5 + 1);
    const int month = int(marchMonth < 10 ? marchMonth + 3 : marchMonth - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum;
    // A sum can only overflow when both signs agree, so the sign of b alone tells which end was
    // passed.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

int64_t SaturatingMultiply(int64_t a, int64_t b) {
    int64_t product;
    if (__builtin_mul_overflow(a, b, &product)) return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
    return product;
}

int64_t TicksFromSeconds(double seconds) {
    return SaturatingInt64(RoundHalfEven(seconds * double(Date::TicksPerSecond)));
}

} // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return {TicksFromSeconds(seconds)};
}

int64_t TimeSpan::Days() const {
    return Ticks / Date::TicksPerDay;
}
int TimeSpan::Hours() const {
    // The hour within the day, not the total: 25 hours give Days 1 and Hours 1. The remainder
    // keeps the sign, so -25 hours give -1 and -1.
    return int(Ticks / Date::TicksPerHour % 24);
}
int TimeSpan::Minutes() const {
    return int(Ticks / Date::TicksPerMinute % 60);
}
int TimeSpan::Seconds() const {
    return int(Ticks / Date::TicksPerSecond % 60);
}
int TimeSpan::Milliseconds() const {
    return int(Ticks / Date::TicksPerMillisecond % 1000);
}
double TimeSpan::TotalDays() const {
    return double(Ticks) / double(Date::TicksPerDay);
}
double TimeSpan::TotalMinutes() const {
    return double(Ticks) / double(Date::TicksPerMinute);
}
double TimeSpan::TotalSeconds() const {
    // A double holds whole ticks exactly up to 2^53, about 28 years; longer spans may lose the
    // last ticks.
    return double(Ticks) / double(Date::TicksPerSecond);
}
int64_t TimeSpan::WholeSeconds() const {
    return Ticks / Date::TicksPerSecond;
}

bool Date::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Date::DaysInMonth(int year, int month) {
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    // The month must be 1 to 12, as it indexes the table. IsValidDay tests the month before it
    // calls this.
    return lengths[month - 1];
}

bool Date::IsValidDay(int year, int month, int day) {
    return year >= 1 && year <= maxYear && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

Date::Date(int year, int month, int day, int hour, int minute, int second, DateKind kind) : kind(kind) {
    // Second 60 is refused, so leap seconds cannot be expressed.
    const bool validTime = hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    if (!IsValidDay(year, month, day) || !validTime) {
        throw std::out_of_range(fmt::format("no such date: {}-{}-{} {}:{}:{}", year, month, day, hour, minute, second));
    }
    ticks = DaysSince0001(year, month, day) * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
            second * TicksPerSecond;
}

int Date::Year() const {
    return CivilFromDays(ticks / TicksPerDay).year;
}
int Date::Month() const {
    return CivilFromDays(ticks / TicksPerDay).month;
}
int Date::Day() const {
    return CivilFromDays(ticks / TicksPerDay).day;
}
int Date::Hour() const {
    return int(ticks / TicksPerHour % 24);
}
int Date::Minute() const {
    return int(ticks / TicksPerMinute % 60);
}
int Date::Second() const {
    return int(ticks / TicksPerSecond % 60);
}

int Date::DayOfYear() const {
    const int64_t days = ticks / TicksPerDay;
    // 1 February is 31 days after 1 January and gives 32.
    return int(days - DaysSince0001(CivilFromDays(days).year, 1, 1)) + 1;
}

// 0001-01-01 was a Monday.
int Date::DayOfWeek() const {
    // Day 0 gives 1, Monday when Sunday is 0; day 6 gives 0.
    return int((ticks / TicksPerDay + 1) % 7);
}

Date Date::DatePart() const {
    return Date(ticks - ticks % TicksPerDay, kind);
}

Date Date::AddTicks(int64_t delta) const {
    // Saturating first keeps a huge delta from wrapping round to the wrong end; the constructor
    // then clamps to the calendar.
    return Date(SaturatingAdd(ticks, delta), kind);
}

Date Date::AddSeconds(double seconds) const {
    return AddTicks(TicksFromSeconds(seconds));
}

Date Date::AddDays(double days) const {
    return AddTicks(TicksFromSeconds(days * 86400.0));
}

Date Date::AddMonths(int months) const {
    const CivilDay civil = CivilFromDays(ticks / TicksPerDay);
    // Months counted from year 0, so January of year 1 is 12. For 2024-01-31 plus one month this
    // is 24289: year 2024, month 2, and the day drops from 31 to 29.
    const int64_t monthIndex = int64_t(civil.year) * 12 + (civil.month - 1) + months;
    constexpr int64_t firstMonth = 12;
    constexpr int64_t lastMonth = int64_t(maxYear) * 12 + 11;
    // Past either end the result is the very first or last tick, and the time of day is not kept.
    if (monthIndex < firstMonth) return Date(0, kind);
    if (monthIndex > lastMonth) return Date(MaxTicks, kind);
    const int year = int(monthIndex / 12);
    const int month = int(monthIndex % 12) + 1;
    const int day = civil.day < DaysInMonth(year, month) ? civil.day : DaysInMonth(year, month);
    return Date(DaysSince0001(year, month, day) * TicksPerDay + ticks % TicksPerDay, kind);
}

Date Date::ToUniversal(const WallClock& clock) const {
    if (kind == DateKind::Utc) return *this;
    return Date(clock.LocalToUtcTicks(ticks), DateKind::Utc);
}

Date Date::ToLocal(const WallClock& clock) const {
    if (kind == DateKind::Utc) return Date(clock.UtcToLocalTicks(ticks), DateKind::Local);
    // Local and unmarked ticks are wall time already, so only the mark changes.
    return Date(ticks, DateKind::Local);
}

int64_t Date::ToBinary(const WallClock& clock) const {
    switch (kind) {
    case DateKind::Unmarked:
        return ticks;
    case DateKind::Utc:
        return ticks | utcBit;
    case DateKind::Local:
        break;
    }
    const Date universal = ToUniversal(clock);
    // Local dates are stored as UTC ticks. The bit is set in unsigned arithmetic because it is the
    // sign bit of the result.
    return int64_t(uint64_t(universal.ticks) | localBit);
}

std::optional<Date> Date::FromBinary(int64_t value, const WallClock& clock) {
    // Strips both flags. NoDate leaves 2^62 - 1, which is beyond MaxTicks and so gives nothing;
    // the smallest int64 leaves 0.
    const int64_t storedTicks = value & tickBits;
    if (storedTicks > MaxTicks) return std::nullopt;
    // The sign is tested before bit 62, so a value with both bits set reads as Local.
    if (value < 0) {
        // The zone offset can push an instant near either end of the calendar past it; the constructor
        // clamps, so 0001-01-01 UTC stays "long ago" west of Greenwich.
        return Date(clock.UtcToLocalTicks(storedTicks), DateKind::Local);
    }
    return Date(storedTicks, (value & utcBit) != 0 ? DateKind::Utc : DateKind::Unmarked);
}

Date Date::Now(const WallClock& clock) {
    return Date(clock.UtcToLocalTicks(clock.UtcNowTicks()), DateKind::Local);
}

Date Date::UtcNow(const WallClock& clock) {
    return Date(clock.UtcNowTicks(), DateKind::Utc);
}

Date Date::Today(const WallClock& clock) {
    return Date(Now(clock).DatePart().ticks, DateKind::Unmarked);
}

Date Date::FromUnixSeconds(int64_t seconds) {
    // Both steps saturate, so extreme inputs end at the first or last tick of the calendar instead
    // of wrapping.
    return Date(SaturatingAdd(UnixEpochTicks, SaturatingMultiply(seconds, TicksPerSecond)), DateKind::Utc);
}

Date Date::FromUnixMilliseconds(int64_t milliseconds) {
    return Date(SaturatingAdd(UnixEpochTicks, SaturatingMultiply(milliseconds, TicksPerMillisecond)), DateKind::Utc);
}

int64_t Date::ToUnixSeconds(const WallClock& clock) const {
    return (ToUniversal(clock).ticks - UnixEpochTicks) / TicksPerSecond;
}

Date Date::FromTimestamp(int64_t milliseconds, bool localTime, const WallClock& clock) {
    if (localTime) return Date(FromUnixMilliseconds(milliseconds).ticks, DateKind::Unmarked);
    const int64_t localSeconds = clock.UtcToLocalSeconds(milliseconds / 1000);
    // FromUnixSeconds serves only to move the epoch here: the seconds are local already, and its
    // Utc mark is dropped by taking the ticks.
    return Date(FromUnixSeconds(localSeconds).ticks, DateKind::Unmarked);
}

std::optional<Date> Date::ParseDay(std::string_view text) {
    constexpr size_t dayTextLength = 10;
    // The length is tested first, which keeps the fixed positions read here and below inside the
    // text.
    if (text.size() != dayTextLength || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](size_t start, size_t count) {
        int value = 0;
        for (size_t i = start; i < start + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // Impossible days such as 2024-02-30 are turned away here, so the throwing constructor below
    // gets only real ones.
    if (year < 0 || month < 0 || day < 0 || !IsValidDay(year, month, day)) return std::nullopt;
    return Date(year, month, day);
}

std::string Date::ToUtcTimestampText(const WallClock& clock) const {
    const Date universal = ToUniversal(clock);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", universal.Year(), universal.Month(), universal.Day(),
                       universal.Hour(), universal.Minute(), universal.Second());
}

std::string Date::ToText() const {
    // The fraction has seven digits because a second has 10,000,000 ticks; 5 ticks print as
    // ".0000005".
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:07}", Year(), Month(), Day(), Hour(), Minute(), Second(),
                       ticks % TicksPerSecond);
}

} // namespace engine
