/*
 * Tests settings that are read from a JSON file or a server's document and looked up by type with
 * a default. A fetch is asynchronous: its notice and its new values come when the queue is pumped.
 * A failed fetch keeps the old values, and a new settings object on the same folder starts with
 * those already stored there, which is how the tests imitate a restart.
 */
#include "engine/storage/ScratchFolder.h"

#include "engine/base/Log.h"
#include "host/MainThreadQueue.h"
#include "host/RemoteSettings.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::DataFolder;
using host::LocalRemoteSettings;

namespace {

// The values cover a whole number, a fraction, a flag, a text, an object and a null, so each typed
// getter has something to match and something to refuse.
constexpr const char* Knobs = R"({
  "CloudSavingWait": 25,
  "ReplayCatchUp": 0.25,
  "MustBeOnlineToRace": true,
  "CustomURL": "http://127.0.0.1:8080",
  "GemSale": {"ratio": 2, "start": "2024-01-01"},
  "Ignored": null
})";

struct RemoteSettings : testing::Test {
    testsupport::ScratchFolder scratch;
    DataFolder folder = DataFolder::Open(scratch.Path());
    host::MainThreadQueue queue;

    // Collects every notice of one fetch, so a missing or repeated notice shows in the result. The
    // callback refers to the local list, so it has to run within the two pumps, before this
    // returns.
    std::vector<bool> FetchAndPump(LocalRemoteSettings& settings) {
        std::vector<bool> notices;
        settings.Fetch([&](bool success) { notices.push_back(success); });
        EXPECT_TRUE(notices.empty()) << "the notice comes later";
        queue.Pump();
        queue.Pump();
        return notices;
    }
};

} // namespace

TEST_F(RemoteSettings, GivesDefaultsUntilAFetchBringsAValueOfTheAskedType) {
    LocalRemoteSettings settings(folder, queue);
    EXPECT_THAT(FetchAndPump(settings), testing::ElementsAre(true)) << "no file is a fetch of no values";
    EXPECT_EQ(settings.GetInt("CloudSavingWait", 10), 10);

    folder.Replace("remote-settings.json", Knobs);
    EXPECT_EQ(settings.GetInt("CloudSavingWait", 10), 10) << "values change only when a fetch completes";
    EXPECT_THAT(FetchAndPump(settings), testing::ElementsAre(true));

    EXPECT_EQ(settings.GetInt("CloudSavingWait", 10), 25);
    EXPECT_DOUBLE_EQ(settings.GetDouble("CloudSavingWait", 1), 25.0) << "a whole number is a number too";
    EXPECT_DOUBLE_EQ(settings.GetDouble("ReplayCatchUp", 0.1), 0.25);
    EXPECT_EQ(settings.GetInt("ReplayCatchUp", 7), 7) << "0.25 is no whole number";
    EXPECT_TRUE(settings.GetBool("MustBeOnlineToRace", false));
    EXPECT_EQ(settings.GetBool("CloudSavingWait", false), false) << "25 is no flag";
    EXPECT_EQ(settings.GetString("CustomURL", ""), "http://127.0.0.1:8080");
    // An object is handed out as compact JSON text, without the spaces of the file.
    EXPECT_EQ(settings.GetString("GemSale", ""), R"({"ratio":2,"start":"2024-01-01"})");
    EXPECT_EQ(settings.GetString("Missing", "fallback"), "fallback");
    // A null counts as no value at all.
    EXPECT_FALSE(settings.Has("Ignored"));

    LocalRemoteSettings nextRun(folder, queue);
    EXPECT_EQ(nextRun.GetInt("CloudSavingWait", 10), 25) << "a new run starts with the values of the last fetch";
}

TEST_F(RemoteSettings, KeepsTheValuesInForceWhenTheFileIsDamaged) {
    folder.Replace("remote-settings.json", Knobs);
    LocalRemoteSettings settings(folder, queue);
    folder.Replace("remote-settings.json", "{\n  \"CloudSavingWait\": 40,\n  \"ReplayCatchUp\": oops\n}");

    std::vector<std::string> warnings;
    const auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view, std::string_view text) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    const std::vector<bool> notices = FetchAndPump(settings);
    // The sink writes to a local list, so the previous one is put back before that list goes away.
    engine::Log::SetSink(previous);

    EXPECT_THAT(notices, testing::ElementsAre(false));
    EXPECT_EQ(settings.GetInt("CloudSavingWait", 10), 25);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], testing::HasSubstr("remote-settings.json:3:"));
}

TEST_F(RemoteSettings, AServersDocumentIsKeptForTheNextStartAndAnUnreachableOneKeepsTheValues) {
    const std::filesystem::path served = scratch.Path() / "served.json";
    {
        LocalRemoteSettings settings(folder, queue);
        EXPECT_FALSE(settings.HasConfiguration()) << "a first run has nothing cached";
        settings.SetServerDocument(served);
        // A missing server document is a failed fetch, unlike a missing local file, which succeeds
        // with no values.
        EXPECT_THAT(FetchAndPump(settings), testing::ElementsAre(false)) << "the server cannot be reached";
        EXPECT_FALSE(settings.HasConfiguration());

        std::ofstream(served) << Knobs;
        EXPECT_THAT(FetchAndPump(settings), testing::ElementsAre(true));
        EXPECT_TRUE(settings.HasConfiguration());
        EXPECT_EQ(settings.GetInt("CloudSavingWait", 10), 25);
    }
    // With the document gone, the next run can get its values only from the copy kept in the data
    // folder.
    std::filesystem::remove(served);
    LocalRemoteSettings nextRun(folder, queue);
    EXPECT_TRUE(nextRun.HasConfiguration());
    EXPECT_EQ(nextRun.GetInt("CloudSavingWait", 10), 25) << "the cached copy serves until a fetch completes";
    nextRun.SetServerDocument(served);
    EXPECT_THAT(FetchAndPump(nextRun), testing::ElementsAre(false));
    EXPECT_EQ(nextRun.GetInt("CloudSavingWait", 10), 25);
}
