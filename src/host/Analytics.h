#pragma once

#include "engine/storage/DataFolder.h"
#include "host/WallClock.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

struct AnalyticsParameter {
    std::string Name;
    std::variant<std::int64_t, double, std::string> Value;
};

/// Named events with parameters for the game's analytics and attribution services.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
};

/// The desktop analytics: one JSON line per event, with the device time, appended to a log file of the data folder.
/// Nothing leaves the machine. A failing write is logged once and never stops the game.
class LocalAnalytics final : public Analytics {
public:
    LocalAnalytics(engine::DataFolder folder, WallClock clock, std::string fileName = "analytics.log");

    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) override;

private:
    engine::DataFolder folder;
    WallClock clock;
    std::string fileName;
    bool warned = false;
};

} // namespace host
