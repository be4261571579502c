/*
 * Filters log messages by level and passes the rest to one replaceable sink. The minimum level,
 * the error count and the sink are shared by the whole process.
 */
#include "engine/base/Log.h"

#include <cstdio>

namespace engine {
namespace {

#ifdef SKARVOLE_DEBUG_BUILD
LogLevel minimumLevel = LogLevel::Info;
#else
LogLevel minimumLevel = LogLevel::Warning;
#endif
int errorCount = 0;

const char* LevelMark(LogLevel level) {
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

void WriteToStandardError(LogLevel level, std::string_view category, std::string_view message) {
    // The views need not end in a null character, so their lengths are passed along.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelMark(level), int(category.size()), category.data(),
                 int(message.size()), message.data());
}

// The local static makes the sink ready even for messages written while other static objects start
// up.
Log::Sink& CurrentSink() {
    static Log::Sink sink = WriteToStandardError;
    return sink;
}

} // namespace

void Log::Write(LogLevel level, std::string_view category, std::string_view message) {
    // Counted ahead of the sink, so replacing the sink does not affect the count.
    if (level == LogLevel::Error) ++errorCount;
    if (level < minimumLevel) return;
    CurrentSink()(level, category, message);
}

bool Log::Enabled(LogLevel level) {
    return level >= minimumLevel;
}

void Log::SetMinimumLevel(LogLevel level) {
    minimumLevel = level;
}

LogLevel Log::MinimumLevel() {
    return minimumLevel;
}

Log::Sink Log::SetSink(Sink sink) {
    return std::exchange(CurrentSink(), std::move(sink));
}

int Log::ErrorCount() {
    return errorCount;
}

} // namespace engine
