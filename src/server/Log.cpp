/*
 * Writes one UTC-stamped line per event to standard error, leaving out events below an adjustable
 * level.
 */
#include "server/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace server {

namespace {

std::atomic<LogLevel> threshold = LogLevel::Info;
// Held only for the write itself; stamps are formatted into each caller's own buffer before it.
std::mutex writing;

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

void SetLogLevel(LogLevel level) {
    threshold = level;
}

void Log(LogLevel level, std::string_view line) {
    if (level < threshold.load()) return;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
    const std::lock_guard lock(writing);
    // A string view need not end in a zero byte, so its length goes along as the precision.
    std::fprintf(stderr, "%s %s %.*s\n", stamp, LevelName(level), int(line.size()), line.data());
}

} // namespace server
