#pragma once

#include <string_view>

namespace server {

/// The server's log, one line per event on standard error. Tokens, profiles and ticket bodies never go here.
enum class LogLevel { Debug, Info, Warning, Error };

void SetLogLevel(LogLevel level);
void Log(LogLevel level, std::string_view line);

} // namespace server
