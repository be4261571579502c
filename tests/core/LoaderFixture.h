#pragma once

#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/storage/ScratchFolder.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "core/SceneReadyMarker.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Scenes.h"
#include "engine/assets/Templates.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "net/CloudKit.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace testsupport {

/// A running game without a window: the game's assets under the loader's own small scenes (tests/core/assets),
/// the phone stand-ins on a scratch folder, the stored settings, and the renderer when a test asks for it. Every
/// class-wide value the loader and the scene components keep starts afresh.
class LoaderFixture : public testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    LoaderFixture() {
        engine::Time::Reset();
        engine::Random::Seed(7);
        ResetRequest();
        SceneReadyMarker::OriginalAntialiasing = -1;
        DynamicTargetFPS::_FPSBoostTouch = false;
        Game::LoadingMainCamera = {};
        CloudKit::pointScreenWidth = 0.0f;
        CloudKit::pointScreenHeight = 0.0f;
        Game::ResetSettings();
        Game::Ready = false;
        host::Platform::Reset();
    }
    ~LoaderFixture() override {
        Game::ResetSettings();
        Game::Ready = false;
        Game::localization.reset();
        Game::gamePlayer.reset();
        ResetRequest();
        host::Platform::Reset();
    }

    static void ResetRequest() {
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
        LoadingUI::CurrentZone = schema::MetaGame::Zone1;
        LoadingUI::TrackGenerationSeed = 0;
        LoadingUI::LastLoadedLevel.clear();
    }

    /// Draws frames: cameras register only with a renderer.
    void InstallRenderer() { engine::RenderWorld::Install(world, engine::graphicstest::SharedGraphicsPointer()); }

    /// A profile stored on this device, as the profile's save leaves it.
    void StoreProfile() { store.SetString("GamePlayer", "{}"); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }

    LoadingUI* Loader() const { return ui::Singleton<LoadingUI>::Instance().Get(); }
    bool Loading() const { return Loader() && Loader()->GetObject().ActiveSelf(); }
    /// Frames until the loading screen has gone; fails past `limit`.
    int StepUntilLoaded(int limit = 600) {
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (!Loading()) return frame;
        }
        ADD_FAILURE() << "the loading screen is still up after " << limit << " frames";
        return limit;
    }
    std::string ActiveScene() const { return world.ActiveScene().Name(); }
    std::string AnalyticsLog() const {
        std::ifstream file(scratch.Path() / "analytics.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    ScratchFolder scratch;
    engine::World world;
    engine::Assets& assets{world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{
        SKARVOLE_SOURCE_ASSETS, std::filesystem::path(SKARVOLE_TEST_ASSETS).parent_path() / "core" / "assets"}))};
    engine::Templates& templates{world.Set(std::make_shared<engine::Templates>(world, assets))};
    engine::Scenes& scenes{world.Set(std::make_shared<engine::Scenes>(world, assets, templates))};
    host::Host& phone{host::Host::Install(world, engine::DataFolder::Open(scratch.Path()), {"en_US", "tester"})};
    engine::KeyValueStore& store{
        world.Set(std::make_shared<engine::KeyValueStore>(engine::DataFolder::Open(scratch.Path())))};
};

} // namespace testsupport
