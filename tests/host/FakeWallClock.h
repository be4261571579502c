#pragma once

#include "host/WallClock.h"

namespace testsupport {

/// A device clock that stands still until a test moves it.
struct FakeWallClock {
    std::chrono::system_clock::time_point Now =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));

    host::WallClock Get() {
        return [this] { return Now; };
    }
};

} // namespace testsupport
