/*
 * Checks the level filter of the process-wide Log by catching its lines in a sink, then restores
 * the earlier sink and level.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

TEST(Log, KeepsOnlyLinesAtOrAboveTheMinimumLevel) {
    const LogLevel before = Log::MinimumLevel();
    std::vector<std::string> lines;
    // The sink holds the local list by reference, so it must be replaced before the test ends and
    // the list is gone.
    Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view category, std::string_view message) {
        lines.push_back(std::string(category) + ": " + std::string(message));
    });
    Log::SetMinimumLevel(LogLevel::Warning); // The release filter.
    Log::Debug("race", "lap {}", 1);
    Log::Info("race", "lap {}", 2);
    Log::Warning("race", "lap {}", 3);
    EXPECT_FALSE(Log::Enabled(LogLevel::Info));
    EXPECT_TRUE(Log::Enabled(LogLevel::Warning));

    Log::SetMinimumLevel(LogLevel::Debug);
    Log::Debug("race", "lap {}", 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"race: lap 3", "race: lap 4"}));

    Log::SetSink(previous);
    Log::SetMinimumLevel(before);
}

} // namespace
