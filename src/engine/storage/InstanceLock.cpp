/*
 * Holds an exclusive flock on a file in the data folder so that one game at a time runs on it.
 * Acquire opens the file, takes the lock without waiting and then records its process id, which a
 * refused game reads for its message. The open descriptor carries the lock: closing it gives the
 * lock up, and so does the end of the process.
 */
#include "engine/storage/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/std.h>

namespace engine {
namespace {

constexpr const char* LockFileName = ".lock";

/// The process id that the holder wrote into the lock file, for the message; empty when unreadable.
std::string HolderOf(int descriptor) {
    char text[32] = {};
    const ssize_t got = ::pread(descriptor, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    std::string holder(text, std::size_t(got));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
        holder.pop_back();
    return holder;
}

} // namespace

InstanceLock InstanceLock::Acquire(const DataFolder& folder) {
    const std::filesystem::path file = folder.Path() / LockFileName;
    // Not truncated here, since the lock is not yet held and that would erase the holder's id.
    // Close-on-exec keeps a started program from inheriting the descriptor and with it the lock.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        throw StorageError(fmt::format("Cannot write to the data folder {}: {}. Make it writable or choose another "
                                       "data folder.",
                                       folder.Path(), std::strerror(errno)));
    }
    // Owns the descriptor from here on, so each throw below closes it.
    InstanceLock lock(descriptor);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK) {
            throw StorageError(fmt::format("Cannot lock the data folder {}: {}", folder.Path(), std::strerror(error)));
        }
        const std::string holder = HolderOf(descriptor);
        throw StorageError(fmt::format("Another game{} is already running on the data folder {}. Close it, or "
                                       "start this one with another data folder.",
                                       holder.empty() ? "" : fmt::format(" (process {})", holder), folder.Path()));
    }
    // Only the holder writes its process id, so a refused game never spoils the message for the next one.
    const std::string processId = fmt::format("{}\n", ::getpid());
    // Emptying first matters when ids get shorter: "123\n" written over "98765\n" would leave
    // "123\n5\n".
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, processId.data(), processId.size(), 0) < 0) {
        throw StorageError(fmt::format("Cannot write to the data folder {}: {}", folder.Path(), std::strerror(errno)));
    }
    return lock;
}

// Gives up the lock held so far before taking over the other; the -1 left in the source keeps its
// destructor from closing the descriptor.
InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (descriptor >= 0) ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (descriptor >= 0) ::close(descriptor);
}

} // namespace engine
