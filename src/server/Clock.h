#pragma once

#include <atomic>
#include <cstdint>

namespace server {

/// Where the server reads the time. Every rule that depends on the time (seasons, auction prices, expiry of kept
/// replies) asks it, so tests and operators can move the server through days in seconds.
class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since 1970 (UTC).
    virtual int64_t UnixMilliseconds() const = 0;
    int64_t UnixSeconds() const { return UnixMilliseconds() / 1000; }
};

/// The machine's clock.
class SystemClock : public Clock {
public:
    int64_t UnixMilliseconds() const override;
};

/// A clock that moves only when told: tests, and `--clock` for rehearsing a season end.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t unixMilliseconds = 0) : now(unixMilliseconds) {}
    int64_t UnixMilliseconds() const override { return now.load(); }
    void Set(int64_t unixMilliseconds) { now = unixMilliseconds; }
    void AdvanceSeconds(double seconds) { now += int64_t(seconds * 1000); }

private:
    std::atomic<int64_t> now;
};

} // namespace server
