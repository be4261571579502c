#pragma once

#include "engine/base/Date.h"
#include "engine/base/WallClock.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace host {

/// The device's own clock (not the game clock), injected so that tests and the script driver can hold and step it.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

/// The engine's current wall clock, so that a held clock (tests, the script driver) moves the stand-ins too.
inline WallClock SystemWallClock() {
    return [] {
        int64_t ticks = engine::WallClock::Current().UtcNowTicks() - engine::Date::UnixEpochTicks;
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ticks * 100)));
    };
}

/// Milliseconds since 1970-01-01 00:00 UTC.
inline std::int64_t UnixMilliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace host
