#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace host {

/// Hands the results of the phone stand-ins back to the game on the main thread. A posted task runs at the next Pump,
/// which the World calls once a frame, and never inside the call that posted it: a caller can rely on its callback
/// coming later and exactly once, as it does from a real phone. Post may be called from any thread.
class MainThreadQueue {
public:
    void Post(std::function<void()> task);
    /// Runs everything posted before this call, in posting order; what those tasks post waits for the next pump. A task
    /// that throws is logged and the others still run. Returns how many tasks ran.
    int Pump();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> tasks;
};

} // namespace host
