#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/scene/Time.h"
#include "net/CloudKit.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::HubWorld;

namespace {

/// The hub with its bridge signed in to the phone's account.
class Bridge : public testing::Test {
protected:
    HubWorld game;
    Game* hub = nullptr;
    CloudKit* bridge = nullptr;

    void SetUp() override {
        hub = &game.SpawnHub();
        bridge = CloudKit::Instance().Get();
        ASSERT_NE(bridge, nullptr);
        game.Frames(3);
        ASSERT_EQ(CloudKit::status, CloudKit::Status::LOGGEDIN);
    }

    void ResumeAfter(float seconds) {
        game.World.SetPaused(true);
        engine::Time::Mutable().realTime += seconds;
        game.World.SetPaused(false);
    }
};

TEST_F(Bridge, AStoredSaveIsWrittenToTheAccountAndMeasuresNoDeviation) {
    hub->ServerCheating = 4000;
    std::optional<bool> stored;
    bridge->SavePlayerProfile({1, 2, 3}, [&](bool done) { stored = done; });
    EXPECT_TRUE(CloudKit::ProcessingSave);
    game.Frames(3);
    ASSERT_EQ(stored, true);
    EXPECT_FALSE(CloudKit::ProcessingSave);
    EXPECT_EQ(CloudKit::indicator, CloudKit::Indicator::Saved);
    EXPECT_TRUE(std::filesystem::exists(game.Scratch.Path() / "cloud" / "tester" / CloudKit::SaveName));
    EXPECT_EQ(hub->ServerCheating, 0) << "the save carries the corrected clock itself";
}

TEST_F(Bridge, AResumeLooksUpTheCloudSaveOnlyAfterTheLeastPause) {
    CloudKit::TriedToLoadProfile = true;
    CloudKit::indicator = CloudKit::Indicator::Off;
    game.ApplyRemoteSettings(R"({"CloudLoadingWait": 300})");
    ResumeAfter(0.5f);
    EXPECT_EQ(CloudKit::indicator, CloudKit::Indicator::Off);

    game.ApplyRemoteSettings(R"({"CloudLoadingWait": 0})");
    ResumeAfter(0.5f);
    EXPECT_EQ(CloudKit::indicator, CloudKit::Indicator::Processing);
    EXPECT_EQ(CloudKit::status, CloudKit::Status::CHECKING);
    game.Frames(4);
    EXPECT_EQ(CloudKit::status, CloudKit::Status::LOGGEDIN) << "an account without a save yet is no error";
}

TEST_F(Bridge, NeverLooksUpACloudSaveBeforeItTriedOnce) {
    game.ApplyRemoteSettings(R"({"CloudLoadingWait": 0})");
    ResumeAfter(5);
    EXPECT_EQ(CloudKit::indicator, CloudKit::Indicator::Off);
}

} // namespace
