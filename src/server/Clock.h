#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>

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

/// A clock that stands at the Unix seconds written in a file (fractions allowed) and jumps when the file is
/// rewritten: rehearsals move one server and the games that play on it through the same hours together. It reads the
/// file at every look (a rehearsal's load is light); while the file holds no time, the clock stays where it last
/// stood (at 0 at first). Write a new time to another file and rename it over this one.
class FileClock : public Clock {
public:
    explicit FileClock(std::filesystem::path file) : file(std::move(file)) {}
    int64_t UnixMilliseconds() const override;

private:
    std::filesystem::path file;
    mutable std::mutex guard;
    mutable int64_t now = 0;
};

} // namespace server
