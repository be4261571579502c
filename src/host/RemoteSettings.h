#pragma once

#include "engine/storage/DataFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace host {

class MainThreadQueue;

/// What a fetch tells the service, so that it can serve values aimed at some players or builds.
struct FetchAttributes {
    std::map<std::string, std::string, std::less<>> values;
};

/// Tuning values that change without a new build, by key. Until a fetch completes the values of the last fetch are in
/// force (none on a first run); a key that is missing or holds another type gives the caller's default.
class RemoteSettings {
public:
    using FetchDone = std::function<void(bool success)>;

    virtual ~RemoteSettings() = default;
    /// Fetches the values; done runs once on the main thread after they are in force, also when the fetch failed.
    virtual void Fetch(const FetchAttributes& user, const FetchAttributes& app, FetchDone done) = 0;
    void Fetch(FetchDone done) { Fetch({}, {}, std::move(done)); }
    /// Who asks (the device's identifier) and which environment's values are wanted (one for debug builds, one for
    /// release builds); both travel with every later fetch.
    void SetCustomUserId(std::string id) { customUserId = std::move(id); }
    void SetEnvironmentId(std::string id) { environmentId = std::move(id); }
    const std::string& CustomUserId() const { return customUserId; }
    const std::string& EnvironmentId() const { return environmentId; }
    /// Whether any configuration is in force: a cached one from an earlier run, or a fetched one. Without one, every
    /// getter gives its default and the caller may keep its own values instead.
    virtual bool HasConfiguration() const = 0;
    virtual bool Has(std::string_view key) const = 0;
    virtual bool GetBool(std::string_view key, bool fallback) const = 0;
    /// Whole numbers only: 2.5 gives the default.
    virtual std::int64_t GetInt(std::string_view key, std::int64_t fallback) const = 0;
    virtual double GetDouble(std::string_view key, double fallback) const = 0;
    /// Text; an object or list gives its compact JSON text.
    virtual std::string GetString(std::string_view key, std::string_view fallback) const = 0;

private:
    std::string customUserId;
    std::string environmentId;
};

/// The desktop's remote settings: one JSON object in a file of the data folder, read at start-up as the cached
/// values. A fetch reads the server's document when one is given, and keeps a copy of it in that file for the next
/// run; without one it reads the file itself again. A missing file is a fetch of no values, and a missing server
/// document a failed fetch; a damaged one fails the fetch, keeping the values in force, with a warning naming the
/// line.
class LocalRemoteSettings final : public RemoteSettings {
public:
    LocalRemoteSettings(engine::DataFolder folder, MainThreadQueue& queue,
                        std::string fileName = "remote-settings.json");

    /// Where fetches read from from now on: the document the game's server serves. Empty: the cached file.
    void SetServerDocument(std::filesystem::path document) { serverDocument = std::move(document); }

    using RemoteSettings::Fetch;
    /// The local file serves every player and environment alike: the attributes change nothing.
    void Fetch(const FetchAttributes& user, const FetchAttributes& app, FetchDone done) override;
    bool HasConfiguration() const override { return configured; }
    bool Has(std::string_view key) const override { return values.find(key) != values.end(); }
    bool GetBool(std::string_view key, bool fallback) const override;
    std::int64_t GetInt(std::string_view key, std::int64_t fallback) const override;
    double GetDouble(std::string_view key, double fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;

private:
    using Value = std::variant<bool, std::int64_t, double, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    /// The values of a JSON text, or none (with a warning naming `where`) when it is no JSON object.
    static std::optional<Values> Parse(const std::string& text, const std::string& where);
    std::optional<Values> ReadFile() const;
    std::optional<Values> ReadServerDocument() const;
    const Value* Find(std::string_view key) const;

    engine::DataFolder folder;
    MainThreadQueue& queue;
    std::string fileName;
    std::filesystem::path serverDocument;
    Values values;
    bool configured = false;
};

} // namespace host
