/*
 * Tests night lighting and small scenery effects: headlight values handed to the shaders, lens
 * flares that fade when blocked, turning fans and a rendered picture of a car's lights. The base
 * fixture gives each test a fresh world with a main camera, and the flare fixture adds a
 * floodlight in front of it. Most checks read shader globals or component state after some frames,
 * while the last test draws a frame and measures brightness on the screen. Whether it is night is
 * a static flag shared by the whole process, so the fixture clears it before and after each test.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/ScratchFolder.h"
#include "host/Host.h"
#include "render/SkyboxSetter.h"
#include "render/flare/CustomLensFlare.h"
#include "render/light/SpotLightHelper.h"
#include "render/scenery/WindMillController.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

/// A world with a renderer and a main camera at the origin looking along +z.
class NightAndScenery : public testing::Test {
protected:
    World world;
    Object* camera = nullptr;

    // The clock and the night flag outlive a single world, so both are reset before anything is
    // created.
    NightAndScenery() {
        Time::Reset();
        SkyboxSetter::IsEnvironmentNight = false;
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
        camera = world.CreateObject("Camera");
        camera->Tag = Camera::MainTag;
        camera->AddComponent<Camera>()->FarClip = 250.0f;
    }
    ~NightAndScenery() override { SkyboxSetter::IsEnvironmentNight = false; }

    ShaderGlobals& Globals() { return RenderWorld::Current()->GetGraphics().Globals(); }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }

    /// A headlight 20 m ahead of the camera with one beam child.
    SpotLightHelper* Headlight(bool players) {
        Object* lamp = world.CreateObject(players ? "Player lamp" : "Other lamp");
        lamp->SetLocalPosition({1.0f, 0.7f, 20.0f});
        auto* light = lamp->AddComponent<Light>();
        light->Kind = LightKind::Spot;
        light->Range = 32.0f;
        light->SpotAngle = 64.0f;
        light->Intensity = 2.2f;
        world.CreateObject("Beam", lamp);
        auto* helper = lamp->AddComponent<SpotLightHelper>();
        helper->PlayersLight = players;
        return helper;
    }
};

TEST_F(NightAndScenery, HeadlightsReachTheShadersThroughTheirSlotsAndShowTheirBeamsOnlyAtNight) {
    SpotLightHelper* player = Headlight(true);
    SpotLightHelper* other = Headlight(false);
    // The night flag is still false here, so the beam must be hidden and the daylight intensity
    // used in place of the light's own 2.2.
    Step(2);
    EXPECT_FALSE(player->GetComponent<Light>()->Enabled()) << "the engine light is switched off";
    EXPECT_FALSE(player->GetObject().Child(0)->ActiveSelf()) << "no beam in daylight";
    EXPECT_FLOAT_EQ(Globals().GetVector("_SpotLightConfig1").y, SpotLightHelper::DaylightIntensity);

    SkyboxSetter::IsEnvironmentNight = true;
    Step(1);
    EXPECT_TRUE(player->GetObject().Child(0)->ActiveSelf());
    EXPECT_TRUE(other->GetObject().Child(0)->ActiveSelf());
    // Config holds the square root of the cone in x, the intensity in y, a range term in z and the
    // reciprocal of x in w. For 64 degrees and 32 m that gives 8, 2.2, 32 and 1/8 in the player's
    // slot, and 1/32 for z in the other slot.
    const glm::vec4 first = Globals().GetVector("_SpotLightConfig1");
    const glm::vec4 second = Globals().GetVector("_SpotLightConfig2");
    EXPECT_FLOAT_EQ(first.x, 8.0f) << "the square root of the 64 degree cone";
    EXPECT_FLOAT_EQ(first.y, 2.2f) << "the light's own intensity at night";
    EXPECT_FLOAT_EQ(first.z, 32.0f) << "slot 1 carries the range";
    EXPECT_FLOAT_EQ(second.z, 1.0f / 32.0f) << "slot 2 carries its reciprocal";
    EXPECT_FLOAT_EQ(first.w, 1.0f / 8.0f);
    EXPECT_EQ(glm::vec3(Globals().GetVector("_SpotLightPosition1")), glm::vec3(1.0f, 0.7f, 20.0f));

    // No frame runs between the deactivation and the check, so the slot must be blackened at the
    // moment the lamp goes inactive. The player's slot must keep its colour.
    other->GetObject().SetActive(false);
    EXPECT_EQ(Globals().GetColor("_SpotLightColor2"), Color(0.0f, 0.0f, 0.0f, 1.0f))
        << "a car that goes leaves no light behind";
    EXPECT_NE(Globals().GetColor("_SpotLightColor1"), Color(0.0f, 0.0f, 0.0f, 1.0f));
}

/// A floodlight 60 m ahead of the camera with one flare element.
class LensFlare : public NightAndScenery {
protected:
    CustomLensFlare* flare = nullptr;
    MeshRenderer* element = nullptr;

    // The floodlight is turned by 180 degrees so that it faces the camera at the origin.
    LensFlare() {
        Object* source = world.CreateObject("Floodlight");
        source->SetLocalPosition({0.0f, 0.0f, 60.0f});
        source->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        Object* sprite = world.CreateObject("Glow", source);
        element = sprite->AddComponent<MeshRenderer>();
        element->SetMesh(Primitives::Quad());
        element->SetSharedMaterial(world.Get<Assets>()->Load<Material>("materials/world/Flare"));
        flare = source->AddComponent<CustomLensFlare>();
        flare->BlockingLayers = {"Default"};
        CustomLensFlareData data;
        data.SpriteRenderer = Ref<MeshRenderer>(element);
        flare->Flares = {data};
        // The component was added to an active object before its layers and flares were filled in,
        // so activation is run by hand once they are.
        flare->OnActivate();
    }

    // The box is 20 m wide and high and 1 m thick, centred on the given position. It stays on the
    // layer a new object gets, which has to be one of the flare's BlockingLayers for the wall to
    // hide anything.
    void Wall(glm::vec3 position) {
        Object* wall = world.CreateObject("Wall");
        wall->SetLocalPosition(position);
        wall->AddComponent<BoxCollider>()->SetSize({20.0f, 20.0f, 1.0f});
    }
};

TEST_F(LensFlare, FadesOutWithinItsFadeTimeBehindABuildingAndBackWhenItClears) {
    // One second of frames lets the flare fade in fully, so that the later drop is measured from a
    // steady state.
    Step(60);
    EXPECT_GT(flare->visibility, 0.99f);
    EXPECT_TRUE(element->Enabled());
    // At z = 30 the wall crosses the line from the camera at 0 to the flare at 60.
    Wall({0.0f, 0.0f, 30.0f});
    // The wait is counted in fade times and not in a fixed number of frames, so the test still
    // holds when FadeTime is changed. The bound of 0.1 leaves room for a fade that only approaches
    // zero.
    Step(int(3.0f * flare->FadeTime / Frame));
    EXPECT_LT(flare->visibility, 0.1f);
    world.Destroy(*world.ActiveScene().Find("Wall"));
    Step(60);
    EXPECT_GT(flare->visibility, 0.98f);
    EXPECT_TRUE(element->Enabled());
}

TEST_F(LensFlare, AColliderBehindTheCameraDoesNotHideIt) {
    // The wall lies on the same axis as the flare but outside the stretch from z = 0 to z = 60, so
    // only a test that ignored direction or length would count it.
    Wall({0.0f, 0.0f, -10.0f});
    Step(60);
    EXPECT_GT(flare->visibility, 0.99f);
}

TEST_F(LensFlare, IsGoneBeyondTheFarPlaneAndKeepsItsScreenSizeWithCounterScale) {
    // With full counter scale and a size of 1, a scale of 2 is expected at 140 m. In proportion
    // that means a scale of 1 at 70 m, and not at the 60 m where the fixture first put the flare.
    flare->Flares[0].CounterScale = 1.0f;
    flare->Flares[0].Size = 1.0f;
    flare->GetObject().SetLocalPosition({0.0f, 0.0f, 140.0f});
    Step(60);
    EXPECT_NEAR(element->GetObject().LocalScale().x, 2.0f, 1e-4f) << "twice its size at twice the distance";
    // At 260 m the flare is past the camera's far clip of 250 m, though nothing stands in front of
    // it.
    flare->GetObject().SetLocalPosition({0.0f, 0.0f, 260.0f});
    Step(60);
    EXPECT_LT(flare->visibility, 0.01f);
}

TEST_F(NightAndScenery, FansTurnExceptOnLowEndPhones) {
    testsupport::ScratchFolder scratch;
    // The host supplies the device whose low-end flag is switched further down.
    auto& phone = host::Host::Install(world, DataFolder::Open(scratch.Path()), {"en_US", "tester"});
    Object* mill = world.CreateObject("Mill");
    Object* fan = world.CreateObject("Sails", mill);
    auto* controller = mill->AddComponent<WindMillController>();
    controller->Fans = {Ref<Object>(fan)};
    controller->RotationSpeed = 90.0f;
    Step(1);
    const glm::quat start = fan->LocalRotation();
    // At 90 degrees a second, 30 frames turn the sails by about 45 degrees. The bound of 30 leaves
    // a margin and does not depend on the axis or the direction, since the angle is taken from the
    // relative rotation.
    Step(30);
    EXPECT_GT(glm::degrees(glm::angle(glm::inverse(start) * fan->LocalRotation())), 30.0f);
    phone.Device.SetLowEnd(true);
    const glm::quat still = fan->LocalRotation();
    Step(30);
    // Exact equality is meant: on a low-end device the rotation is not to be touched at all, not
    // merely slowed.
    EXPECT_EQ(fan->LocalRotation(), still);
}

TEST_F(NightAndScenery, AtNightACarsHeadlightLightsTheRoadAheadOfIt) {
    Templates templates{world, *world.Get<Assets>()};
    // The camera looks straight down from 30 m, so points ahead of and behind the car are seen
    // from the same distance.
    camera->SetLocalPosition({0.0f, 30.0f, 0.0f});
    camera->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    camera->GetComponent<Camera>()->ClearFlags = CameraClear::SolidColor;
    Object* road = world.CreateObject("Road");
    auto* tarmac = road->AddComponent<MeshRenderer>();
    tarmac->SetMesh(Primitives::Plane(60.0f, 12));
    tarmac->SetSharedMaterial(world.Get<Assets>()->Load<Material>("materials/world/Scenery"));
    RenderWorld& renderer = *RenderWorld::Current();
    renderer.Settings.Ambient.Clear();
    // A weak ambient light keeps the unlit road slightly above black, which gives the ratio at the
    // end a base to compare against.
    renderer.Settings.Ambient.AddAmbient(glm::vec3(0.08f));
    Object* car = templates.Spawn("Car/ROOKIE");
    // A failed spawn leaves the test here, before the shader keyword is switched on, so the
    // keyword cannot leak into later tests.
    ASSERT_NE(car, nullptr);
    // The road is a mesh without a collider, so a body left to physics would fall during the
    // frames below.
    if (auto* body = car->GetComponent<Rigidbody>()) body->SetKinematic(true);
    SkyboxSetter::IsEnvironmentNight = true;
    // Setting the static night flag does not switch the shaders, and no SkyboxSetter is applied in
    // this scene, so the keyword is set by hand. It must stay on until the frame is drawn, and it
    // is switched off afterwards because the graphics object is shared between tests.
    Globals().EnableKeyword("CARSPOTLIGHTS");
    Step(3);
    renderer.RenderFrame();
    const Bitmap screen = renderer.GetGraphics().Context().ReadScreen();
    Globals().DisableKeyword("CARSPOTLIGHTS");
    graphicstest::SavePicture(screen, "headlights-at-night");
    const Camera& view = *camera->GetComponent<Camera>();
    const auto brightness = [&](glm::vec3 world) {
        const glm::vec3 pixel = view.WorldToScreenPoint(world);
        return graphicstest::Luminance(graphicstest::ColorAt(screen, glm::vec2(pixel)));
    };
    // Beside the car's nose, clear of the light pool, so that only the spot's own light is measured.
    const float ahead = brightness({3.0f, 0.0f, 9.0f});
    // The same offset mirrored behind the car gets the same ambient light, so a brightness more
    // than twice as high ahead has to come from the headlight.
    const float behind = brightness({3.0f, 0.0f, -9.0f});
    EXPECT_GT(ahead, behind * 2.0f) << ahead << " ahead, " << behind << " behind";
}

} // namespace
