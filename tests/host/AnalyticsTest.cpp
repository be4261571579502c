/*
 * Logs two events against a clock moved by hand, then parses the log line by line to check times,
 * names and parameters.
 */
#include "FakeWallClock.h"
#include "engine/storage/ScratchFolder.h"

#include "host/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

TEST(LocalAnalytics, AppendsOneJsonLinePerEventWithItsTimeAndParameters) {
    testsupport::ScratchFolder scratch;
    const engine::DataFolder folder = engine::DataFolder::Open(scratch.Path());
    testsupport::FakeWallClock clock;
    host::LocalAnalytics analytics(folder, clock.Get());

    analytics.LogEvent("CloudKitEnabled");
    clock.Now += std::chrono::milliseconds(1500);
    analytics.LogEvent("RaceEnd", {{"league", std::int64_t(3)}, {"time", 61.5}, {"car", "Kestrel \"R\"\nnew"}});

    std::istringstream lines(*folder.Read("analytics.log"));
    std::vector<nlohmann::ordered_json> events;
    // The car name contains a real line break. If it were written unescaped, getline would split
    // the second event and parsing would fail.
    for (std::string line; std::getline(lines, line);)
        events.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    // The clock has already moved on by 1500 ms, so that is taken off to get the first event's
    // time.
    const std::int64_t start = host::UnixMilliseconds(clock.Now) - 1500;
    EXPECT_EQ(events[0]["time"], start);
    EXPECT_EQ(events[0]["event"], "CloudKitEnabled");
    EXPECT_TRUE(events[0]["parameters"].empty());
    EXPECT_EQ(events[1]["time"], start + 1500);
    // Comparing the dumped text also checks parameter order, which ordered_json keeps as written.
    EXPECT_EQ(events[1]["parameters"].dump(), R"({"league":3,"time":61.5,"car":"Kestrel \"R\"\nnew"})");
}
