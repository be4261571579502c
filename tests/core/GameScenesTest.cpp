#include "LoaderFixture.h"

#include "core/RenderScaleOptimizer.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/Camera.h"
#include "garage/CarView3D.h"
#include "meta/MainUI.h"
#include "race/ZoneRace.h"
#include "raceui/CoreCarSelectionUI.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreResultUI.h"
#include "raceui/CoreVSUI.h"
#include "render/CameraEffects.h"
#include "render/SkyboxSetter.h"
#include "render/TrackLighting.h"
#include "ui/Localization.h"

using namespace engine;

namespace {

/// The shipped scenes, with an empty object standing in for the hub's template.
class GameScenes : public testsupport::LoaderFixture {
protected:
    GameScenes() {
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{
            SKARVOLE_SOURCE_ASSETS,
            std::filesystem::path(SKARVOLE_TEST_ASSETS).parent_path() / "core" / "hub-stand-in"}));
        gameAssets = world.Get<Assets>();
        world.Set(std::make_shared<Templates>(world, *gameAssets));
        gameScenes = &world.Set(std::make_shared<Scenes>(world, *gameAssets, *world.Get<Templates>()));
        // Race scenes draw with materials, which need the renderer.
        InstallRenderer();
    }
    Assets* gameAssets = nullptr;
    Scenes* gameScenes = nullptr;
};

TEST_F(GameScenes, EveryLoadedSceneHoldsOneMarkerThatBecomesReadyAndOneFrameRateComponentAtMost) {
    Game::localization = schema::Localization::LoadDefaultValues();
    ASSERT_TRUE(Game::localization);
    std::vector<std::string> levels = {LoadingUI::MetaScene, LoadingUI::ParkingScene, "Scenes/Tutorial"};
    for (int zone = 0; zone < schema::MetaGame::ZoneCount; ++zone)
        levels.push_back(LoadingUI::ZoneScene(schema::MetaGame::Zone(zone)));
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        gameScenes->Load(level);
        // The meta screen assigns its pages and bars over its first frames before it ends the loading screen.
        Step(4);
        const std::vector<SceneReadyMarker*> markers = world.FindAll<SceneReadyMarker>();
        ASSERT_EQ(markers.size(), 1u);
        const bool race = level.starts_with(LoadingUI::RaceScenePrefix);
        // A race scene is ready once its race is set up, which needs its cars and its lit camera (the race start's
        // own tests); here it must hold every screen the race start waits for.
        if (race) {
            EXPECT_TRUE(CoreDrivingUI::Instance());
            EXPECT_TRUE(ui::Singleton<CoreResultUI>::Instance());
            EXPECT_TRUE(ui::Singleton<CoreVSUI>::Instance());
            EXPECT_TRUE(ui::Singleton<CoreCarSelectionUI>::Instance());
            EXPECT_TRUE(ui::Singleton<CarView3D>::Instance());
        } else {
            EXPECT_TRUE(markers.front()->Ready);
        }
        // A menu idling at 30 frames a second would pull a render-scale optimizer down to half scale.
        EXPECT_EQ(world.FindAll<RenderScaleOptimizer>().size(), race ? 1u : 0u);
        EXPECT_EQ(world.FindAll<DynamicTargetFPS>().size(), race ? 0u : 1u);
        EXPECT_EQ(world.FindAll<ZoneRace>().size(), race ? 1u : 0u);
        EXPECT_EQ(world.FindAll<MainUI>().size(), race ? 0u : 1u);
        if (race) {
            // Without a lighting alternative and the camera effects the race would wait for ever.
            const std::vector<TrackLighting*> lightings = world.FindAll<TrackLighting>();
            ASSERT_EQ(lightings.size(), 1u);
            EXPECT_GE(lightings.front()->Alternatives.size(), 2u);
            EXPECT_TRUE(lightings.front()->Current) << "the first frames choose a lighting";
            // The race's preview of the scene switches the effects off while the cars load; they stay applied.
            const CameraEffects* effects = ui::Singleton<CameraEffects>::Instance().Get();
            ASSERT_TRUE(effects);
            EXPECT_TRUE(effects->Applied);
        }
    }
}

TEST_F(GameScenes, TheFirstSceneLeadsANewPlayerIntoTheTutorial) {
    gameScenes->Load("Loading");
    for (int frame = 0; frame < 600 && ActiveScene() != "Scenes/Tutorial"; ++frame)
        Step();
    EXPECT_EQ(ActiveScene(), "Scenes/Tutorial");
    Object* loader = world.PersistentScene().Find("Loader");
    ASSERT_TRUE(loader) << "the loader outlives the first scene";
    Camera* loaderCamera = loader->GetComponentInChildren<Camera>(true);
    ASSERT_TRUE(loaderCamera);
    for (int frame = 0; frame < 600 && loader->ActiveSelf(); ++frame)
        Step();
    Step(3);
    EXPECT_FALSE(loader->ActiveSelf()) << "the loader switches itself off once the race is set up";
    // The loader's camera goes out in the middle of the frame that ends the loading screen: were it a main camera,
    // the race car would take it into its rig and leave the scene's camera behind at the start.
    EXPECT_NE(loaderCamera->GetObject().Tag, Camera::MainTag);
    EXPECT_EQ(loaderCamera->GetObject().Parent(), loader);
    Camera* main = Game::MainCamera();
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->GetObject().Parent());
    EXPECT_EQ(main->GetObject().Parent()->Name, "CameraParent") << "the player's car carries the scene's camera";
}

TEST_F(GameScenes, TheFirstSceneLeadsAPlayerWithASaveOntoTheMainScreen) {
    StoreProfile();
    gameScenes->Load("Loading");
    StepUntilLoaded();
    EXPECT_EQ(ActiveScene(), LoadingUI::MetaScene);
    EXPECT_TRUE(Game::Ready) << "the main screen's start-up has run";
}

} // namespace
