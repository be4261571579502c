/*
 * Passes tasks from any thread to the one that pumps, through a single list guarded by a mutex.
 */
#include "host/MainThreadQueue.h"

#include "engine/base/Log.h"

#include <exception>

namespace host {

void MainThreadQueue::Post(std::function<void()> task) {
    if (!task) return;
    const std::lock_guard guard(mutex);
    tasks.push_back(std::move(task));
}

int MainThreadQueue::Pump() {
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard guard(mutex);
        // Taking the whole list and releasing the lock first lets a running task call Post without
        // a deadlock.
        due.swap(tasks);
    }
    for (std::function<void()>& task : due) {
        try {
            task();
        } catch (const std::exception& error) {
            engine::Log::Error("host", "A callback from the platform failed: {}", error.what());
        }
    }
    return int(due.size());
}

std::size_t MainThreadQueue::Pending() const {
    const std::lock_guard guard(mutex);
    return tasks.size();
}

} // namespace host
