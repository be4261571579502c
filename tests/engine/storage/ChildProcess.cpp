/*
 * Starts a second copy of the running test program that does one storage job until it is killed.
 * The parent passes the job and the folder in two environment variables; in the child a static
 * initializer finds them and runs the job. The one signal back is a file named ready in the
 * folder, which the parent polls for before it goes on to kill the child.
 */
#include "ChildProcess.h"

#include "engine/storage/DataFolder.h"
#include "engine/storage/InstanceLock.h"
#include "engine/storage/KeyValueStore.h"

#include <csignal>
#include <cstdlib>
#include <fmt/format.h>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* JobVariable = "SKARVOLE_TEST_CHILD_JOB";
constexpr const char* FolderVariable = "SKARVOLE_TEST_CHILD_FOLDER";

void MarkReady(const engine::DataFolder& folder) {
    folder.Replace("ready", "1");
}

[[noreturn]] void FlushForever(const engine::DataFolder& folder) {
    engine::KeyValueStore store(folder);
    const std::string filler(ChildProcess::FlushLoopFillerBytes, 'x');
    // Each value starts with its generation, as in "1:xxx", and the same number is stored beside
    // the keys, so a reader can tell whether all values come from one flush. Ready is marked after
    // the first flush, when a full generation has been written.
    for (std::int32_t generation = 1;; ++generation) {
        for (int key = 0; key < ChildProcess::FlushLoopKeys; ++key) {
            store.SetString(fmt::format("key|{}", key), fmt::format("{}:{}", generation, filler));
        }
        store.SetInt("generation", generation);
        store.Flush();
        if (generation == 1) MarkReady(folder);
    }
}

[[noreturn]] void HoldLockForever(const engine::DataFolder& folder) {
    const engine::InstanceLock lock = engine::InstanceLock::Acquire(folder);
    MarkReady(folder);
    for (;;)
        ::pause();
}

/// Runs before main in the child, so that the child never starts the test runner.
const bool childJobRun = [] {
    const char* job = std::getenv(JobVariable);
    const char* folder = std::getenv(FolderVariable);
    if (!job || !folder) return false;
    try {
        const engine::DataFolder data = engine::DataFolder::Open(folder);
        if (std::string_view(job) == "flush-loop") FlushForever(data);
        if (std::string_view(job) == "hold-lock") HoldLockForever(data);
        std::fprintf(stderr, "unknown child job %s\n", job);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "child job %s failed: %s\n", job, error.what());
    }
    // Ends the child here with a failure code, without going on to main or running static
    // destructors.
    std::_Exit(2);
}();

} // namespace

ChildProcess::ChildProcess(const std::string& job, const std::filesystem::path& folder) : folder(folder) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    variables.push_back(fmt::format("{}={}", JobVariable, job));
    variables.push_back(fmt::format("{}={}", FolderVariable, folder.string()));
    // Pointers are taken only once the list of strings is complete, as a later push_back could
    // move the strings and leave them dangling.
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    char name[] = "skarvole_tests_child";
    char* arguments[] = {name, nullptr};
    if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, arguments, environment.data()) != 0) {
        throw std::runtime_error("cannot start a child process");
    }
}

ChildProcess::~ChildProcess() {
    Kill();
}

bool ChildProcess::WaitUntilReady(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ignored;
        if (std::filesystem::exists(folder / "ready", ignored)) return true;
        int status = 0;
        // A child that ended early is reaped here; clearing pid keeps Kill from signalling a
        // number the system may have given to another process.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void ChildProcess::Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

} // namespace testsupport
