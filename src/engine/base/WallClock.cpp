/*
 * Converts between UTC and local time on top of two virtual calls, the current instant and the
 * zone offset at an instant, with one implementation backed by the system and one moved by hand.
 * Readers get the active clock through a process-wide atomic pointer, where null stands for the
 * system clock. Offsets are looked up per instant, so conversions follow daylight saving.
 */
#include "engine/base/WallClock.h"

#include "engine/base/Date.h"
#include "engine/math/Scalar.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace engine {
namespace {

std::atomic<const WallClock*> installedClock{nullptr};

const SystemWallClock& TheSystemClock() {
    static const SystemWallClock clock;
    return clock;
}

} // namespace

// The offset at the wall time read as if it were UTC is only a first guess near a clock change; the offset
// at that guess settles it.
int64_t WallClock::LocalToUtcTicks(int64_t localTicks) const {
    // With an offset of +1 h that turns +2 h at 01:00 UTC, local 01:30 first reads +2 h and
    // guesses 23:30; the offset there is +1 h, giving 00:30 UTC.
    const int64_t guess = localTicks - LocalOffsetTicks(localTicks);
    return localTicks - LocalOffsetTicks(guess);
}

int64_t WallClock::UtcToLocalSeconds(int64_t unixSeconds) const {
    const int64_t utcTicks = Date::UnixEpochTicks + unixSeconds * Date::TicksPerSecond;
    return unixSeconds + LocalOffsetTicks(utcTicks) / Date::TicksPerSecond;
}

int64_t WallClock::LocalToUtcSeconds(int64_t localSeconds) const {
    const int64_t localTicks = Date::UnixEpochTicks + localSeconds * Date::TicksPerSecond;
    return (LocalToUtcTicks(localTicks) - Date::UnixEpochTicks) / Date::TicksPerSecond;
}

const WallClock& WallClock::Current() {
    // Acquire pairs with the release in SetCurrent: whoever sees the new pointer also sees the
    // clock fully built.
    const WallClock* clock = installedClock.load(std::memory_order_acquire);
    return clock ? *clock : TheSystemClock();
}

void WallClock::SetCurrent(const WallClock* clock) {
    installedClock.store(clock, std::memory_order_release);
}

int64_t SystemWallClock::UtcNowTicks() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return Date::UnixEpochTicks + ticks;
}

int64_t SystemWallClock::LocalOffsetTicks(int64_t utcTicks) const {
    // Floor division, so that instants before 1970 still find the second they lie in.
    const int64_t sinceEpoch = utcTicks - Date::UnixEpochTicks;
    int64_t seconds = sinceEpoch / Date::TicksPerSecond;
    // One tick before 1970 divides to 0 with remainder -1, so it becomes second -1.
    if (sinceEpoch % Date::TicksPerSecond < 0) --seconds;
    const std::time_t instant = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&instant, &local)) return 0;
    return int64_t(local.tm_gmtoff) * Date::TicksPerSecond;
}

FixedWallClock::FixedWallClock(int64_t utcTicks, int64_t offsetSeconds)
    : utcTicks(utcTicks), offsetTicks(offsetSeconds * Date::TicksPerSecond) {}

int64_t FixedWallClock::LocalOffsetTicks(int64_t utc) const {
    // A rule, once set, wins over the fixed offset.
    return offsetRule ? offsetRule(utc) : offsetTicks;
}

void FixedWallClock::AdvanceSeconds(double seconds) {
    utcTicks += SaturatingInt64(RoundHalfEven(seconds * double(Date::TicksPerSecond)));
}

} // namespace engine
