#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// The engine log: one line per message with a level and a short category mark.
/// Release builds keep only warnings and errors unless told otherwise.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view category, std::string_view message)>;

    static void Write(LogLevel level, std::string_view category, std::string_view message);

    template <class... Args>
    static void Debug(std::string_view category, fmt::format_string<Args...> format, Args&&... args) {
        if (Enabled(LogLevel::Debug))
            Write(LogLevel::Debug, category, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Info(std::string_view category, fmt::format_string<Args...> format, Args&&... args) {
        if (Enabled(LogLevel::Info)) Write(LogLevel::Info, category, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(std::string_view category, fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Warning, category, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(std::string_view category, fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, category, fmt::format(format, std::forward<Args>(args)...));
    }

    static bool Enabled(LogLevel level);
    /// Lowest level written; the default is Info in the debug build and Warning in release.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    /// Replaces where lines go (standard error by default). Returns the previous sink.
    static Sink SetSink(Sink sink);
    /// Number of errors written since start-up: the driver and the tests fail on any they did not expect.
    static int ErrorCount();
};

} // namespace engine
