#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where the replay files live: the game's data folder (the world's `engine::DataFolder` service), or the working
/// folder when the game runs inside the editor. A world without a data folder holds no replays and keeps none that
/// are written. Operations throw `engine::StorageError` when the disk refuses or a write has no folder; the callers
/// log that and carry on.
class ReplayFolder {
public:
    static bool Exists(std::string_view name);
    /// The whole file; nothing when there is no such file.
    static std::optional<std::string> Read(std::string_view name);
    static void Write(std::string_view name, std::string_view contents);
    /// False when there was no such file.
    static bool Delete(std::string_view name);
    /// Names of the files in the folder.
    static std::vector<std::string> List();
    /// Seconds from the file's last write to now, whole seconds towards zero (negative for a write in the future);
    /// nothing when there is no such file.
    static std::optional<int64_t> SecondsSinceWrite(std::string_view name);
};
