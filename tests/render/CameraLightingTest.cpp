/*
 * Checks that a camera with its own light tool draws in that light while the rest of the scene
 * keeps its own. The fixture wires up both cameras, and a listener called after each camera's
 * drawing notes the ambient and the height fog it drew with. The tests run whole frames and
 * compare these notes, or read the scene's settings directly once the preview is off. Order
 * matters: the main camera draws first, so light left behind by the preview shows up only in the
 * next frame.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "render/light/LightProbeLight.h"
#include "render/light/LightProbeTool.h"
#include "render/light/RTLightingHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace engine;

namespace {

/// A scene lit by a grey ambient with height fog, a main camera, and a preview camera (drawn after it) whose own
/// tool has one red marker straight above.
class CameraLighting : public testing::Test {
protected:
    World world;
    RenderWorld* renderer = nullptr;
    Object* preview = nullptr;
    RTLightingHelper* helper = nullptr;
    std::map<std::string, glm::vec3> seenFromAbove; ///< The ambient each camera drew with, for a face looking up.
    std::map<std::string, glm::vec4> seenFog;
    // Handle of the after-camera callback, needed to remove it again.
    int listener = 0;

    CameraLighting() {
        Time::Reset();
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        renderer = &RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
        renderer->Settings.Ambient.Clear();
        renderer->Settings.Ambient.AddAmbient(glm::vec3(0.3f));
        // Globals() goes through the current RenderWorld, so this has to come after Install().
        Globals().SetVector("_HeightFogParams", {0.5f, 0.0f, 0.0f, 0.2f});
        Object* main = world.CreateObject("Main");
        main->Tag = Camera::MainTag;
        main->AddComponent<Camera>();
        preview = world.CreateObject("Preview");
        // Stays inactive until helper and tool are connected, so that both wake up with their
        // references in place.
        preview->SetActive(false);
        preview->AddComponent<Camera>()->Depth = 1.0f;
        helper = preview->AddComponent<RTLightingHelper>();
        Object* probe = world.CreateObject("Probe");
        Object* marker = world.CreateObject("Red", probe);
        marker->SetLocalPosition({0.0f, 5.0f, 0.0f});
        marker->AddComponent<LightProbeLight>()->Color = Color(1.0f, 0.0f, 0.0f, 1.0f);
        // Switched off while the tool is added, so its target is set before it first becomes
        // active.
        probe->SetActive(false);
        probe->AddComponent<LightProbeTool>()->SpecialCameraTarget = Ref<RTLightingHelper>(helper);
        probe->SetActive(true);
        preview->SetActive(true);
        // The address alone tells the two cameras apart. It is compared and never dereferenced, so
        // it does no harm once a test has destroyed the preview.
        const RenderCamera* previewCamera = &preview->GetComponent<Camera>()->Description();
        listener = renderer->GetGraphics().Renderer().AddAfterCamera([this, previewCamera](const RenderCamera& camera) {
            const std::string name = &camera == previewCamera ? "preview" : "main";
            seenFromAbove[name] = renderer->DrawnSettings().Ambient.Evaluate({0.0f, 1.0f, 0.0f});
            seenFog[name] = Globals().GetVector("_HeightFogParams");
        });
    }
    // The graphics are shared between tests and the callback captures this fixture, so it must not
    // outlive it.
    ~CameraLighting() override { renderer->GetGraphics().Renderer().RemoveListener(listener); }

    ShaderGlobals& Globals() { return RenderWorld::Current()->GetGraphics().Globals(); }
};

TEST_F(CameraLighting, APreviewCameraDrawsInItsOwnLightAndTheMainViewGetsTheScenesBack) {
    world.Frame(1.0f / 60.0f);
    EXPECT_NEAR(seenFromAbove["main"].r, 0.3f, 1e-3f);
    EXPECT_GT(seenFromAbove["preview"].r, 0.5f) << "the red marker above";
    // The scene's grey would show as 0.3 in green; near zero means the marker's light replaced it
    // rather than adding to it.
    EXPECT_NEAR(seenFromAbove["preview"].g, 0.0f, 0.05f);
    EXPECT_EQ(seenFog["preview"], glm::vec4(0.0f)) << "no height fog for the preview";
    world.Frame(1.0f / 60.0f);
    // Green is the telling channel: left-over red light would bring it down to about 0.
    EXPECT_NEAR(seenFromAbove["main"].g, 0.3f, 1e-3f) << "the next frame's main view has the scene's light";
    EXPECT_EQ(seenFog["main"], glm::vec4(0.5f, 0.0f, 0.0f, 0.2f));
}

TEST_F(CameraLighting, TheScenesLightComesBackWhenThePreviewCameraIsSwitchedOffAfterDrawing) {
    world.Frame(1.0f / 60.0f);
    // Makes sure the helper has taken over, or there would be nothing to give back.
    ASSERT_TRUE(helper->Inited);
    preview->GetComponent<Camera>()->SetEnabled(false);
    helper->GetObject().SetActive(false);
    EXPECT_FALSE(helper->Inited);
    // Reads the scene's settings, not the drawn ones, because no frame runs after the switch-off.
    EXPECT_NEAR(renderer->Settings.Ambient.Evaluate({0.0f, 1.0f, 0.0f}).g, 0.3f, 1e-3f);
    EXPECT_EQ(Globals().GetVector("_HeightFogParams"), glm::vec4(0.5f, 0.0f, 0.0f, 0.2f));
}

TEST_F(CameraLighting, WithoutASpecialCameraNothingChanges) {
    // Takes the helper along, which leaves the probe's tool active with a target that is gone.
    world.Destroy(*preview);
    world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
    EXPECT_NEAR(seenFromAbove["main"].r, 0.3f, 1e-3f);
    EXPECT_EQ(seenFog["main"], glm::vec4(0.5f, 0.0f, 0.0f, 0.2f));
}

} // namespace
