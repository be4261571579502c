#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// Where the calendar time and the local time zone come from. The game reads them through
/// WallClock::Current(), which tests replace with a FixedWallClock to hold, step and relocate time.
/// Ticks are 100 ns since 0001-01-01 00:00 (see Date).
class WallClock {
public:
    virtual ~WallClock() = default;

    /// Now, in UTC ticks.
    virtual int64_t UtcNowTicks() const = 0;
    /// How far local wall-clock time is ahead of UTC at the given UTC instant, in ticks.
    virtual int64_t LocalOffsetTicks(int64_t utcTicks) const = 0;

    int64_t UtcToLocalTicks(int64_t utcTicks) const { return utcTicks + LocalOffsetTicks(utcTicks); }
    /// Wall-clock ticks to UTC. A wall time that a clock change skips or repeats resolves to one of its
    /// candidate instants.
    int64_t LocalToUtcTicks(int64_t localTicks) const;
    /// The same on whole seconds since 1970-01-01.
    int64_t UtcToLocalSeconds(int64_t unixSeconds) const;
    int64_t LocalToUtcSeconds(int64_t localSeconds) const;

    /// The clock the game reads: the system clock unless a test installed another.
    static const WallClock& Current();
    /// Installs clock (not owned: it must outlive its use), or the system clock again for nullptr.
    static void SetCurrent(const WallClock* clock);
};

/// The machine's clock and zone (the TZ rules the C library reads).
class SystemWallClock : public WallClock {
public:
    int64_t UtcNowTicks() const override;
    int64_t LocalOffsetTicks(int64_t utcTicks) const override;
};

/// A clock that only moves when told to, in a zone given by a fixed offset or by a rule.
class FixedWallClock : public WallClock {
public:
    /// Offsets from UTC by UTC instant, in ticks; for zones with daylight saving.
    using OffsetRule = std::function<int64_t(int64_t utcTicks)>;

    explicit FixedWallClock(int64_t utcTicks, int64_t offsetSeconds = 0);

    int64_t UtcNowTicks() const override { return utcTicks; }
    int64_t LocalOffsetTicks(int64_t utcTicks) const override;

    void SetUtcNowTicks(int64_t ticks) { utcTicks = ticks; }
    void AdvanceSeconds(double seconds);
    void SetOffsetRule(OffsetRule rule) { offsetRule = std::move(rule); }

private:
    int64_t utcTicks;
    int64_t offsetTicks;
    OffsetRule offsetRule;
};

} // namespace engine
