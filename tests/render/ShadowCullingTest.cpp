/*
 * Tests the culling of shadow casters whose shadows fall outside the camera's view. The fixture
 * lays a flat ground collider, a tilted main camera and an inactive scenery root that carries the
 * culling component. A test adds a sun and some props first and then activates the root, because
 * set-up works on what exists at that moment. Some frames later it checks the renderers' shadow
 * modes or the stored shadow spheres.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "render/BetterShadowCulling.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr int GroundLayer = 16;

/// A camera at the origin looking along +z over flat ground, with scenery in front of it and behind it.
class ShadowCulling : public testing::Test {
protected:
    World world;
    Object* scenery = nullptr;

    ShadowCulling() {
        Time::Reset();
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
        Object* ground = world.CreateObject("Ground");
        ground->Layer = GroundLayer;
        auto* box = ground->AddComponent<BoxCollider>();
        // Centred at -0.5 with a height of 1, the box has its top face at y = 0, where unit boxes
        // placed at y = 0.5 stand. It reaches 1000 m to each side, so the distant props are over
        // ground as well.
        box->SetCenter({0.0f, -0.5f, 0.0f});
        box->SetSize({2000.0f, 1.0f, 2000.0f});
        Object* camera = world.CreateObject("Camera");
        camera->Tag = Camera::MainTag;
        camera->SetLocalPosition({0.0f, 35.0f, -45.0f});
        camera->SetLocalEulerAngles({35.0f, 0.0f, 0.0f});
        camera->AddComponent<Camera>()->FarClip = 250.0f;
        scenery = world.CreateObject("Scenery");
        // Kept inactive so that tests can add props, sun and cameras before the culling sets
        // itself up.
        scenery->SetActive(false);
        scenery->AddComponent<BetterShadowCulling>();
    }

    // Props become children of the scenery root, which is how the culling component gets to them.
    MeshRenderer* Prop(const char* name, glm::vec3 position, ShadowMode mode = ShadowMode::On) {
        Object* object = world.CreateObject(name, scenery);
        object->SetLocalPosition(position);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(Primitives::Box());
        renderer->ShadowCasting = mode;
        return renderer;
    }

    void AddSun() {
        Object* sun = world.CreateObject("Sun");
        // The light points 60 degrees down and towards +z, so a point at height h throws its
        // shadow h / tan(60), about 0.58 h, further along z.
        sun->SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
        sun->AddComponent<Light>()->Shadows = true;
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }
};

TEST_F(ShadowCulling, OnlyShadowsThatFallInViewAreCast) {
    AddSun();
    MeshRenderer* ahead = Prop("Ahead", {0.0f, 0.5f, 40.0f});
    // At z = -300 the prop and its short shadow are 255 m behind a camera that looks along +z. The
    // two renderers below share this place, so only their shadow modes can make their results
    // differ.
    MeshRenderer* behind = Prop("Behind", {0.0f, 0.5f, -300.0f});
    MeshRenderer* twoSided = Prop("Two-sided", {0.0f, 0.5f, -300.0f}, ShadowMode::TwoSided);
    MeshRenderer* shadowOnly = Prop("Shadow only", {0.0f, 0.5f, -300.0f}, ShadowMode::ShadowsOnly);
    scenery->SetActive(true);
    Step(6);
    EXPECT_EQ(ahead->ShadowCasting, ShadowMode::On);
    EXPECT_EQ(behind->ShadowCasting, ShadowMode::Off);
    EXPECT_EQ(twoSided->ShadowCasting, ShadowMode::TwoSided) << "two-sided casters are never culled";
    EXPECT_FALSE(shadowOnly->Enabled()) << "a shadow-only renderer is switched off whole";
}

TEST_F(ShadowCulling, WithoutASunEveryShadowStaysAsAuthored) {
    MeshRenderer* behind = Prop("Behind", {0.0f, 0.5f, -300.0f});
    scenery->SetActive(true);
    Step(6);
    EXPECT_EQ(behind->ShadowCasting, ShadowMode::On);
    // With no sun the list stays empty, so there is nothing for later frames to cull or restore.
    EXPECT_TRUE(scenery->GetComponent<BetterShadowCulling>()->renderers.empty());
}

TEST_F(ShadowCulling, AShadowIsFoundWhereTheSunThrowsItOnTheGround) {
    AddSun();
    Prop("Tall", {10.0f, 0.5f, 80.0f});
    scenery->SetActive(true);
    Step(6);
    const BetterShadowCulling& culling = *scenery->GetComponent<BetterShadowCulling>();
    ASSERT_EQ(culling.shadows.size(), 1u);
    // A unit box on the ground: its top corners throw their shadow 1 / tan(60) m further along the sun.
    EXPECT_NEAR(culling.shadows[0].Center.x, 10.0f, 1e-3f);
    // The box spans z = 79.5 to 80.5 and its top edge lands 0.577 m further on, so the shadow
    // covers 79.5 to 81.077. Its middle is 80.289 and half its length 0.789, which are the
    // expected centre and radius.
    EXPECT_NEAR(culling.shadows[0].Center.z, 80.0f + 0.5f / std::tan(glm::radians(60.0f)), 0.01f);
    EXPECT_NEAR(culling.shadows[0].Radius, 0.5f + 0.5f / std::tan(glm::radians(60.0f)), 0.01f);
}

TEST_F(ShadowCulling, ShadowsFollowTheMainCameraThatTakesOverAfterSetUp) {
    AddSun();
    MeshRenderer* behind = Prop("Behind", {0.0f, 0.5f, -300.0f});
    Object* first = world.ActiveScene().Find("Camera");
    first->GetComponent<Camera>()->SetEnabled(false);
    Object* stand = world.CreateObject("Stand-in camera");
    stand->Tag = Camera::MainTag;
    stand->SetLocalPosition({0.0f, 35.0f, 400.0f});
    stand->AddComponent<Camera>();
    scenery->SetActive(true);
    Step(6);
    EXPECT_EQ(behind->ShadowCasting, ShadowMode::Off) << "set up while another camera was the main one";
    world.Destroy(*stand);
    first->GetComponent<Camera>()->SetEnabled(true);
    // The camera keeps its downward tilt of 35 degrees. The prop is now 45 m ahead and about 35 m
    // below it, close to the middle of the view, so its authored shadow mode has to come back.
    first->SetLocalPosition({0.0f, 35.0f, -345.0f});
    Step(3);
    EXPECT_EQ(behind->ShadowCasting, ShadowMode::On) << "the race camera sees the shadow and gets it cast";
}

} // namespace
