#pragma once

#include "engine/storage/DataFolder.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// The game's stored settings: text and integer values by key. Keys are any text (they hold '|' and account ids), so
/// they are never file names: every key lives in one file of the data folder. Changes stay in memory until Flush,
/// which replaces that file at once, so keys flushed together (a profile and its hash) are always found together, even
/// after a kill in the middle of a flush. Main thread only.
class KeyValueStore {
public:
    /// Loads the store kept in fileName; a missing file is an empty store. A damaged file is kept beside it with
    /// ".damaged" added, logged as an error, and the store starts empty.
    explicit KeyValueStore(DataFolder folder, std::string fileName = "settings.kv");

    bool HasKey(std::string_view key) const;
    /// The text under key, or fallback when the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    /// The integer under key, or fallback when the key is missing or holds text.
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int32_t value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes every key in one atomic replace of the file. Does nothing when nothing changed since the last flush.
    void Flush();
    bool HasUnflushedChanges() const { return dirty; }
    /// The file was damaged when this store was loaded: it is kept beside it and the store started empty.
    bool WasDamaged() const { return damaged; }
    std::size_t Count() const { return values.size(); }

private:
    using Value = std::variant<std::string, std::int32_t>;

    void Load();
    std::string Encode() const;
    void Set(std::string_view key, Value value);

    DataFolder folder;
    std::string fileName;
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
    bool damaged = false;
};

} // namespace engine
