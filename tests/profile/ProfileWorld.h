#pragma once

#include "../engine/storage/ScratchFolder.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/base/Date.h"
#include "engine/base/WallClock.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCloud.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A cloud bridge that keeps what it is handed; a test answers the writes when it likes.
class RecordingCloud : public ProfileCloud {
public:
    struct Write {
        std::vector<uint8_t> Blob;
        std::function<void(bool)> Done;
    };
    std::vector<Write> Writes;
    bool Processing = false;
    std::vector<Indicator> Indicators;

    bool ProcessingSave() const override { return Processing; }
    void SavePlayerProfile(std::vector<uint8_t> blob, std::function<void(bool)> done) override {
        Writes.push_back({std::move(blob), std::move(done)});
    }
    void SetIndicator(Indicator state) override { Indicators.push_back(state); }
};

/// A world with the shipped settings, the phone stand-ins, stored settings on a scratch folder, name plates in the
/// resource map and a device clock that stands still at noon on 1 June 2026, in the release build's timings.
class ProfileWorld : public ::testing::Test {
protected:
    ScratchFolder scratch;
    engine::DataFolder folder = engine::DataFolder::Open(scratch.Path() / "data");
    engine::FixedWallClock clock{engine::Date(2026, 6, 1, 12).Ticks()};
    engine::World world;

    void SetUp() override {
        engine::WallClock::SetCurrent(&clock);
        host::Platform::SetDebugBuild(false);
        WritePlateMap({"00_Default", "03_DefaultBlack", "21_Flames"});
        world.Set(std::make_shared<engine::Assets>(
            std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS, scratch.Path() / "assets"}));
        world.Set(std::make_shared<host::Host>(folder, host::HostOptions{}));
        ReopenStore();
        Game::ResetSettings();
        GamePlayer::gameData = GameData();
    }

    void TearDown() override {
        Game::gamePlayer.reset();
        Game::metaGame.reset();
        Game::lowImportantData.reset();
        ProfileCloud::SetInstance(nullptr);
        GamePlayer::gameData = {};
        Game::ResetSettings();
        host::Platform::Reset();
        engine::WallClock::SetCurrent(nullptr);
    }

    /// Numbers a designer might ship: 50 gems, 1000 coins, a day for a free chest, three leagues.
    static ProfileGameData GameData() {
        ProfileGameData data;
        data.StartingHC = 50;
        data.StartingSC = 1000;
        data.FirstLeagueTrophyGain = 30;
        data.FirstLeagueWinsPerChest = 2;
        data.RefreshSeconds[schema::MetaGame::Free] = 4 * 3600.0;
        data.RefreshSeconds[schema::MetaGame::Collectible] = 3600.0;
        data.TrophyRequirements = {0, 100, 300};
        data.RacesPerLeague = {5, 8, 8};
        data.DefaultPlayerName = "Driver";
        data.TutorialCollectedCoins = 120;
        data.ChallengeNames = {"3vs3style", "2vs2withfriends"};
        return data;
    }

    void WritePlateMap(const std::vector<std::string>& plates) {
        std::filesystem::create_directories(scratch.Path() / "assets");
        std::ofstream map(scratch.Path() / "assets" / "MappedResourceMap.yaml");
        map << "Records:\n";
        for (const std::string& plate : plates)
            map << "  - { Type: NamePlate, Instance: " << plate << " }\n";
    }

    engine::KeyValueStore& Store() { return *world.Get<engine::KeyValueStore>(); }
    /// Drops the stored settings in memory and reads them again from the disk, as a restarted game does.
    engine::KeyValueStore& ReopenStore() { return world.Set(std::make_shared<engine::KeyValueStore>(folder)); }

    /// Makes the profile the live one.
    std::shared_ptr<GamePlayer> Live(std::shared_ptr<GamePlayer> profile) {
        Game::gamePlayer = std::move(profile);
        return Game::gamePlayer;
    }

    /// A hub object, which hosts the delayed saves and cloud pushes.
    Game& AddHub() { return *world.CreateObject("Game")->AddComponent<Game>(); }

    void RunFrames(int count, float seconds = 1.0f / 60.0f) {
        for (int frame = 0; frame < count; ++frame)
            world.Frame(seconds);
    }
};

} // namespace testsupport
