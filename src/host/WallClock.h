#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace host {

/// The device's own clock (not the game clock), injected so that tests and the script driver can hold and step it.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

inline WallClock SystemWallClock() {
    return [] { return std::chrono::system_clock::now(); };
}

/// Milliseconds since 1970-01-01 00:00 UTC.
inline std::int64_t UnixMilliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace host
