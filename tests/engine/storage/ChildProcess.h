#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace testsupport {

/// A copy of the test program started to play a second game: it runs one of the named jobs below on a folder and never
/// returns, so that a test can kill it at any moment. Jobs: "flush-loop" rewrites a large settings store over and over;
/// "hold-lock" takes the folder's instance lock and waits.
class ChildProcess {
public:
    ChildProcess(const std::string& job, const std::filesystem::path& folder);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    /// Waits until the job has done its first step (it creates the file "ready" in its folder). False on timeout or
    /// when the child died.
    bool WaitUntilReady(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void Kill();

    /// Number of keys and filler bytes per value of the flush loop's store: about 200 kB in all.
    static constexpr int FlushLoopKeys = 500;
    static constexpr int FlushLoopFillerBytes = 400;

private:
    std::filesystem::path folder;
    pid_t pid = -1;
};

} // namespace testsupport
