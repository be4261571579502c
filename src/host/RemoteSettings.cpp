/*
 * Serves typed settings from one set of values in memory, read from JSON. The constructor loads
 * the cached file; Fetch reads the server document if one is set, or else the cached file again,
 * and swaps the new set in when the queue runs its task. A server document that parses is also
 * written over the cached file, where the next start reads it. Parse answers nothing for broken
 * text, and the values in use then stay. The getters give the caller's fallback for a missing key
 * or a value they cannot use.
 */
#include "host/RemoteSettings.h"

#include "engine/base/Log.h"
#include "host/MainThreadQueue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace host {
namespace {

/// Line and column (both from 1) of a byte offset, for messages.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
    // An error reported past the end of the text is placed just after the last byte.
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + std::size_t(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return {line, column};
}

} // namespace

LocalRemoteSettings::LocalRemoteSettings(engine::DataFolder folder, MainThreadQueue& queue, std::string fileName)
    : folder(std::move(folder)), queue(queue), fileName(std::move(fileName)) {
    if (std::optional<Values> cached = ReadFile()) {
        values = std::move(*cached);
        // A missing file also reads as a valid, empty set, so its existence is checked apart. The
        // members need this-> because the parameters of the same names have been moved from.
        configured = this->folder.Exists(this->fileName);
    }
}

std::optional<LocalRemoteSettings::Values> LocalRemoteSettings::Parse(const std::string& text,
                                                                      const std::string& where) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The library counts the offending byte from 1.
        const auto [line, column] = LineAndColumn(text, error.byte == 0 ? 0 : error.byte - 1);
        engine::Log::Warning("host", "{}:{}:{}: remote settings are not valid JSON; the previous values stay", where,
                             line, column);
        return std::nullopt;
    }
    if (!document.is_object()) {
        engine::Log::Warning("host", "{}:1: remote settings must be one JSON object; the previous values stay", where);
        return std::nullopt;
    }
    Values read;
    for (const auto& [key, value] : document.items()) {
        if (value.is_boolean()) {
            read.emplace(key, value.get<bool>());
        } else if (value.is_number_integer()) {
            // Whole numbers are tested first, since is_number is true for them as well and would
            // store 5 as a double.
            read.emplace(key, value.get<std::int64_t>());
        } else if (value.is_number()) {
            read.emplace(key, value.get<double>());
        } else if (value.is_string()) {
            read.emplace(key, value.get<std::string>());
        } else if (!value.is_null()) {
            // Arrays and objects are kept as their JSON text, for GetString to hand out; a null is
            // dropped, so its key gets the fallback.
            read.emplace(key, value.dump());
        }
    }
    return read;
}

std::optional<LocalRemoteSettings::Values> LocalRemoteSettings::ReadFile() const {
    const std::optional<std::string> text = folder.Read(fileName);
    if (!text) return Values();
    return Parse(*text, folder.FilePath(fileName).string());
}

std::optional<LocalRemoteSettings::Values> LocalRemoteSettings::ReadServerDocument() const {
    std::ifstream file(serverDocument, std::ios::binary);
    if (!file) {
        engine::Log::Warning("host", "{}: the remote settings cannot be reached; the previous values stay",
                             serverDocument.string());
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::optional<Values> read = Parse(text, serverDocument.string());
    // Written only after it parsed, so a broken document does not replace the cached copy.
    if (read) folder.Replace(fileName, text);
    return read;
}

void LocalRemoteSettings::Fetch(const FetchAttributes&, const FetchAttributes&, FetchDone done) {
    const bool fromServer = !serverDocument.empty();
    // The document is read now, but values change only in the posted task, so the getters give the
    // old ones until the next pump.
    std::optional<Values> fetched = fromServer ? ReadServerDocument() : ReadFile();
    const bool found = fromServer || folder.Exists(fileName);
    queue.Post([this, done = std::move(done), fetched = std::move(fetched), found]() mutable {
        if (fetched) {
            // The whole set is replaced, not merged: a key that the new document lacks is gone.
            values = std::move(*fetched);
            configured = configured || found;
        }
        if (done) done(fetched.has_value());
    });
}

// The pointer is good only until a fetch replaces the values, so the getters copy out of it at
// once.
const LocalRemoteSettings::Value* LocalRemoteSettings::Find(std::string_view key) const {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

bool LocalRemoteSettings::GetBool(std::string_view key, bool fallback) const {
    const Value* value = Find(key);
    const bool* flag = value ? std::get_if<bool>(value) : nullptr;
    return flag ? *flag : fallback;
}

// A number written 2.0 in the JSON is stored as a double, so GetInt gives the fallback for it;
// GetDouble accepts both 2 and 2.0.
std::int64_t LocalRemoteSettings::GetInt(std::string_view key, std::int64_t fallback) const {
    const Value* value = Find(key);
    const std::int64_t* number = value ? std::get_if<std::int64_t>(value) : nullptr;
    return number ? *number : fallback;
}

double LocalRemoteSettings::GetDouble(std::string_view key, double fallback) const {
    const Value* value = Find(key);
    if (!value) return fallback;
    if (const double* number = std::get_if<double>(value)) return *number;
    if (const std::int64_t* whole = std::get_if<std::int64_t>(value)) return double(*whole);
    return fallback;
}

std::string LocalRemoteSettings::GetString(std::string_view key, std::string_view fallback) const {
    const Value* value = Find(key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(fallback);
}

} // namespace host
