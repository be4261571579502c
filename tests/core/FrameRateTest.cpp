/*
 * Checks the frame rate a menu asks for and the render scale that adapts to the rate achieved. The
 * menu tests feed touches or boosts, step the world and read the target after each step. The scale
 * tests call the adaptation directly with chosen rates, or set the smoothed frame time and let the
 * component run.
 */
#include "LoaderFixture.h"

#include "core/RenderScaleOptimizer.h"
#include "engine/input/Input.h"
#include "raceui/CoreCarSelectionUI.h"

using namespace engine;

namespace {

class FrameRate : public testsupport::LoaderFixture {
protected:
    DynamicTargetFPS* MenuRate() { return world.CreateObject("Rate")->AddComponent<DynamicTargetFPS>(); }
    void Touch(bool held) { Input::Of(world).FeedMouse({10.0f, 10.0f}, held); }
    /// The target of each of the next frames.
    std::vector<int> Targets(int frames, bool boostEveryFrame = false) {
        std::vector<int> targets;
        for (int frame = 0; frame < frames; ++frame) {
            // The boost is given before the step, so that the target read after the step already
            // reflects it.
            if (boostEveryFrame) DynamicTargetFPS::SetFPSBoost();
            Step();
            targets.push_back(Time::TargetFrameRate());
        }
        return targets;
    }
};

TEST_F(FrameRate, ATouchInAMenuGivesThirtyFramesAtSixtyThenThirty) {
    MenuRate();
    Step();
    EXPECT_EQ(Time::TargetFrameRate(), 30) << "a menu idles at 30";
    Touch(true);
    Step();
    Touch(false);
    // The frame of the touch and the 29 frames that count down from 59 to 31.
    const std::vector<int> after = Targets(40);
    // The touch frame ran in the step before the list was begun, so 29 of the thirty fast frames
    // are counted: indices 0 to 28.
    EXPECT_EQ(std::count(after.begin(), after.end(), 60), 29);
    EXPECT_EQ(after[28], 60);
    EXPECT_EQ(after[29], 30);

    const std::vector<int> scrolling = Targets(100, true);
    EXPECT_EQ(std::count(scrolling.begin(), scrolling.end(), 30), 0) << "a scroll that boosts every frame keeps 60";
}

TEST_F(FrameRate, APhoneSavingPowerStaysAtThirtyWhileTouched) {
    phone.Device.SetPowerSaving(true);
    MenuRate();
    // The touch is held throughout, so a boost would show in any of the ten frames.
    Touch(true);
    const std::vector<int> held = Targets(10);
    EXPECT_EQ(std::count(held.begin(), held.end(), 60), 0);
}

TEST_F(FrameRate, LeavingTheMenuHandsTheRateBackToTheScene) {
    Object* markerObject = world.CreateObject("Marker");
    markerObject->AddComponent<SceneReadyMarker>();
    // Marks the device as weak before the menu rate exists; the scene's own target is then 30,
    // which differs from the 60 of the touched menu.
    phone.Device.SetLowEnd(true);
    DynamicTargetFPS* rate = MenuRate();
    Touch(true);
    Step();
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    // No step follows before the target is read, so the hand-back has to happen during
    // deactivation itself.
    rate->GetObject().SetActive(false);
    EXPECT_EQ(Time::TargetFrameRate(), 30) << "the scene's own target on a weak device";
}

TEST_F(FrameRate, TheRenderScaleStepsDownBelowTheTargetAndUpWithHeadroom) {
    RenderScaleOptimizer optimizer;
    optimizer.MinRenderScale = 0.5f;
    optimizer.RenderScale = 1.0f;
    struct Case {
        int target;
        float fps, from, to;
    };
    // For both targets the scale drops by 0.1 at 5 frames below, holds at 4 and at 2 below, and
    // rises by 0.1 at 1 below. The cases starting from 1.0 and 0.5 check that it stops at
    // `RenderScale` and `MinRenderScale`.
    for (const Case& test :
         {Case{60, 55, 0.8f, 0.7f}, Case{60, 56, 0.8f, 0.8f}, Case{60, 58, 0.8f, 0.8f}, Case{60, 59, 0.8f, 0.9f},
          Case{60, 59, 1.0f, 1.0f}, Case{60, 20, 0.5f, 0.5f}, Case{30, 25, 0.8f, 0.7f}, Case{30, 26, 0.8f, 0.8f},
          Case{30, 28, 0.8f, 0.8f}, Case{30, 29, 0.8f, 0.9f}}) {
        // Reset for each case, so that one result does not carry into the next.
        optimizer.CurrentScale = test.from;
        EXPECT_NEAR(optimizer.Adapted(test.fps, test.target), test.to, 1e-5f)
            << test.fps << " fps against " << test.target << " from " << test.from;
    }
}

TEST_F(FrameRate, ARaceDrawsAtFullScaleDuringCarSelectionAndAdaptsOnceTheRaceRuns) {
    InstallRenderer();
    RenderWorld& renderer = *RenderWorld::Current();
    auto* selection = world.CreateObject("CarSelection")->AddComponent<CoreCarSelectionUI>();
    auto* optimizer = world.CreateObject("Optimizer")->AddComponent<RenderScaleOptimizer>();
    // A twentieth of a second means 20 frames a second, slow enough to lower the scale, yet it
    // stays full until the selection is ready.
    Time::Mutable().smoothDeltaTime = 1.0f / 20.0f;
    Step(10);
    EXPECT_FLOAT_EQ(renderer.Settings.RenderScale, 1.0f);
    selection->Ready = true;
    Time::Mutable().smoothDeltaTime = 1.0f / 20.0f;
    Step(10);
    EXPECT_FLOAT_EQ(optimizer->CurrentScale, 0.5f) << "five steps of 0.1 reach the floor";
    EXPECT_FLOAT_EQ(renderer.Settings.RenderScale, 0.5f);
}

TEST_F(FrameRate, WithReducedQualityOnAPhoneTheScaleStaysAtHalf) {
    // Stored before the optimizer is created, so that the setting is in place when it starts.
    store.SetString("LowImportantData", R"({"ReducedQuality":true})");
    auto* optimizer = world.CreateObject("Optimizer")->AddComponent<RenderScaleOptimizer>();
    // Sixty frames a second would leave room to step up; the scale stays because its upper limit,
    // `RenderScale`, is itself 0.5.
    Time::Mutable().smoothDeltaTime = 1.0f / 60.0f;
    Step(20);
    EXPECT_FLOAT_EQ(optimizer->RenderScale, 0.5f);
    EXPECT_FLOAT_EQ(optimizer->CurrentScale, 0.5f);
}

} // namespace
