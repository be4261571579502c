#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Thrown when the data folder or a file in it cannot be created, read or written, when another game holds the
/// folder, or when a name would reach outside the folder. The message names the path and says what to do.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One folder of the game's data on disk (profile, settings, replays, shared pictures), reached only through bare file
/// names so that no name that came from data can climb out of it. Every write replaces the whole file at once: a kill
/// or a power cut at any moment leaves either the old or the new contents, never a mix. Main thread only: two writers
/// of one name at the same time would share its temporary file.
class DataFolder {
public:
    using Clock = std::chrono::system_clock;

    /// Opens the folder at path, creating it and its parents when missing, and checks that files can be written in it.
    static DataFolder Open(const std::filesystem::path& path);
    /// $XDG_DATA_HOME/skarvole, falling back to ~/.local/share/skarvole as the XDG rules say.
    static std::filesystem::path DefaultPath();

    /// A bare file name: not empty, at most MaxNameLength bytes, no '/' or '\', no control characters, and no leading
    /// '.', which keeps "..", hidden files and the folder's own temporary and lock files out of reach.
    static bool IsValidName(std::string_view name);
    static constexpr std::size_t MaxNameLength = 200;

    const std::filesystem::path& Path() const { return path; }

    /// The sub-folder of that name, created when missing.
    DataFolder Sub(std::string_view name) const;

    /// Names of the files in this folder (not its sub-folders), sorted bytewise.
    std::vector<std::string> List() const;
    bool Exists(std::string_view name) const;
    /// The whole file, or nothing when there is no such file.
    std::optional<std::string> Read(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name) const;
    /// Writes a temporary file, syncs it to the disk and renames it over the old one.
    void Replace(std::string_view name, std::string_view contents) const;
    void Replace(std::string_view name, std::span<const std::uint8_t> contents) const;
    /// Adds to the end of a log-like file, creating it when missing; a kill may cut only the last addition short.
    void Append(std::string_view name, std::string_view contents) const;
    /// False when there was no such file.
    bool Delete(std::string_view name) const;
    /// Time of the last change of the file, or nothing when there is no such file.
    std::optional<Clock::time_point> LastWriteTime(std::string_view name) const;

    /// The path of a file in this folder, for libraries that want to open it themselves.
    std::filesystem::path FilePath(std::string_view name) const;

private:
    explicit DataFolder(std::filesystem::path path) : path(std::move(path)) {}

    std::filesystem::path path;
};

} // namespace engine
