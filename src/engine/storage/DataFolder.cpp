/*
 * Keeps one folder of files on a POSIX file system, reading and writing through raw descriptors
 * and reporting failed reads and writes as StorageError with the path and the system's reason.
 * Open creates and probes the folder before handing out an object, and Sub makes further objects
 * for folders below it. A name passes RequireValidName, by way of FilePath or directly in Sub,
 * before it touches the disk. The object holds just a path, so each call opens and closes its own
 * descriptor. Replace goes through a temporary file and a rename, while Append writes straight to
 * the target.
 */
#include "engine/storage/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fmt/format.h>
#include <fmt/std.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) {
    return std::strerror(error);
}

/// Closes a file descriptor on every way out of a function.
class FileHandle {
public:
    // Takes ownership of the descriptor. A negative one from a failed open is allowed, so callers
    // can wrap first and test afterwards.
    explicit FileHandle(int descriptor) : descriptor(descriptor) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (descriptor >= 0) ::close(descriptor);
    }
    int Get() const { return descriptor; }
    /// Closes now so that a failing close (a late write error on some file systems) can be reported.
    int Close() { return ::close(std::exchange(descriptor, -1)); }

private:
    // Negative when the open failed or after Close, which tells the destructor to leave it alone.
    int descriptor;
};

void RequireValidName(std::string_view name, const fs::path& folder) {
    if (!DataFolder::IsValidName(name)) {
        throw StorageError(fmt::format("\"{}\" is not a file name that the data folder {} accepts: names are plain, "
                                       "without '/', '\\', a leading '.' or control characters",
                                       name, folder));
    }
}

// A write may accept fewer bytes than asked: of 10 bytes it can take 4, after which data moves on
// by 4 and size drops to 6. Empty contents skip the loop, so the file stays as the open left it.
void WriteAll(int descriptor, const char* data, std::size_t size, const fs::path& file) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw StorageError(fmt::format("Cannot write {}: {}", file, Reason(errno)));
        }
        data += written;
        size -= std::size_t(written);
    }
}

std::optional<std::string> ReadWhole(const fs::path& file) {
    FileHandle handle(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (handle.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw StorageError(fmt::format("Cannot read {}: {}", file, Reason(errno)));
    }
    struct stat info{};
    if (::fstat(handle.Get(), &info) != 0) throw StorageError(fmt::format("Cannot read {}: {}", file, Reason(errno)));
    // Opening a folder read-only succeeds, so it needs its own test here.
    if (S_ISDIR(info.st_mode)) throw StorageError(fmt::format("Cannot read {}: it is a folder", file));
    std::string contents;
    // Only a hint to avoid regrowth; the loop below decides the length by reading until 0 bytes
    // come back.
    contents.reserve(std::size_t(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(handle.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw StorageError(fmt::format("Cannot read {}: {}", file, Reason(errno)));
        }
        if (got == 0) break;
        contents.append(buffer, std::size_t(got));
    }
    return contents;
}

/// Creates and removes a file, which is the only test of writability that also holds for root and for read-only mounts.
void ProbeWritable(const fs::path& folder) {
    // The leading '.' keeps the probe out of List and makes it a name that IsValidName refuses, so
    // it cannot overwrite a file stored by name.
    const fs::path probe = folder / ".write-probe";
    FileHandle handle(::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (handle.Get() < 0) {
        throw StorageError(fmt::format("Cannot write to the data folder {}: {}. Make it writable or choose another "
                                       "data folder.",
                                       folder, Reason(errno)));
    }
    handle.Close();
    ::unlink(probe.c_str());
}

} // namespace

DataFolder DataFolder::Open(const fs::path& path) {
    std::error_code error;
    // When the path cannot even be examined, exists yields false and create_directories reports
    // the error instead.
    if (fs::exists(path, error) && !fs::is_directory(path, error)) {
        throw StorageError(fmt::format("The data folder {} is not a folder. Choose another data folder.", path));
    }
    fs::create_directories(path, error);
    if (error) {
        throw StorageError(
            fmt::format("Cannot create the data folder {}: {}. Choose another data folder.", path, error.message()));
    }
    ProbeWritable(path);
    return DataFolder(path);
}

fs::path DataFolder::DefaultPath() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return fs::path(dataHome) / "skarvole";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return fs::path(home) / ".local" / "share" / "skarvole";
    throw StorageError("Neither XDG_DATA_HOME nor HOME is set, so there is no default data folder. Choose one.");
}

bool DataFolder::IsValidName(std::string_view name) {
    // The length counts bytes, not characters. Replace adds 9 bytes to a name, so its longest
    // temporary name is 200 + 9 = 209 bytes, below the usual limit of 255 per file name.
    if (name.empty() || name.size() > MaxNameLength || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the UTF-8 byte 0xC3 would be -61 and count as below 0x20; the cast
        // makes it 195, so non-ASCII names pass.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
    });
}

DataFolder DataFolder::Sub(std::string_view name) const {
    RequireValidName(name, path);
    const fs::path sub = path / fs::path(name);
    // EEXIST is accepted so that repeated calls work, but a plain file of that name gives it too;
    // hence the folder test below.
    if (::mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST) {
        throw StorageError(fmt::format("Cannot create the folder {}: {}", sub, Reason(errno)));
    }
    std::error_code error;
    if (!fs::is_directory(sub, error))
        throw StorageError(fmt::format("{} is in the way of a folder of that name", sub));
    return DataFolder(sub);
}

std::vector<std::string> DataFolder::List() const {
    std::vector<std::string> names;
    std::error_code error;
    // A failed start and a failed step both set error and end the loop; the names gathered so far
    // are then dropped by the throw.
    for (fs::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (IsValidName(name) && entry->is_regular_file(error)) names.push_back(std::move(name));
    }
    if (error) throw StorageError(fmt::format("Cannot list the folder {}: {}", path, error.message()));
    std::sort(names.begin(), names.end());
    return names;
}

// A bad name throws instead of giving false; a sub-folder of that name gives false.
bool DataFolder::Exists(std::string_view name) const {
    struct stat info{};
    return ::stat(FilePath(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> DataFolder::Read(std::string_view name) const {
    return ReadWhole(FilePath(name));
}

std::optional<std::vector<std::uint8_t>> DataFolder::ReadBytes(std::string_view name) const {
    std::optional<std::string> contents = Read(name);
    if (!contents) return std::nullopt;
    // An existing empty file gives an empty vector, distinct from the nullopt of a missing one.
    return std::vector<std::uint8_t>(contents->begin(), contents->end());
}

void DataFolder::Replace(std::string_view name, std::string_view contents) const {
    const fs::path file = FilePath(name);
    // One fixed temporary name per file: a kill leaves at most one, which the next write truncates and reuses.
    const fs::path temporary = path / fmt::format(".{}.partial", name);
    FileHandle handle(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (handle.Get() < 0) throw StorageError(fmt::format("Cannot write {}: {}", temporary, Reason(errno)));
    WriteAll(handle.Get(), contents.data(), contents.size(), temporary);
    // The data must be on the disk before the rename is: otherwise a power cut could leave the new name on an empty
    // file. The folder itself is not synced: that could lose the newest rename to a power cut, but never mix files.
    if (::fdatasync(handle.Get()) != 0 || handle.Close() != 0) {
        throw StorageError(fmt::format("Cannot write {}: {}", temporary, Reason(errno)));
    }
    // Both paths lie in the same folder, so the rename swaps the file in one step and a reader
    // sees the old or the new contents whole. If it fails, the old file is untouched.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        throw StorageError(fmt::format("Cannot replace {}: {}", file, Reason(errno)));
    }
}

void DataFolder::Replace(std::string_view name, std::span<const std::uint8_t> contents) const {
    Replace(name, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

void DataFolder::Append(std::string_view name, std::string_view contents) const {
    const fs::path file = FilePath(name);
    // Unlike Replace, this uses no temporary file and no sync: O_APPEND puts each write at the
    // current end and leaves earlier contents alone.
    FileHandle handle(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (handle.Get() < 0) throw StorageError(fmt::format("Cannot write {}: {}", file, Reason(errno)));
    WriteAll(handle.Get(), contents.data(), contents.size(), file);
    if (handle.Close() != 0) throw StorageError(fmt::format("Cannot write {}: {}", file, Reason(errno)));
}

bool DataFolder::Delete(std::string_view name) const {
    const fs::path file = FilePath(name);
    if (::unlink(file.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    throw StorageError(fmt::format("Cannot delete {}: {}", file, Reason(errno)));
}

std::optional<DataFolder::Clock::time_point> DataFolder::LastWriteTime(std::string_view name) const {
    struct stat info{};
    if (::stat(FilePath(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto sinceEpoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(sinceEpoch));
}

fs::path DataFolder::FilePath(std::string_view name) const {
    RequireValidName(name, path);
    // Joining an absolute path would discard the folder: "/etc" would win over path. The ban on
    // '/' rules that out.
    return path / fs::path(name);
}

} // namespace engine
