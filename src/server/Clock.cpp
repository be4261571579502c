#include "server/Clock.h"

#include <chrono>
#include <cmath>
#include <fstream>

namespace server {

int64_t SystemClock::UnixMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t FileClock::UnixMilliseconds() const {
    std::lock_guard lock(guard);
    std::ifstream in(file);
    double seconds = 0;
    // Whoever moves the clock replaces the file whole (a rename), so a look never reads half a number.
    if (in >> seconds && std::isfinite(seconds) && seconds >= 0) now = int64_t(std::llround(seconds * 1000));
    return now;
}

} // namespace server
