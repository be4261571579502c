/*
 * Tests how a race scene picks one of its lighting alternatives and what follows from the choice:
 * active objects, main camera, night state, material swaps and fog. Enter builds a scene with a
 * given number of alternatives and runs two frames, in which the lighting makes its own first
 * choice. Tests then switch alternatives directly or enter again to see what is remembered. That
 * memory is a static map keyed by scene name, so it outlives a scene and the fixture clears it for
 * each test.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "race/ZoneRace.h"
#include "raceui/RaceRecordingUI.h"
#include "raceui/TutorialSettings.h"
#include "render/CameraEffects.h"
#include "render/DayNightOnlyObject.h"
#include "render/SkyboxSetter.h"
#include "render/TrackLighting.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

/// A race scene with its lighting alternatives, each with a sun and a camera under a rig, as the zones have them.
class Lightings : public testing::Test {
protected:
    World world;

    Lightings() {
        Time::Reset();
        // A fixed seed makes the random choice of lighting the same on each run.
        Random::Seed(3);
        TrackLighting::prevZoneLightingID.clear();
        SkyboxSetter::IsEnvironmentNight = false;
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }

    /// Builds the scene anew under `name`; `nights` says which alternatives are lit for night. With `tutorial`,
    /// the race controller's tutorial settings name that alternative as the tutorial's light.
    TrackLighting& Enter(const std::string& name, std::vector<bool> nights, int tutorial = -1) {
        world.ReplaceActiveScene(name);
        Object* race = world.CreateObject("Race");
        race->AddComponent<ZoneRace>();
        auto* settings = tutorial >= 0 ? race->AddComponent<TutorialSettings>() : nullptr;
        Object* root = world.CreateObject("Lighting");
        // The root is inactive while the list is filled, so the lighting cannot choose before its
        // alternatives exist.
        root->SetActive(false);
        auto* lighting = root->AddComponent<TrackLighting>();
        for (size_t i = 0; i < nights.size(); ++i) {
            Object* alternative = world.CreateObject("Alternative " + std::to_string(i), root);
            // Alternatives start inactive too, so that activating the root does not light the
            // scene with several suns and cameras at once.
            alternative->SetActive(false);
            auto* setter = alternative->AddComponent<SkyboxSetter>();
            setter->IsNight = nights[i];
            world.CreateObject("Sun", alternative)->AddComponent<Light>();
            Object* rig = world.CreateObject("Rig", alternative);
            Object* camera = world.CreateObject("Camera", rig);
            camera->Tag = Camera::MainTag;
            camera->SetLocalPosition({0.0f, 35.0f, -45.0f});
            setter->MainCamera = Ref<Camera>(camera->AddComponent<Camera>());
            lighting->Alternatives.emplace_back(setter);
            // The default of -1 creates no settings object at all, which is how a test asks for
            // the ordinary choice.
            if (settings && int(i) == tutorial) settings->Lighting = Ref<SkyboxSetter>(setter);
        }
        root->SetActive(true);
        Step(2);
        return *lighting;
    }

    // Gives -1 when no alternative is current, so a result of 0 or more also proves that a choice
    // was made.
    static int IndexOfCurrent(const TrackLighting& lighting) {
        for (size_t i = 0; i < lighting.Alternatives.size(); ++i)
            if (lighting.Alternatives[i] == lighting.Current) return int(i);
        return -1;
    }

    bool Keyword(std::string_view name) {
        return RenderWorld::Current()->GetGraphics().Globals().IsKeywordEnabled(name);
    }
};

TEST_F(Lightings, AZoneEnteredAgainNeverGetsTheLightingItHadLastTime) {
    int previous = IndexOfCurrent(Enter("Scenes/Zone1", {false, true}));
    ASSERT_GE(previous, 0) << "the first frame chooses an alternative";
    // With two alternatives, ruling out the last one leaves exactly one, so the choices must
    // alternate: after 0 comes 1, then 0 again. A plain random draw would almost surely repeat
    // itself within 12 races.
    for (int race = 0; race < 12; ++race) {
        const int now = IndexOfCurrent(Enter("Scenes/Zone1", {false, true}));
        EXPECT_NE(now, previous) << "race " << race;
        previous = now;
    }
    // With one alternative the rule against repeats has to give way, or the second race would have
    // no light.
    for (int race = 0; race < 3; ++race)
        EXPECT_EQ(IndexOfCurrent(Enter("Scenes/Zone2", {false})), 0) << "a single alternative lights every race";
}

TEST_F(Lightings, TheCurrentAlternativeAloneIsActiveAndItsCameraIsTheMainCamera) {
    TrackLighting& lighting = Enter("Scenes/Zone1", {false, true, false});
    // The order 2, 0, 1 moves both down and up the list. No frame runs before the checks, so the
    // switch has to be complete when SetAlternative returns.
    for (int choice : {2, 0, 1}) {
        lighting.SetAlternative(*lighting.Alternatives[size_t(choice)]);
        for (size_t i = 0; i < lighting.Alternatives.size(); ++i)
            EXPECT_EQ(lighting.Alternatives[i]->GetObject().ActiveSelf(), int(i) == choice);
        EXPECT_EQ(Game::MainCamera(), lighting.Alternatives[size_t(choice)]->MainCamera.Get());
        EXPECT_EQ(TrackLighting::prevZoneLightingID["Scenes/Zone1"], choice) << "the choice is remembered";
    }
}

TEST_F(Lightings, TheTutorialIsAlwaysSeenInTheLightItsSettingsName) {
    // The mode is static and is put back at the end. The checks in between do not end the test on
    // failure, so the restoring line is reached.
    const LoadingUI::GameMode mode = LoadingUI::Mode;
    LoadingUI::Mode = LoadingUI::GameMode::TUTORIAL;
    // Four entries in a row must all give alternative 2, so the tutorial's light also overrides
    // the rule against repeating the last one.
    for (int race = 0; race < 4; ++race)
        EXPECT_EQ(IndexOfCurrent(Enter("Scenes/Tutorial", {false, false, true}, 2)), 2) << "race " << race;
    EXPECT_GE(IndexOfCurrent(Enter("Scenes/Tutorial", {false, true})), 0)
        << "without one named, the ordinary draw lights it";
    LoadingUI::Mode = mode;
}

TEST_F(Lightings, NextLightingWrapsAndStartsFromTheSecondWhenNoneIsActive) {
    TrackLighting& lighting = Enter("Scenes/Zone1", {false, true, false});
    lighting.SetAlternative(*lighting.Alternatives[2]);
    lighting.NextLighting();
    EXPECT_EQ(IndexOfCurrent(lighting), 0) << "the last wraps to the first";
    // Switching the objects off behind the lighting's back leaves none active. The step then
    // counts from index 0 and lands on 0 + 1 = 1.
    for (const auto& alternative : lighting.Alternatives)
        alternative->GetObject().SetActive(false);
    lighting.NextLighting();
    EXPECT_EQ(IndexOfCurrent(lighting), 1);
}

TEST_F(Lightings, NightSwitchesCarSpotlightsAndNightOnlyObjectsFollowTwoFramesLater) {
    // Alternative 0 is the night one here and alternative 1 the day one.
    TrackLighting& lighting = Enter("Scenes/Zone5", {true, false});
    Object* nightLamps = world.CreateObject("Night lamps");
    nightLamps->AddComponent<DayNightOnlyObject>()->ShowOnlyDuring = DayNightOnlyObject::NightDay::Night;
    Object* dayBar = world.CreateObject("Day bar");
    dayBar->AddComponent<DayNightOnlyObject>()->ShowOnlyDuring = DayNightOnlyObject::NightDay::Day;
    EXPECT_FALSE(nightLamps->ActiveSelf()) << "hidden until a lighting says";
    // The first choice is random, so day is set explicitly and given three frames to settle. The
    // switch to night below is then a real change.
    lighting.SetAlternative(*lighting.Alternatives[1]);
    Step(3);

    lighting.SetAlternative(*lighting.Alternatives[0]);
    // The keyword and the static flag change within SetAlternative itself, while the objects that
    // depend on them need frames.
    EXPECT_TRUE(Keyword("CARSPOTLIGHTS"));
    EXPECT_TRUE(SkyboxSetter::IsEnvironmentNight);
    Step(1);
    EXPECT_FALSE(nightLamps->ActiveSelf()) << "not before the second frame";
    // Three frames have passed since the switch once these two have run, one more than the delay
    // needs.
    Step(2);
    EXPECT_TRUE(nightLamps->ActiveSelf());
    EXPECT_FALSE(dayBar->ActiveSelf());

    lighting.SetAlternative(*lighting.Alternatives[1]);
    EXPECT_FALSE(Keyword("CARSPOTLIGHTS"));
    EXPECT_FALSE(SkyboxSetter::IsEnvironmentNight);
    Step(3);
    EXPECT_FALSE(nightLamps->ActiveSelf());
    EXPECT_TRUE(dayBar->ActiveSelf());
}

TEST_F(Lightings, MaterialSwapsFollowTheCurrentAlternativeAndAreWithdrawnBeforeTheNextApplies) {
    Graphics& graphics = RenderWorld::Current()->GetGraphics();
    // Materials are compared by pointer further down, so the three need only be distinct objects
    // and their shaders play no part in the checks.
    auto day = std::make_shared<Material>(graphics.Shaders().TryFind("Lit"), "day");
    auto night = std::make_shared<Material>(graphics.Shaders().TryFind("Unlit"), "night");
    auto dusk = std::make_shared<Material>(graphics.Shaders().TryFind("Unlit"), "dusk");
    // The window objects are created after Enter, so the lighting's first choice has not touched
    // them.
    TrackLighting& lighting = Enter("Scenes/Zone1", {false, true, true});
    Object* scenery = world.CreateObject("Scenery");
    auto* window = world.CreateObject("Window", scenery)->AddComponent<MeshRenderer>();
    // Both slots hold the same material, which shows that a swap replaces each matching slot and
    // not just the first.
    window->SetSharedMaterials({day, day});
    Object* hidden = world.CreateObject("Hidden window", scenery);
    auto* hiddenWindow = hidden->AddComponent<MeshRenderer>();
    hiddenWindow->SetSharedMaterial(day);
    hidden->SetActive(false);

    // Two alternatives swap the same day material: a later one must not find it already taken by the earlier.
    for (size_t i : {size_t(1), size_t(2)}) {
        MaterialSwitcher swap;
        swap.Parent = Ref<Object>(scenery);
        swap.Source = Asset<Material>("day", day);
        swap.Replacement = Asset<Material>("swapped", i == 1 ? night : dusk);
        lighting.Alternatives[i]->MaterialSwitchers.push_back(swap);
    }
    // Alternative 0 has no switchers. Passing through it first makes the next call a real change
    // to alternative 1, whichever one was chosen on entry.
    lighting.SetAlternative(*lighting.Alternatives[0]);
    lighting.SetAlternative(*lighting.Alternatives[1]);
    EXPECT_EQ(window->SharedMaterials(), (std::vector<std::shared_ptr<Material>>{night, night}));
    EXPECT_EQ(hiddenWindow->SharedMaterials().front(), night) << "inactive renderers are swapped too";
    // The second swap looks for the day material. If night were still in place it would find no
    // match and the windows would stay night, so the first swap has to be undone before the second
    // is applied.
    lighting.SetAlternative(*lighting.Alternatives[2]);
    EXPECT_EQ(window->SharedMaterials().front(), dusk);
    // An alternative without swaps must still undo the previous one's, in both slots and on the
    // inactive renderer.
    lighting.SetAlternative(*lighting.Alternatives[0]);
    EXPECT_EQ(window->SharedMaterials(), (std::vector<std::shared_ptr<Material>>{day, day}));
    EXPECT_EQ(hiddenWindow->SharedMaterials().front(), day);
}

TEST_F(Lightings, TheReplayViewersCleanModeFogStaysInTheAlternative) {
    TrackLighting& lighting = Enter("Scenes/Zone1", {false});
    SkyboxSetter& setter = *lighting.Alternatives[0];
    // A starting value of 80 makes it certain that the 150 expected below was written by Apply.
    setter.fogStartDistance = 80.0f;
    const LoadingUI::GameMode mode = LoadingUI::Mode;
    LoadingUI::Mode = LoadingUI::GameMode::RACEREPLAY;
    RaceRecordingUI::SpecialMode = 4;
    // Applied in replay mode, this call writes 150 and 200 into the setter's own fog fields and
    // not just into the render settings.
    setter.Apply();
    RaceRecordingUI::SpecialMode = 0;
    LoadingUI::Mode = mode;
    // Mode and special mode are back to normal by now. An override of the render settings alone
    // would return to 80 here, but the changed fields are applied again and the fog starts at 150.
    setter.Apply();
    EXPECT_FLOAT_EQ(setter.fogStartDistance, 150.0f);
    EXPECT_FLOAT_EQ(setter.fogEndDistance, 200.0f);
    EXPECT_FLOAT_EQ(RenderWorld::Current()->Settings.FogStart, 150.0f);
}

} // namespace
