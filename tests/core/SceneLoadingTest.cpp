#include "LoaderFixture.h"
#include "support/ExpectedErrors.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"

#include <climits>

using namespace engine;
using testsupport::ExpectedErrors;

namespace {

/// Stands in for a scene's own start-up: marks the scene ready after a number of frames.
class ReadyAfterFrames : public Component {
public:
    // With 1 the scene is ready in the component's first frame. A value of 0 steps past the test
    // for zero, and the marker stays as it is.
    int Frames = 1;
    void OnFrame() override {
        // The count goes on below zero afterwards, so the marker is set once and not again in each
        // later frame. A scene without a marker is passed over.
        if (--Frames == 0)
            ui::Singleton<SceneReadyMarker>::DoIfNotNull([](SceneReadyMarker& marker) { marker.Ready = true; });
    }
};
COMPONENT(ReadyAfterFrames, FIELDS(Frames));

/// Stands in for the hub: persistent, and counting how often it was built.
class StandInHub : public ui::MPBehaviour<> {
public:
    ui::Singleton<StandInHub> Singleton{*this, true, false};
    // Static, so that it counts across all instances: a second hub shows up here even if it is
    // destroyed at once.
    static inline int Built = 0;
    void OnCreate() override {
        MPBehaviour<>::OnCreate();
        ++Built;
    }
};
COMPONENT(StandInHub, BASE(ui::MPBehaviour<>));

class SceneLoading : public testsupport::LoaderFixture {
protected:
    // The count would otherwise carry over from an earlier test.
    SceneLoading() { StandInHub::Built = 0; }

    void StartGame() { scenes.Load("FirstScene"); }

    /// Slider and page values of every frame of one load.
    struct Trace {
        std::vector<float> Bar, Page;
    };
    // Values are taken before each step, so the first is the state before any frame and the last
    // is from the final frame that still showed the screen. The limit of 600 frames ends the trace
    // of a load that hangs. Page is filled just while the phone's page shows, so its indices need
    // not match those of Bar. A load must be running at the call, or both lists stay empty.
    Trace TraceLoad() {
        Trace trace;
        for (int frame = 0; frame < 600 && Loading(); ++frame) {
            trace.Bar.push_back(Loader()->LoadingIndicator->GetValue());
            if (phone.Loading.IsShown()) trace.Page.push_back(phone.Loading.Progress());
            Step();
        }
        return trace;
    }
};

// Equal neighbours pass, and lists of one value or none pass unchecked. The assertion leaves this
// helper at the first fall, but the calling test goes on.
void ExpectNeverFalls(const std::vector<float>& values, const char* what) {
    for (size_t index = 1; index < values.size(); ++index)
        ASSERT_GE(values[index], values[index - 1]) << what << " ran backwards at frame " << index;
}

TEST_F(SceneLoading, ANewPlayerGoesIntoTheTutorialRaceAndTheHubIsBuiltOnce) {
    StartGame();
    // No frame has run yet: mode and level are already chosen while FirstScene loads.
    EXPECT_EQ(LoadingUI::Mode, LoadingUI::GameMode::TUTORIAL);
    EXPECT_EQ(LoadingUI::LastLoadedLevel, "Scenes/Tutorial");
    StepUntilLoaded();
    EXPECT_EQ(ActiveScene(), "Scenes/Tutorial");
    EXPECT_EQ(LoadingUI::TrackGenerationSeed, 0);
    EXPECT_EQ(StandInHub::Built, 1);
    EXPECT_FALSE(phone.Loading.IsShown()) << "the phone's page is closed at the end";
    EXPECT_FALSE(Loader()->firstTime);
    EXPECT_FALSE(world.ActiveScene().PhysicsEnabled) << "the tutorial's marker switches physics off";

    LoadingUI::LoadLevel("Meta");
    EXPECT_TRUE(Loading());
    StepUntilLoaded();
    EXPECT_EQ(ActiveScene(), "Meta");
    EXPECT_EQ(StandInHub::Built, 1) << "later loads build no second hub";
    EXPECT_TRUE(world.ActiveScene().PhysicsEnabled);

    // The log is read after both loads, and each step may stand anywhere in it; their order is not
    // checked.
    const std::string funnel = AnalyticsLog();
    for (const char* step : {"_0100_LoadUIAwake", "_0200_StartLoadRace", "_0300_EndLoadRace"})
        EXPECT_NE(funnel.find(step), std::string::npos) << step << " missing from " << funnel;
}

TEST_F(SceneLoading, ASavedProfileOrTheChineseReviewBuildStartsInTheStartingScene) {
    struct Case {
        bool saved, chineseReview;
        const char* scene;
    };
    for (const Case& test :
         {Case{true, false, "Meta"}, Case{false, true, "Meta"}, Case{false, false, "Scenes/Tutorial"}}) {
        SCOPED_TRACE(testing::Message() << "saved " << test.saved << ", review build " << test.chineseReview);
        // Each case gets its own folder, world and store, so a profile saved for one case cannot
        // be found by the next.
        testsupport::ScratchFolder data;
        World game;
        // The order matters: Templates is built from Assets, and Scenes from both.
        game.Set(std::make_shared<Assets>(assets.Roots()));
        Templates& gameTemplates = game.Set(std::make_shared<Templates>(game, *game.Get<Assets>()));
        Scenes& gameScenes = game.Set(std::make_shared<Scenes>(game, *game.Get<Assets>(), gameTemplates));
        auto& gameStore = game.Set(std::make_shared<KeyValueStore>(DataFolder::Open(data.Path())));
        // An empty JSON object is enough here; what counts is that a profile is stored at all.
        if (test.saved) gameStore.SetString("GamePlayer", "{}");
        auto settings = std::make_shared<GameSettings>();
        settings->CNVersion = settings->CNVersionReview = test.chineseReview;
        // The settings are shared by all worlds, so they must be in place before FirstScene loads
        // and makes its choice.
        Game::SetSettings(settings);
        ResetRequest();

        gameScenes.Load("FirstScene");
        // Waits for the scene to change, not for the screen to go, and gives up after 300 frames.
        for (int frame = 0; frame < 300 && game.ActiveScene().Name() == "FirstScene"; ++frame)
            game.Frame(Frame);
        EXPECT_EQ(game.ActiveScene().Name(), test.scene);
        EXPECT_EQ(LoadingUI::Mode == LoadingUI::GameMode::TUTORIAL, !test.saved && !test.chineseReview);
    }
}

TEST_F(SceneLoading, TheBarRisesThroughTheFirstFadeAndEachLoadWithoutRunningBackwards) {
    StartGame();
    EXPECT_FLOAT_EQ(Loader()->LoadingIndicator->GetValue(), 0.15f) << "the bar as the loader appears";
    // Bar[15] is the value after 15 steps, half of the 30-frame fade, so the check below expects
    // 0.15 + 0.2 * 15 / 30 = 0.25.
    const Trace first = TraceLoad();
    ExpectNeverFalls(first.Bar, "the first load's bar");
    ExpectNeverFalls(first.Page, "the phone's page");
    // Half a second of fade at 60 frames a second: the bar climbs from 0.15 to 0.35 before the load starts.
    EXPECT_NEAR(first.Bar[15], 0.15f + 0.2f * 15 / 30, 0.01f);
    EXPECT_FLOAT_EQ(first.Bar.back(), 1.0f);
    EXPECT_GT(first.Page.front(), 0.0f);

    LoadingUI::LoadLevel("Meta");
    const Trace later = TraceLoad();
    EXPECT_FLOAT_EQ(later.Bar.front(), 0.0f) << "later loads start from an empty bar";
    ExpectNeverFalls(later.Bar, "a later load's bar");
    ExpectNeverFalls(later.Page, "the phone's page");
    EXPECT_FLOAT_EQ(later.Bar.back(), 1.0f);

    // A scene that cannot load hands over to the starting scene, whose own load starts from nothing.
    ExpectedErrors errors;
    LoadingUI::LoadLevel("Broken");
    // One trace spans the failed load and the one that replaces it. Had the failed load raised the
    // bar, the new start from zero would show up as a fall.
    const Trace fallback = TraceLoad();
    ExpectNeverFalls(fallback.Bar, "the bar of a load that falls back");
    EXPECT_FLOAT_EQ(fallback.Bar.back(), 1.0f);
}

TEST_F(SceneLoading, AQuickLoadKeepsTheScreenForTheMinimumTimeAndCallsBackOnceWhenTheSceneIsThere) {
    StartGame();
    StepUntilLoaded();
    int calls = 0;
    std::string sceneAtCall;
    // Starts as true so that a callback that never runs fails the check below.
    bool readyAtCall = true;
    // The callback writes to locals of this test by reference, so the load has to finish before
    // the test returns.
    LoadingUI::LoadLevel("Meta", std::nullopt, [&] {
        ++calls;
        sceneAtCall = ActiveScene();
        readyAtCall = ui::Singleton<SceneReadyMarker>::Instance()->Ready;
    });
    const int frames = StepUntilLoaded();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sceneAtCall, "Meta") << "the callback finds the new scene";
    EXPECT_FALSE(readyAtCall) << "the callback runs before the scene has finished its start-up";
    // Stages 6 to 10 take three frames; from there the screen stays at least the minimum second.
    EXPECT_GE(frames, 3 + 60);
}

TEST_F(SceneLoading, TheLoadingScreenStaysUntilTheScenesMarkerIsReady) {
    StartGame();
    StepUntilLoaded();
    LoadingUI::LoadLevel("NeverReady");
    // Far longer than the minimum second, so at this point it is the marker that holds the screen.
    Step(300);
    EXPECT_TRUE(Loading());
    EXPECT_EQ(ActiveScene(), "NeverReady");
    ui::Singleton<SceneReadyMarker>::Instance()->Ready = true;
    // The minimum time has long passed, so few frames are left once the marker is ready.
    EXPECT_LE(StepUntilLoaded(), 15);
}

TEST_F(SceneLoading, ASceneThatCannotLoadIsLoggedAndTheStartingSceneLoadsInstead) {
    StartGame();
    StepUntilLoaded();
    for (const char* level : {"Broken", "NoSuchScene"}) {
        SCOPED_TRACE(level);
        int calls = 0;
        ExpectedErrors errors;
        LoadingUI::LoadLevel(level, std::nullopt, [&] { ++calls; });
        StepUntilLoaded();
        EXPECT_TRUE(errors.Contains("cannot load")) << testing::PrintToString(errors.Messages());
        EXPECT_EQ(ActiveScene(), "Meta");
        EXPECT_EQ(LoadingUI::LastLoadedLevel, "Meta");
        // The caller's callback runs once although the scene it asked for never came; a caller
        // waiting for it is not left hanging.
        EXPECT_EQ(calls, 1);
    }

    // Not even the starting scene loads: the screen goes rather than stay for ever.
    Loader()->StartingScene = "Broken";
    ExpectedErrors errors;
    LoadingUI::LoadLevel("NoSuchScene");
    // Request and fallback both fail here. The loader has to end the load itself, or falling back
    // would go round in circles.
    StepUntilLoaded();
    EXPECT_TRUE(errors.Contains("gives up")) << testing::PrintToString(errors.Messages());
}

TEST_F(SceneLoading, ALoadAskedForDuringAnotherTakesTheScreenOverWithoutAFallback) {
    StartGame();
    StepUntilLoaded();
    struct Case {
        int framesBetween;
        int calls; // the first load's callback too once its scene was there
    };
    // After 1 frame NeverReady is not there yet, so its callback is dropped and the count is 1.
    // After 10 frames it is the active scene and has called back, and Meta's callback makes 2.
    for (const Case& test : {Case{1, 1}, Case{10, 2}}) {
        SCOPED_TRACE(test.framesBetween);
        int calls = 0;
        // This scene would hold the screen for good by itself, so reaching Meta shows that the
        // second request took over.
        LoadingUI::LoadLevel("NeverReady", std::nullopt, [&] { ++calls; });
        Step(test.framesBetween);
        LoadingUI::LoadLevel("Meta", std::nullopt, [&] { ++calls; });
        StepUntilLoaded();
        EXPECT_EQ(ActiveScene(), "Meta");
        EXPECT_EQ(calls, test.calls);
        EXPECT_EQ(LoadingUI::LastLoadedLevel, "Meta");
    }
}

TEST_F(SceneLoading, ZonesOutOfRangeAreBroughtIntoTheEightAndALoadWithoutZoneKeepsTheLastOne) {
    struct Case {
        int64_t zone;
        schema::MetaGame::Zone expected;
    };
    // Zones count from 0, so 3 is Zone4. Below the range, -1 becomes 0, which is Zone1; above it,
    // 18 becomes 7, which is Zone8.
    for (const Case& test : {Case{-1, schema::MetaGame::Zone1}, Case{3, schema::MetaGame::Zone4},
                             Case{7, schema::MetaGame::Zone8}, Case{18, schema::MetaGame::Zone8}})
        EXPECT_EQ(LoadingUI::ClampZone(test.zone), test.expected) << test.zone;
    EXPECT_EQ(LoadingUI::ZoneScene(schema::MetaGame::Zone3), "Scenes/Zone3");
    EXPECT_EQ(LoadingUI::ZoneScene(schema::MetaGame::Zone(18)), "Scenes/Zone8") << "a league taken as a zone";

    // The zone is the remainder of the hash's magnitude by the number of zones: 9 and -9 both
    // leave 1, which is Zone2, and INT_MAX leaves 7, which is Zone8. The magnitude of INT_MIN does
    // not fit an int32_t, so plain negation would overflow there.
    struct Duel {
        int32_t hash;
        schema::MetaGame::Zone expected;
    };
    // The magnitude of INT_MIN is 2^31, a multiple of 8.
    for (const Duel& test : {Duel{INT_MIN, schema::MetaGame::Zone1}, Duel{-9, schema::MetaGame::Zone2},
                             Duel{9, schema::MetaGame::Zone2}, Duel{INT_MAX, schema::MetaGame::Zone8}})
        EXPECT_EQ(LoadingUI::DuelZone(test.hash, 8), test.expected) << test.hash;

    // Without a loader a load is at once; the zone request goes through all the same.
    LoadingUI::LoadLevel("Scenes/Zone2", schema::MetaGame::Zone(12));
    EXPECT_EQ(LoadingUI::CurrentZone, schema::MetaGame::Zone8);
    EXPECT_EQ(ActiveScene(), "Scenes/Zone2");
    // The scene's name has no say in the zone: Zone2 loads while CurrentZone stays at Zone8 from
    // the request before.
    LoadingUI::LoadLevel("Scenes/Zone2");
    EXPECT_EQ(LoadingUI::CurrentZone, schema::MetaGame::Zone8);
}

TEST_F(SceneLoading, WithoutALoaderTheSceneLoadsAtOnceAndTheCallbackRuns) {
    bool called = false;
    // StartGame was not called, so there is no loader, and no frame is stepped. The callback must
    // run inside LoadLevel, after the new scene has become active.
    LoadingUI::LoadLevel("Meta", std::nullopt, [&] { called = ActiveScene() == "Meta"; });
    EXPECT_TRUE(called);
}

TEST_F(SceneLoading, CamerasAreOffWhileTheScreenShowsAndTheNewScenesMainCameraIsOnAfterwards) {
    InstallRenderer();
    StartGame();
    StepUntilLoaded();
    LoadingUI::LoadLevel("Meta");
    int framesWithACameraOn = 0;
    while (Loading()) {
        Step();
        // The marker can be missing while one scene gives way to the next, hence the test for null
        // before its flag is read.
        SceneReadyMarker* marker = ui::Singleton<SceneReadyMarker>::Instance().Get();
        if (marker && !marker->Ready && !Camera::AllCameras().empty()) ++framesWithACameraOn;
    }
    // A new scene's camera comes on in the frame its scene is built and is switched off in the next; that one frame
    // draws behind the opaque loading canvas.
    EXPECT_LE(framesWithACameraOn, 1);
    Camera* main = Camera::Main();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->GetObject().Name, "MetaCamera");
    EXPECT_EQ(Game::LoadingMainCamera.Get(), main);
    // A camera left in this list would mean that the loader still owes it being switched on again.
    EXPECT_TRUE(Loader()->disabledCameras.empty());
}

TEST_F(SceneLoading, TheWarmUpCoversTheShadowedAndTheSceneLightingVariants) {
    using Sets = std::vector<std::vector<std::string>>;
    // The first set is the same in all four cases. In the second, the first argument adds _LIGHTS
    // and a false second argument adds NO_FOG, so false and true leave it empty: the variant
    // without keywords.
    EXPECT_EQ(LoadingUI::WarmupKeywordSets(true, true), (Sets{{"_SHADOWS"}, {"_LIGHTS"}}));
    EXPECT_EQ(LoadingUI::WarmupKeywordSets(true, false), (Sets{{"_SHADOWS"}, {"_LIGHTS", "NO_FOG"}}));
    EXPECT_EQ(LoadingUI::WarmupKeywordSets(false, true), (Sets{{"_SHADOWS"}, {}}));
    EXPECT_EQ(LoadingUI::WarmupKeywordSets(false, false), (Sets{{"_SHADOWS"}, {"NO_FOG"}}));
}

TEST_F(SceneLoading, AScenesMarkerSetsItsQualityForTheDevice) {
    InstallRenderer();
    RenderWorld& renderer = *RenderWorld::Current();
    // Set once, before the loop. The cases after the low-end one expect 4 again, so they also
    // check that its drop to 1 does not stick.
    renderer.Settings.SampleCount = 4;
    struct Case {
        bool lowEnd, powerSaving, reducedQuality, android;
        int fps, samples;
        bool shadows;
        float renderScale;
    };
    // A low-end device loses frame rate, samples and shadows, while power saving lowers the frame
    // rate alone. Reduced quality touches just the render scale, to 0.5 on Android and 0.75
    // elsewhere.
    const Case cases[] = {
        {false, false, false, true, 60, 4, true, 1.0f},  {true, false, false, true, 30, 1, false, 1.0f},
        {false, true, false, true, 30, 4, true, 1.0f},   {false, false, true, true, 60, 4, true, 0.5f},
        {false, false, true, false, 60, 4, true, 0.75f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "low end " << test.lowEnd << ", saving " << test.powerSaving << ", reduced "
                                        << test.reducedQuality << ", android " << test.android);
        phone.Device.SetLowEnd(test.lowEnd);
        phone.Device.SetPowerSaving(test.powerSaving);
        host::Platform::SetAndroid(test.android);
        store.SetString("LowImportantData", test.reducedQuality ? R"({"ReducedQuality":true})" : "{}");
        // Set anew for each case, because the low-end one switches shadows off.
        renderer.Settings.Shadows = true;
        Object* object = world.CreateObject("Marker");
        auto* marker = object->AddComponent<SceneReadyMarker>();
        // Set in all the cases, yet four of them keep 4 samples: the flag alone does not take
        // anti-aliasing away here.
        marker->DisableAntiAliasingOnOpenGL2 = true;
        marker->ShadowDistance = 120;
        // The marker was added to an active object before its fields were set. Switching the
        // object off and on makes the marker apply its settings with the fields in place.
        object->SetActive(false);
        object->SetActive(true);
        EXPECT_EQ(Time::TargetFrameRate(), test.fps);
        EXPECT_EQ(renderer.Settings.SampleCount, test.samples);
        EXPECT_EQ(renderer.Settings.Shadows, test.shadows);
        EXPECT_FLOAT_EQ(renderer.Settings.RenderScale, test.renderScale);
        EXPECT_FLOAT_EQ(renderer.Settings.ShadowDistance, 120.0f);
        // Removed at once, so that the next case's marker does not meet this one.
        world.DestroyImmediate(*object);
    }
}

} // namespace
