/*
 * Turns each event into one line of JSON and appends it to the log file. Parameters keep their
 * types and their order, and a storage failure is swallowed here so that callers need no handling
 * of their own.
 */
#include "host/Analytics.h"

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

namespace host {

LocalAnalytics::LocalAnalytics(engine::DataFolder folder, WallClock clock, std::string fileName)
    : folder(std::move(folder)), clock(std::move(clock)), fileName(std::move(fileName)) {}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    // Made an object explicitly, so an event without parameters writes {} and not null.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& parameter : parameters) {
        // The visit keeps the held type: the integer 7 is written as 7, the text "7" in quotes.
        // When a name repeats, the last value wins.
        std::visit([&](const auto& value) { values[parameter.Name] = value; }, parameter.Value);
    }
    const nlohmann::ordered_json event = {
        {"time", UnixMilliseconds(clock())}, {"event", std::string(name)}, {"parameters", std::move(values)}};
    // Invalid UTF-8 from a player's name must not lose the event.
    std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // JSON escapes line breaks inside texts, so this is the only one and each line stays a whole
    // event.
    line.push_back('\n');
    try {
        folder.Append(fileName, line);
    } catch (const engine::StorageError& error) {
        // Only the first failure is logged, yet later events still try to write, so logging
        // resumes if the folder recovers.
        if (!std::exchange(warned, true)) engine::Log::Warning("host", "Analytics are not kept: {}", error.what());
    }
}

} // namespace host
