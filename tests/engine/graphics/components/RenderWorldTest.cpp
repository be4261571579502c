/*
 * Checks the renderer through whole world frames: cameras, lights, meshes, materials, visibility
 * groups, ambient light, scene files and the interface drawn on top. Most tests build objects,
 * advance the world by one frame and read the screen back, then compare pixels at projected world
 * points or inside interface rectangles. A few ask for a picture directly, through a camera or the
 * renderer, to show what happens between frames. The thresholds are mostly ratios or margins, so
 * that they tell surfaces apart without fixing exact shading.
 */
#include "engine/graphics/components/RenderWorld.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Scenes.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Mask.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UiSystem.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VisibilityGroup.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderEnvironment.h"
#include "engine/input/Input.h"
#include "engine/reflect/Value.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace graphicstest;

constexpr Vec2i Screen{270, 480};

/// A world with the renderer, the game's assets and the tests' own beside them (the game's theme wins).
class RenderWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        graphics = SharedGraphicsPointer(Screen);
        assets = &world.Set(
            std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_TEST_ASSETS, SKARVOLE_SOURCE_ASSETS}));
        // Needed before a test builds its objects: the tests take their shaders and materials from
        // these graphics and read the drawn result from them.
        renderer = &RenderWorld::Install(world, graphics);
    }

    // The material is handed over as a shared one, so objects spawned with the same pointer keep
    // using the same material until one asks for its own instance.
    Object* Spawn(const char* name, Vec3 position, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
        Object* object = world.CreateObject(name);
        object->SetLocalPosition(position);
        auto* meshRenderer = object->AddComponent<MeshRenderer>();
        meshRenderer->SetMesh(std::move(mesh));
        meshRenderer->SetSharedMaterial(std::move(material));
        return object;
    }

    Object* SpawnCamera() {
        Object* object = world.CreateObject("Camera");
        // The tag is what lets Camera::Main find this camera.
        object->Tag = Camera::MainTag;
        object->SetLocalPosition({0.0f, 12.0f, -14.0f});
        // Looking 25 degrees down from a height of 12, the middle of the view meets the ground 12
        // / tan 25 = 25.7 ahead, at about z = 11.7. That is why the tests put their boxes near z =
        // 10.
        object->SetLocalEulerAngles({25.0f, 0.0f, 0.0f});
        object->AddComponent<Camera>()->FarClip = 400.0f;
        return object;
    }

    Bitmap Frame() {
        world.Frame(1.0f / 60.0f);
        return graphics->Context().ReadScreen();
    }

    World world;
    std::shared_ptr<Graphics> graphics;
    Assets* assets = nullptr;
    RenderWorld* renderer = nullptr;
};

TEST_F(RenderWorldTest, DrawsTheCamerasRenderersAndLightsOfActiveObjects) {
    Object* cameraObject = SpawnCamera();
    auto lit = std::make_shared<Material>(graphics->Shaders().Find("Lit"));
    Spawn("Ground", Vec3(0.0f), Primitives::Plane(200.0f, 20, Color32(120, 170, 90, 255)), lit);
    Object* box = Spawn("Box", {0.0f, 1.0f, 10.0f}, Primitives::Box(Vec3(2.0f), Color32(220, 80, 60, 255)), lit);
    Object* sun = world.CreateObject("Sun");
    sun->SetLocalEulerAngles({50.0f, 40.0f, 0.0f}); // pitched down, turned toward +x: shadows fall to +x, +z
    sun->AddComponent<Light>()->Shadows = true;

    Camera* camera = Camera::Main();
    ASSERT_EQ(camera, cameraObject->GetComponent<Camera>());
    // The middle of the box's top face: its centre is at height 1 and it is 2 high. The point is
    // computed once and looked up again after the box has gone.
    const Vec2 boxTop = Vec2(camera->WorldToScreenPoint({0.0f, 2.0f, 10.0f}));
    Bitmap picture = Frame();
    SavePicture(picture, "render-world");
    Vec4 seen = ColorAt(picture, boxTop);
    // The box's own colour has 220 red to 80 green, while the ground has more green than red, so
    // this ratio tells which of the two is seen.
    EXPECT_GT(seen.r, 1.5f * seen.g);
    // Compares addresses: the drawn scene has to refer to the light component's own description,
    // not to an equal copy.
    EXPECT_EQ(renderer->LastScene().Settings.Sun, &sun->GetComponent<Light>()->Description());

    box->SetActive(false);
    seen = ColorAt(Frame(), boxTop);
    // With the box inactive the same pixel shows the ground behind it, where green outweighs red.
    EXPECT_LT(seen.r, seen.g);

    // Switching the camera off takes it out of both lookups at once, before another frame runs.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::AllCameras().empty());
    EXPECT_EQ(ColorAt(Frame(), boxTop), Vec4(0, 0, 0, 1)); // nothing but the cleared screen
}

TEST_F(RenderWorldTest, InstanceMaterialsAreARenderersOwnAndBoundsAreReadyAtOnce) {
    auto shared = std::make_shared<Material>(graphics->Shaders().Find("Lit"), "paint");
    Object* first = Spawn("First", {3.0f, 0.0f, 0.0f}, Primitives::Box(Vec3(2.0f)), shared);
    Object* second = Spawn("Second", {-3.0f, 0.0f, 0.0f}, Primitives::Box(Vec3(2.0f)), shared);
    auto* firstRenderer = first->GetComponent<MeshRenderer>();
    auto* secondRenderer = second->GetComponent<MeshRenderer>();
    EXPECT_EQ(firstRenderer->SharedMaterials()[0], secondRenderer->SharedMaterials()[0]);

    // The first request gives this renderer a material of its own, and later ones return the same
    // object. The other renderer goes on using the shared material, which must not pick up the
    // colour set below.
    const std::shared_ptr<Material> own = firstRenderer->InstanceMaterial();
    EXPECT_EQ(firstRenderer->InstanceMaterial(), own); // made once
    own->SetColor("_Color", Color::Red());
    EXPECT_NE(own, shared);
    EXPECT_EQ(secondRenderer->SharedMaterials()[0], shared);
    EXPECT_FALSE(shared->HasProperty("_Color"));

    // Straight after spawning, before any frame, and while switched off.
    first->SetLocalScale({1.0f, 3.0f, 1.0f});
    firstRenderer->SetEnabled(false);
    // A box 2 wide has half extents of 1, and the scale of 3 stretches only the height: (1, 3, 1)
    // around the unmoved centre. The result may not depend on a drawn frame or on the renderer
    // being enabled.
    const Bounds bounds = firstRenderer->WorldBounds();
    EXPECT_EQ(bounds.Center, Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(bounds.Extents, Vec3(1.0f, 3.0f, 1.0f));
}

TEST_F(RenderWorldTest, ADisabledCameraDrawsOnDemandAndItsTargetKeepsThePicture) {
    Object* cameraObject = world.CreateObject("Card camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->ClearFlags = CameraClear::SolidColor;
    // Alpha 0 in the background makes uncovered pixels recognisable: wherever nothing is drawn,
    // the target reads back as transparent.
    camera->Background = Color(0.0f, 0.0f, 0.0f, 0.0f);
    camera->TargetTexture = std::make_shared<RenderTarget>(48, 48);
    // Disabled, the camera is left out of the world's frames and draws only when Render is called.
    camera->SetEnabled(false);
    auto unlit = std::make_shared<Material>(graphics->Shaders().Find("Unlit"));
    Object* box = Spawn("Box", {0.0f, 0.0f, 6.0f}, Primitives::Box(Vec3(2.0f), Color32(220, 40, 40, 255)), unlit);
    // Reads the target anew on each call, so the same expression gives the picture before and
    // after each step. Pixel (24, 24) is the middle of the 48 by 48 target, where the box ahead of
    // the camera appears.
    const auto centre = [&] { return camera->TargetTexture->ReadPixels().Pixel(24, 24); };

    camera->Render();
    const Color32 drawn = centre();
    EXPECT_GT(drawn.R, 150);
    EXPECT_LT(drawn.G, 90);
    EXPECT_EQ(camera->TargetTexture->ReadPixels().Pixel(0, 0).A, 0); // transparent where nothing was drawn

    // Frames go by without the camera: the picture stays what it was, although the box has gone.
    box->SetLocalPosition({0.0f, 50.0f, 6.0f});
    Frame();
    Frame();
    EXPECT_EQ(centre(), drawn);

    camera->Render();
    // Rendering again clears the old picture first; the box is out of view, so the middle is
    // transparent.
    EXPECT_EQ(centre().A, 0);
}

TEST_F(RenderWorldTest, VisibilityGroupsFollowTheirCameraEveryFrame) {
    Camera* camera = SpawnCamera()->GetComponent<Camera>();
    VisibilityGroup group;
    std::vector<int> becameVisible;
    group.OnStateChanged = [&](const VisibilityEvent& event) {
        if (event.IsVisible) becameVisible.push_back(event.Index);
    };
    group.SetSpheres({{{0.0f, 0.0f, 20.0f}, 1.0f}, {{0.0f, 0.0f, -40.0f}, 1.0f}});
    // The group is given the address of the camera's description, so the camera component has to
    // exist for as long as the group is tested.
    group.SetCamera(&camera->Description());
    renderer->AddVisibilityGroup(&group);
    Frame();
    // Only the first sphere is ahead of the camera. The second, at z = -40, is behind the camera's
    // own z = -14 and must not be reported.
    EXPECT_EQ(becameVisible, std::vector<int>{0});
    // The renderer holds the address of a local group. It has to be taken out before the test body
    // ends, because the world lives on until the fixture is destroyed.
    renderer->RemoveVisibilityGroup(&group);
}

TEST_F(RenderWorldTest, ARunThatDrawsOnlyItsPicturesKeepsTheVisibilityTestsAndDrawsThePictureOnRequest) {
    Camera* camera = SpawnCamera()->GetComponent<Camera>();
    auto unlit = std::make_shared<Material>(graphics->Shaders().Find("Unlit"));
    Object* box = Spawn("Box", {0.0f, 1.0f, 10.0f}, Primitives::Box(Vec3(2.0f), Color32(220, 40, 40, 255)), unlit);
    const Vec2 boxCentre = Vec2(camera->WorldToScreenPoint({0.0f, 1.0f, 10.0f}));
    // The reference picture, drawn while every frame still draws; the picture requested at the end
    // has to match it exactly at the box.
    const Bitmap everyFrame = Frame();
    VisibilityGroup group;
    int becameVisible = 0;
    group.OnStateChanged = [&](const VisibilityEvent& event) { becameVisible += event.IsVisible ? 1 : 0; };
    group.SetSpheres({{{0.0f, 0.0f, 20.0f}, 1.0f}});
    group.SetCamera(&camera->Description());
    renderer->AddVisibilityGroup(&group);

    renderer->DrawsEveryFrame = false;
    // Hiding the box makes a stale picture detectable: had this frame been drawn, the red would be
    // gone from the pixel.
    box->SetActive(false);
    const Vec4 stale = ColorAt(Frame(), boxCentre);
    EXPECT_GT(stale.r, 1.5f * stale.g) << "the screen keeps the last picture drawn";
    EXPECT_EQ(becameVisible, 1) << "the visibility test ran without a picture";
    box->SetActive(true);
    // This frame runs without drawing too; the picture is renewed only by the DrawFrame call after
    // it.
    Frame();
    renderer->DrawFrame();
    EXPECT_EQ(ColorAt(graphics->Context().ReadScreen(), boxCentre), ColorAt(everyFrame, boxCentre));
    renderer->RemoveVisibilityGroup(&group);
}

TEST_F(RenderWorldTest, MaterialFilesHoldShaderStateAndParameters) {
    const auto glass = assets->Load<Material>("materials/test/Glass");
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->GetShader()->Name(), "Unlit");
    EXPECT_TRUE(glass->IsKeywordEnabled("NO_FOG"));
    EXPECT_EQ(glass->RenderQueue(), 3000);
    EXPECT_EQ(glass->State.SourceBlend, BlendFactor::SrcAlpha);
    EXPECT_FALSE(glass->State.DepthWrite);
    EXPECT_EQ(glass->State.DepthTest, CompareFunction::Always);
    EXPECT_EQ(glass->State.Cull, CullMode::Off);
    // The numbers in this file, such as 0.25, 0.5 and 0.75, are exact in binary, so they can be
    // compared without a tolerance.
    EXPECT_EQ(glass->GetFloat("_Strength"), 0.25f);
    EXPECT_EQ(glass->GetColor("_Color"), Color(0.5f, 0.75f, 1.0f, 0.5f));
    ASSERT_TRUE(glass->GetTexture("_MainTex"));
    EXPECT_EQ(glass->GetTexture("_MainTex")->Width(), 2);
    EXPECT_EQ(assets->Load<Material>("materials/test/Glass"), glass); // loaded once, shared

    const auto crate = assets->Load<Material>("materials/test/Crate");
    EXPECT_EQ(crate->GetColor("_Color"), Color(1.0f, 184.0f / 255.0f, 31.0f / 255.0f, 1.0f)); // the theme's amber
    try {
        assets->Load<Material>("materials/test/Broken");
        ADD_FAILURE() << "a misspelt setting was taken";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("Broken.yaml:2"), std::string::npos) << error.what();
    }
    // A file that does not exist is a different case from a broken one: it gives null and does not
    // throw.
    EXPECT_EQ(assets->Load<Material>("materials/test/Missing"), nullptr);
}

TEST_F(RenderWorldTest, TheEnvironmentGivesTopSidesAndBottomTheirAmbientColours) {
    Object* look = world.CreateObject("Look");
    auto* environment = look->AddComponent<RenderEnvironment>();
    environment->AmbientSky = {0.5f, 0.6f, 0.9f, 1.0f};
    environment->AmbientEquator = {0.4f, 0.4f, 0.4f, 1.0f};
    environment->AmbientGround = {0.3f, 0.2f, 0.1f, 1.0f};
    // Writes the colours into the renderer's settings directly, so they can be read below without
    // drawing a frame.
    environment->Apply();
    const SphericalHarmonics& ambient = renderer->Settings.Ambient;
    // Compares red, green and blue only, since the evaluated light is a three-part vector without
    // alpha. The small tolerance allows for rounding in the harmonics.
    auto expectRgb = [](Vec3 got, Color expected) {
        EXPECT_NEAR(got.r, expected.R, 1e-4f);
        EXPECT_NEAR(got.g, expected.G, 1e-4f);
        EXPECT_NEAR(got.b, expected.B, 1e-4f);
    };
    expectRgb(ambient.Evaluate(Axis::Up), environment->AmbientSky);
    expectRgb(ambient.Evaluate(Axis::Right), environment->AmbientEquator);
    // A second horizontal direction, to show that the equator colour holds around the sides and
    // not just along one axis.
    expectRgb(ambient.Evaluate(Axis::Forward), environment->AmbientEquator);
    expectRgb(ambient.Evaluate(-Axis::Up), environment->AmbientGround);
}

TEST_F(RenderWorldTest, ASceneOfAssetFilesShowsLitShadowedFoggedGround) {
    Templates& templates = world.Set(std::make_shared<Templates>(world, *assets));
    // Scenes is built on the assets and the templates, so both must exist before it.
    Scenes& scenes = world.Set(std::make_shared<Scenes>(world, *assets, templates));
    scenes.Load("SunnyBoxes");
    const Bitmap picture = Frame();
    SavePicture(picture, "sample-scene");
    Camera* camera = Camera::Main();
    ASSERT_TRUE(camera);
    // The sun shines along (sin 40 cos 45, -sin 45, cos 40 cos 45): ground just past the box's +x side at its
    // far corner is in its shadow, ground on its -x side is lit.
    const Vec4 shadowed = ColorAt(picture, Vec2(camera->WorldToScreenPoint({1.5f, 0.0f, 11.6f})));
    const Vec4 lit = ColorAt(picture, Vec2(camera->WorldToScreenPoint({-2.0f, 0.0f, 8.0f})));
    // Both points are on the ground, so the comparison is relative: the shaded one must have less
    // than 70 percent of the lit one's brightness, whatever the exact light.
    EXPECT_LT(Luminance(shadowed), 0.7f * Luminance(lit));
    const Vec4 far = ColorAt(picture, Vec2(camera->WorldToScreenPoint({0.0f, 0.0f, 160.0f})));
    // So far away the fog has to cover the ground entirely, leaving its own blue of 0xE0, or 0.88,
    // within two 8-bit steps.
    EXPECT_NEAR(far.b, 0xE0 / 255.0f, 2.0f / 255.0f); // fog colour #B8CCE0
}

TEST_F(RenderWorldTest, TheInterfaceStillDrawsOnACleanScreenWithEveryCameraOff) {
    Input::Of(world).SetScreen(Vec2(Screen));
    // White and 40 units wide, so that anything left over from this frame would stand out against
    // the black expected later.
    Spawn("Ground", {0.0f, 0.0f, 10.0f}, Primitives::Box({40.0f, 1.0f, 40.0f}, Color32(255, 255, 255, 255)),
          std::make_shared<Material>(graphics->Shaders().Find("Lit")));
    SpawnCamera();
    Frame(); // the scene is on the screen now
    // A loading screen: every camera switched off, only the interface is left.
    for (Camera* camera : Camera::AllCameras())
        camera->SetEnabled(false);
    Object* root = world.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    Object* panel = world.CreateObject("Panel", root);
    // Placed without an offset, the panel covers the middle of the screen and leaves the corners
    // free.
    panel->AddComponent<RectTransform>()->SetSizeDelta({100.0f, 100.0f});
    panel->AddComponent<engine::Image>()->Color = Vec4(1.0f, 0.5f, 0.0f, 1.0f);

    const Bitmap picture = Frame();
    const auto expectColour = [&](Vec2 pixel, Vec4 expected) {
        const Vec4 got = ColorAt(picture, pixel);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(got[channel], expected[channel], 2.0f / 255.0f) << "pixel " << pixel.x << ", " << pixel.y;
    };
    expectColour(Vec2(Screen) * 0.5f, {1.0f, 0.5f, 0.0f, 1.0f});
    // The ground the camera drew last frame is gone: the screen was cleared.
    expectColour({10.0f, 10.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    // Straight above the panel, 180 pixels from the middle of the screen, where the first picture
    // must have left no trace either.
    expectColour({135.0f, 420.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(RenderWorldTest, AGraphicWithAMaterialCopyOfItsOwnDrawsWithItsParametersAndLeavesTheSharedOneAlone) {
    Input::Of(world).SetScreen(Vec2(Screen));
    Object* root = world.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    std::vector<engine::Image*> panels;
    // Panels 100 wide at -60 and 60 cover -110 to -10 and 10 to 110. They fit on the 270 wide
    // screen with a gap of 20, so neither tints the other.
    for (float x : {-60.0f, 60.0f}) {
        Object* panel = world.CreateObject("Panel", root);
        auto* rect = panel->AddComponent<RectTransform>();
        rect->SetSizeDelta({100.0f, 100.0f});
        rect->SetAnchoredPosition({x, 0.0f});
        panels.push_back(panel->AddComponent<engine::Image>());
        panels.back()->Color = Vec4(1.0f);
    }
    // The parameter is set on a copy because the default material is shared by the other graphics;
    // set on the original, it would also change the first panel.
    std::shared_ptr<Material> own = graphics->DefaultUiMaterial()->Copy();
    own->SetFloat("_AlphaScale", 0.5f);
    panels[1]->SetMaterialObject(own);
    EXPECT_TRUE(panels[0]->IsDefaultMaterial());
    EXPECT_FALSE(panels[1]->IsDefaultMaterial());

    const Bitmap picture = Frame();
    const Vec2 middle = Vec2(Screen) * 0.5f;
    // No camera: the screen is black, and the copy's half alpha lets half the white through.
    EXPECT_NEAR(ColorAt(picture, middle - Vec2(60.0f, 0.0f)).g, 1.0f, 2.0f / 255.0f);
    // White at alpha 0.5 over black: 1.0 * 0.5 + 0.0 * 0.5 = 0.5.
    EXPECT_NEAR(ColorAt(picture, middle + Vec2(60.0f, 0.0f)).g, 0.5f, 2.0f / 255.0f);
    // A parameter that was never set reads as 0, so this shows that the copy's 0.5 did not reach
    // the original.
    EXPECT_EQ(graphics->DefaultUiMaterial()->GetFloat("_AlphaScale"), 0.0f) << "the shared material has no value";
}

TEST_F(RenderWorldTest, TheInterfaceDrawsOverTheSceneWithTextAndMasks) {
    Templates& templates = world.Set(std::make_shared<Templates>(world, *assets));
    Scenes& scenes = world.Set(std::make_shared<Scenes>(world, *assets, templates));
    // The text system has to be in the world before the frames that draw the button's label.
    world.Set(std::make_shared<TextSystem>(FontLibrary::FromAssets(*assets)));
    Input::Of(world).SetScreen(Vec2(Screen));
    scenes.Load("SunnyBoxes");

    Object* root = world.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    Object* button = templates.Spawn("widgets/AmberButton", root);
    button->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, -400.0f});
    button->Find("Label")->GetComponent<Text>()->Content = "RACE";
    // A 100-unit square mask over a 300-unit white square: only the middle shows.
    Object* window = world.CreateObject("Window", root);
    auto* windowRect = window->AddComponent<RectTransform>();
    windowRect->SetSizeDelta({100.0f, 100.0f});
    windowRect->SetAnchoredPosition({0.0f, 300.0f});
    // The image gives the mask its shape. Its black is not meant to be seen, so the next line
    // turns the mask's own graphic off.
    window->AddComponent<engine::Image>()->Color = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    window->AddComponent<Mask>()->ShowMaskGraphic = false;
    Object* inside = world.CreateObject("Inside", window);
    inside->AddComponent<RectTransform>()->SetSizeDelta({300.0f, 300.0f});
    inside->AddComponent<engine::Image>()->Color = Vec4(1.0f);

    // One frame for the new interface to run through; the second one is the picture that is
    // judged.
    Frame();
    const Bitmap picture = Frame();
    SavePicture(picture, "interface-over-scene");

    const Rect face = button->GetComponent<RectTransform>()->ScreenRect();
    // At 12 percent of the width the point is on the button's face but well left of the label in
    // the middle.
    const Vec4 amber = ColorAt(picture, {face.X + face.Width * 0.12f, face.Center().y});
    EXPECT_GT(amber.r, 0.9f);
    EXPECT_GT(amber.r, amber.b + 0.5f);
    // The label is drawn in the button's middle: white glyphs on amber.
    float brightest = 0.0f;
    for (float x = face.X + face.Width * 0.35f; x < face.X + face.Width * 0.65f; x += 1.0f) {
        brightest = std::max(brightest, Luminance(ColorAt(picture, {x, face.Center().y})));
    }
    EXPECT_GT(brightest, 0.95f);

    const Rect masked = windowRect->ScreenRect();
    EXPECT_EQ(ColorAt(picture, masked.Center()), Vec4(1.0f)); // the child shows through the window
    // This is 50 + 50 = 100 units from the window's centre, while the white child reaches 150.
    // Without the mask the pixel would be white, with it the scene shows.
    const Vec4 beside = ColorAt(picture, {masked.XMax() + masked.Width * 0.5f, masked.Center().y});
    EXPECT_LT(Luminance(beside), 0.9f); // the child's part outside it does not
}

} // namespace
} // namespace engine
