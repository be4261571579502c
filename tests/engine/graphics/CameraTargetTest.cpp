#include "engine/graphics/ForwardRenderer.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <set>

namespace engine {
namespace {

using namespace graphicstest;

constexpr Vec2i Screen{64, 64};

/// Flat colours without light or fog, seen by a camera at the origin looking along +z.
class FlatScene : public ::testing::Test {
protected:
    void SetUp() override {
        graphics = &SharedGraphics(Screen);
        unlit = std::make_shared<Material>(graphics->Shaders().Find("Unlit"), "flat");
        unlit->EnableKeyword("NO_FOG");
        camera.Clear = CameraClear::SolidColor;
        camera.Background = {0.0f, 0.0f, 0.0f, 0.0f};
    }

    RenderObject& Add(std::shared_ptr<Mesh> mesh, Vec3 position, std::shared_ptr<Material> material = nullptr) {
        auto& object = objects.emplace_back(std::make_unique<RenderObject>());
        object->Mesh = std::move(mesh);
        object->Materials = {material ? material : unlit};
        object->LocalToWorld = glm::translate(Mat4(1.0f), position);
        scene.Objects.push_back(object.get());
        return *object;
    }

    Graphics* graphics = nullptr;
    std::shared_ptr<Material> unlit;
    RenderCamera camera;
    std::vector<std::unique_ptr<RenderObject>> objects;
    RenderScene scene;
};

TEST_F(FlatScene, ATargetReadsBackTransparentWhereNothingWasDrawn) {
    auto target = std::make_shared<RenderTarget>(40, 30);
    camera.Target = target;
    // 10 m away a 60 degree view is 11.5 m tall; the quad covers the upper part of the middle.
    Add(Primitives::Quad({4.0f, 2.0f}, Color32(200, 100, 50, 255)), {0.0f, 2.0f, 10.0f});
    graphics->Renderer().DrawCamera(camera, scene);
    const Bitmap picture = target->ReadPixels();
    SavePicture(picture, "target");
    ASSERT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.Pixel(0, 0), Color32(0, 0, 0, 0));
    const Vec3 inside = camera.WorldToScreenPoint({0.0f, 2.0f, 10.0f}, Screen);
    const Vec3 below = camera.WorldToScreenPoint({0.0f, -2.0f, 10.0f}, Screen);
    EXPECT_GT(inside.y, 15.0f); // rows count from the bottom
    EXPECT_EQ(picture.Pixel(int(inside.x), int(inside.y)), Color32(200, 100, 50, 255));
    EXPECT_EQ(picture.Pixel(int(below.x), int(below.y)).A, 0);

    // Its picture shows on the screen through a material, as the 3D view shows under the interface.
    auto shown = unlit->Copy();
    shown->SetTexture("_MainTex", target->ColorTexture());
    RenderCamera screenCamera;
    screenCamera.Clear = CameraClear::SolidColor;
    scene.Objects.clear();
    // Exactly the view at 5 m: 2 * 5 * tan(30 degrees) a side.
    const float side = 10.0f * std::tan(glm::radians(30.0f));
    RenderObject& screenQuad =
        Add(Primitives::Quad({side, side}, Color32(255, 255, 255, 255)), {0.0f, 0.0f, 5.0f}, shown);
    screenQuad.Mesh->SetUv0({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    RenderCamera* cameras[] = {&screenCamera};
    graphics->Renderer().RenderFrame(cameras, scene);
    const Bitmap screen = graphics->Context().ReadScreen();
    // The quad's uv spans the screen, so screen pixel (x, y) shows the target near (x, y) * 40 / 64, 30 / 64.
    const Color32 onScreen = screen.Pixel(int(inside.x * 64.0f / 40.0f), int(inside.y * 64.0f / 30.0f));
    EXPECT_EQ(onScreen.R, 200);
    EXPECT_EQ(onScreen.G, 100);
}

TEST_F(FlatScene, MultisamplingBlendsEdgePixels) {
    // A square turned 30 degrees: with one sample each edge pixel is one colour or the other.
    auto square = Primitives::Quad({4.0f, 4.0f}, Color32(255, 255, 255, 255));
    RenderObject& object = Add(square, {0.0f, 0.0f, 10.0f});
    object.LocalToWorld = glm::rotate(object.LocalToWorld, glm::radians(30.0f), Vec3(0, 0, 1));
    camera.Background = {0.0f, 0.0f, 0.0f, 1.0f};
    auto shades = [&](int samples) {
        camera.Target = std::make_shared<RenderTarget>(64, 64, RenderTargetOptions{true, samples});
        graphics->Renderer().DrawCamera(camera, scene);
        const Bitmap picture = camera.Target->ReadPixels();
        SavePicture(picture, fmt::format("edges-{}-samples", samples));
        std::set<int> values;
        for (Color32 pixel : picture.Pixels())
            values.insert(pixel.R);
        return values;
    };
    EXPECT_EQ(shades(1), (std::set<int>{0, 255}));
    const std::set<int> smooth = shades(4);
    EXPECT_EQ(camera.Target->Samples(), 4);
    EXPECT_GE(smooth.size(), 4u); // quarter steps along the edges
}

TEST_F(FlatScene, AMultisampledTargetAtRestKeepsItsPictureAndDrawsTheSameAgain) {
    auto square = Primitives::Quad({4.0f, 4.0f}, Color32(255, 255, 255, 255));
    RenderObject& object = Add(square, {0.0f, 0.0f, 10.0f});
    object.LocalToWorld = glm::rotate(object.LocalToWorld, glm::radians(30.0f), Vec3(0, 0, 1));
    // A nearer quad over part of it, drawn first (front to back): without a depth buffer the square would cover it.
    Add(Primitives::Quad({2.0f, 2.0f}, Color32(0, 255, 0, 255)), {1.0f, 0.0f, 5.0f});
    camera.Background = {0.0f, 0.0f, 0.0f, 1.0f};
    auto target = std::make_shared<RenderTarget>(64, 64, RenderTargetOptions{true, 4});
    camera.Target = target;
    graphics->Renderer().DrawCamera(camera, scene);
    const Bitmap drawn = target->ReadPixels();
    target->Rest();
    EXPECT_TRUE(std::ranges::equal(target->ReadPixels().Pixels(), drawn.Pixels()));
    // Back from rest: the multisampled buffers, depth among them, come again with the next draw.
    graphics->Renderer().DrawCamera(camera, scene);
    EXPECT_TRUE(std::ranges::equal(target->ReadPixels().Pixels(), drawn.Pixels()));
    EXPECT_EQ(target->Samples(), 4);
}

TEST_F(FlatScene, CamerasDrawInDepthOrderWithANoticeBeforeAndAfterEach) {
    auto red = unlit->Copy();
    red->SetColor("_Color", {1, 0, 0, 1});
    Add(Primitives::Quad({2.0f, 2.0f}, Color32(255, 255, 255, 255)), {0.0f, 0.0f, 10.0f}, red);
    RenderCamera back;
    back.Name = "back";
    back.Clear = CameraClear::SolidColor;
    back.Background = {0.0f, 0.0f, 1.0f, 1.0f};
    back.CullingMask = 0; // only its background
    back.Depth = -1.0f;
    RenderCamera front;
    front.Name = "front";
    front.Clear = CameraClear::DepthOnly;
    RenderCamera off;
    off.Name = "off";
    off.Enabled = false;
    std::vector<std::string> notices;
    ForwardRenderer& renderer = graphics->Renderer();
    const int before = renderer.AddBeforeCamera([&](const RenderCamera& c) { notices.push_back("before " + c.Name); });
    const int after = renderer.AddAfterCamera([&](const RenderCamera& c) { notices.push_back("after " + c.Name); });
    RenderCamera* cameras[] = {&front, &off, &back};
    renderer.RenderFrame(cameras, scene);
    renderer.RemoveListener(before);
    renderer.RemoveListener(after);
    EXPECT_EQ(notices, (std::vector<std::string>{"before back", "after back", "before front", "after front"}));
    const Bitmap picture = graphics->Context().ReadScreen();
    EXPECT_EQ(picture.Pixel(32, 32), Color32(255, 0, 0, 255)); // the front camera drew over
    EXPECT_EQ(picture.Pixel(2, 2), Color32(0, 0, 255, 255));   // the back one's background
    EXPECT_EQ(renderer.Stats().Cameras, 2);
}

/// A 20 x 20 pixel square of the interface's vertex layout at the screen's centre.
std::shared_ptr<Mesh> InterfaceSquare(Color32 colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions({{22, 22, 0}, {22, 42, 0}, {42, 42, 0}, {42, 22, 0}});
    mesh->SetColors({colour, colour, colour, colour});
    mesh->SetUv0({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetUv1({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh->SetIndices({0, 1, 2, 0, 2, 3});
    return mesh;
}

TEST_F(FlatScene, TheInterfaceDrawsWithEveryCameraOff) {
    camera.Enabled = false;
    auto square = InterfaceSquare(Color32(255, 184, 31, 255));
    const OverlayDraw overlay[] = {{square.get(), 0, graphics->DefaultUiMaterial().get()}};
    RenderCamera* cameras[] = {&camera};
    graphics->Renderer().RenderFrame(cameras, scene, overlay);
    const Bitmap picture = graphics->Context().ReadScreen();
    EXPECT_EQ(picture.Pixel(32, 32), Color32(255, 184, 31, 255));
    EXPECT_EQ(picture.Pixel(5, 5), Color32(0, 0, 0, 255));
    EXPECT_EQ(graphics->Renderer().Stats().Cameras, 0);
}

TEST_F(FlatScene, InterfaceKeywordsChangeTheLook) {
    // Grey squares on black, one per effect, drawn as the interface would.
    auto square = InterfaceSquare(Color32(51, 51, 51, 255));
    auto plain = graphics->DefaultUiMaterial()->Copy();
    auto flicker = plain->Copy();
    flicker->EnableKeyword("FLICKER");
    flicker->SetFloat("_FlickerAmount", 0.5f);
    flicker->SetColor("_FlickerColor", {1.0f, 1.0f, 1.0f, 1.0f});
    auto faded = plain->Copy();
    faded->SetFloat("_AlphaScale", 0.5f);
    auto pulsing = plain->Copy();
    pulsing->EnableKeyword("ALPHAPULSING");
    auto clipped = plain->Copy();
    // Distance-field mode: the texture's alpha is the distance, 0.5 on the edge.
    auto field = [&](uint8_t distance, float glow) {
        auto material = plain->Copy();
        material->EnableKeyword("_MODE_SDF");
        material->SetTexture("_MainTex", Texture::Create(Bitmap(1, 1, Color32(255, 255, 255, distance))));
        material->SetFloat("_GlowAmount", glow);
        return material;
    };
    struct Case {
        std::shared_ptr<Material> material;
        float expected; ///< The red channel at the centre, over black.
        std::optional<Rect> clip;
    };
    const Case cases[] = {
        {plain, 0.2f, std::nullopt},               // as drawn
        {flicker, 0.7f, std::nullopt},             // 0.2 + 0.5 of white
        {faded, 0.1f, std::nullopt},               // half the alpha over black
        {pulsing, 0.2f * 0.2f, std::nullopt},      // at the trough, alpha 0.6 - 0.4
        {clipped, 0.0f, Rect(0, 0, 30, 64)},       // the centre is outside the clip
        {field(153, 0.5f), 0.2f, std::nullopt},    // distance 0.6: inside the edge, the plain colour
        {field(115, 0.5f), 0.0f, std::nullopt},    // 0.45: outside, and no glow at 0.5
        {field(115, 0.25f), 0.947f, std::nullopt}, // a glow at 0.25 reaches it: smoothstep(0.15, 0.5, 0.451)
    };
    // sin(4 t) = -1 at t = 3 pi / 8: the pulse's trough.
    graphics->Renderer().SetTime(3.0f * 3.14159265f / 8.0f, 0.016f);
    camera.Enabled = false;
    RenderCamera* cameras[] = {&camera};
    for (const Case& c : cases) {
        const OverlayDraw overlay[] = {{square.get(), 0, c.material.get(), Mat4(1.0f), c.clip}};
        graphics->Renderer().RenderFrame(cameras, scene, overlay);
        const Bitmap picture = graphics->Context().ReadScreen();
        EXPECT_NEAR(ColorAt(picture, {32, 32}).r, c.expected, 1.5f / 255.0f) << "case " << (&c - cases);
    }
    graphics->Renderer().SetTime(0.0f, 0.0f);
}

TEST(Window, WithoutADisplayFailsWithAClearMessage) {
    // Only the X11 driver, and no display to reach.
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    try {
        Window window(WindowOptions{});
        ADD_FAILURE() << "a window opened without a display";
    } catch (const GraphicsError& error) {
        EXPECT_NE(std::string(error.what()).find("No display"), std::string::npos) << error.what();
    }
    unsetenv("SDL_VIDEODRIVER");
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

} // namespace
} // namespace engine
