/*
 * Draws small scenes through the forward renderer on a headless screen and judges the result by
 * reading pixels back. A shared fixture sets up a camera, a sun, fog, a ground and a box; each
 * test changes a few of these, draws a frame, projects a world point to its pixel and compares the
 * colour there with another point, another frame or a known value. Comparisons are mostly between
 * brightnesses or channels, not exact colours. Renderer statistics are read right after the draw
 * they describe.
 */
#include "engine/graphics/ForwardRenderer.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/RenderTarget.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/component_wise.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

using namespace graphicstest;

constexpr Vec2i Screen{270, 480};
const Color FogColour{0.72f, 0.8f, 0.88f, 1.0f};

// The scale is applied first, about the mesh's own origin, and the move after it, so the position
// is not scaled.
Mat4 At(Vec3 position, Vec3 scale = Vec3(1.0f)) {
    return glm::scale(glm::translate(Mat4(1.0f), position), scale);
}

/// A race-like view: a high camera looking down the road at lit boxes on a wide ground, sun from behind left.
class SunnyScene : public ::testing::Test {
protected:
    // The graphics is shared between tests, but the scene, its settings and the materials are made
    // anew here, so a test may change them without putting them back.
    void SetUp() override {
        graphics = &SharedGraphics(Screen);
        lit = std::make_shared<Material>(graphics->Shaders().Find("Lit"), "lit");
        sky = std::make_shared<Material>(graphics->Shaders().Find("Sky"), "sky");
        sky->SetColor("_SkyHorizon", FogColour);

        // From 12 m up and pitched 25 degrees, the middle of the view meets the ground 12 / tan(25
        // degrees) = 25.7 m ahead, at z = 11.7, just behind the box's centre.
        camera.Position = {0.0f, 12.0f, -14.0f};
        camera.Rotation = glm::angleAxis(glm::radians(25.0f), Vec3(1, 0, 0)); // pitched down
        camera.FarClip = 400.0f;

        sun.Kind = LightKind::Directional;
        // The way the light travels, not where the sun stands. For each metre down it moves 1 /
        // 1.2 = 0.83 m along +x and 0.5 m along +z, which is where shadows fall.
        sun.Direction = glm::normalize(Vec3(1.0f, -1.2f, 0.6f));
        sun.Color = {1.0f, 0.9f, 0.75f, 1.0f};
        sun.CastsShadows = true;

        ground.Mesh = Primitives::Plane(600.0f, 30, Color32(130, 170, 95, 255));
        ground.Materials = {lit};
        box.Mesh = Primitives::Box(Vec3(2.0f), Color32(220, 90, 60, 255));
        box.Materials = {lit};
        // The box is 2 m a side, so with its centre at height 1 it stands on the ground, its top
        // at y = 2 and its near face at z = 9.
        box.LocalToWorld = At({0.0f, 1.0f, 10.0f});
        // The scene holds plain pointers to the fixture's members, so an object put in it has to
        // outlive the draws.
        scene.Objects = {&ground, &box};

        RenderSettings& settings = scene.Settings;
        settings.Sky = sky;
        settings.Sun = &sun;
        settings.Fog = true;
        settings.FogColor = FogColour;
        // The box is about 26 m from the camera, short of the fog, so tests can compare its
        // colours unfogged.
        settings.FogStart = 30.0f;
        settings.FogEnd = 120.0f;
        // The ambient light is strongest in blue and the sun in red, so shade comes out cooler
        // than sunlit ground.
        settings.Ambient.AddAmbient({0.22f, 0.27f, 0.36f});
        settings.Ambient.AddDirectionalLight({0, 1, 0}, {0.12f, 0.16f, 0.24f});
    }

    Bitmap Draw() {
        RenderCamera* cameras[] = {&camera};
        graphics->Renderer().RenderFrame(cameras, scene);
        return graphics->Context().ReadScreen();
    }

    // Uses the camera as it is at the time of the call. The check matters because ColorAt clamps:
    // a point off the screen would otherwise quietly read an edge pixel. It is an EXPECT since
    // ASSERT cannot be used in a function that returns a value.
    Vec2 PixelOf(Vec3 world) const {
        const Vec3 point = camera.WorldToScreenPoint(world, Screen);
        EXPECT_TRUE(point.x >= 0 && point.x < Screen.x && point.y >= 0 && point.y < Screen.y && point.z > 0)
            << "off screen: " << world.x << ", " << world.y << ", " << world.z;
        return Vec2(point);
    }

    // Not owned: the graphics lives on in SharedGraphicsPointer's static.
    Graphics* graphics = nullptr;
    std::shared_ptr<Material> lit;
    std::shared_ptr<Material> sky;
    RenderCamera camera;
    RenderLight sun;
    RenderObject ground;
    RenderObject box;
    RenderScene scene;
};

TEST_F(SunnyScene, ShadowsFallAwayFromTheSunWarmInLightAndCoolInShade) {
    const Bitmap picture = Draw();
    SavePicture(picture, "sunny-scene");
    // Traced back towards the sun, ground at (1.8, 0, 10.5) meets the box at height 1; (-2.5, 0, 10) never does.
    const Vec4 shadowed = ColorAt(picture, PixelOf({1.8f, 0.0f, 10.5f}));
    const Vec4 sunlit = ColorAt(picture, PixelOf({-2.5f, 0.0f, 10.0f}));
    EXPECT_LT(Luminance(shadowed), 0.6f * Luminance(sunlit));
    // Both points lie on ground of one colour, so the ratio of red to blue leaves brightness out
    // and compares only the tint of the light.
    EXPECT_GT(sunlit.r / sunlit.b, shadowed.r / shadowed.b);

    // The box's top faces the sun more than its -z face, which faces the camera.
    const Vec4 top = ColorAt(picture, PixelOf({0.0f, 2.0f, 10.0f}));
    // The sun's direction has length 1.67, so the top meets it at a cosine of 1.2 / 1.67 = 0.72
    // and this face at 0.6 / 1.67 = 0.36.
    const Vec4 front = ColorAt(picture, PixelOf({0.0f, 1.0f, 9.0f}));
    EXPECT_GT(Luminance(top), Luminance(front));
}

TEST_F(SunnyScene, DistantGroundTurnsIntoFogThatMeetsTheSky) {
    const Bitmap picture = Draw();
    // 164 m away, past the fog's end at 120 m: nothing but fog.
    const Vec2 far = PixelOf({0.0f, 0.0f, 150.0f});
    const Vec4 fogged = ColorAt(picture, far);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(fogged[channel], ToVec4(FogColour)[channel], 2.0f / 255.0f);
    // The sky just over the horizon is the same colour: no edge to the world.
    const Vec3 horizon = camera.WorldToScreenPoint(camera.Position + Vec3(0.0f, 1.0f, 300.0f), Screen);
    // The point is 1 m above eye level 300 m ahead, about 0.2 degrees up, so the ground, which
    // lies wholly below the eye, cannot cover it.
    const Vec4 skyAtHorizon = ColorAt(picture, Vec2(horizon));
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(skyAtHorizon[channel], ToVec4(FogColour)[channel], 0.03f);
}

TEST_F(SunnyScene, ShadowModesDecideWhatCastsAndWhatIsDrawn) {
    struct Case {
        ShadowMode mode;
        bool boxDrawn;
        bool shadowCast;
    };
    const Case cases[] = {
        {ShadowMode::On, true, true},
        {ShadowMode::TwoSided, true, true},
        {ShadowMode::Off, true, false},
        {ShadowMode::ShadowsOnly, false, true},
    };
    const Vec3 shadowPoint{1.8f, 0.0f, 10.5f};
    const Vec3 litPoint{-2.5f, 0.0f, 10.0f};
    const Vec3 boxTop{0.0f, 2.0f, 10.0f};
    for (const Case& c : cases) {
        box.Shadows = c.mode;
        const Bitmap picture = Draw();
        const Vec4 top = ColorAt(picture, PixelOf(boxTop));
        // The box's colour has red 220 to green 90, the ground's 130 to 170. With the box hidden,
        // the same pixel shows the ground behind it.
        EXPECT_EQ(top.r > 1.5f * top.g, c.boxDrawn) << int(c.mode); // the box is red, the ground green
        const bool darker =
            Luminance(ColorAt(picture, PixelOf(shadowPoint))) < 0.8f * Luminance(ColorAt(picture, PixelOf(litPoint)));
        EXPECT_EQ(darker, c.shadowCast) << int(c.mode);
    }

    // The loop ends with ShadowsOnly, so the box is put back first. Then receiving is switched off
    // alone, and after that the scene's shadows alone, so each switch has to remove the shadow by
    // itself.
    box.Shadows = ShadowMode::On;
    ground.ReceiveShadows = false;
    EXPECT_NEAR(Luminance(ColorAt(Draw(), PixelOf(shadowPoint))), Luminance(ColorAt(Draw(), PixelOf(litPoint))), 0.02f);
    ground.ReceiveShadows = true;
    scene.Settings.Shadows = false;
    EXPECT_NEAR(Luminance(ColorAt(Draw(), PixelOf(shadowPoint))), Luminance(ColorAt(Draw(), PixelOf(litPoint))), 0.02f);
}

TEST_F(SunnyScene, LayersOutsideTheCullingMaskAreNotDrawn) {
    box.Layer = 5;
    // Clears bit 5 and leaves the other layers in, the ground's layer 0 among them.
    camera.CullingMask = ~(1u << 5);
    const Vec4 top = ColorAt(Draw(), PixelOf({0.0f, 2.0f, 10.0f}));
    EXPECT_LT(top.r, top.g); // ground shows through
    // Only the ground: an object left out by its layer does not count as visible.
    EXPECT_EQ(graphics->Renderer().Stats().VisibleObjects, 1);
}

TEST_F(SunnyScene, PointAndSpotLightsReachTheirRangeAndLayersOnly) {
    // With no sun or fog and a flat ambient of 0.05, anything brighter on the ground comes from
    // the two lamps.
    scene.Settings.Sun = nullptr;
    scene.Settings.Fog = false;
    scene.Settings.Ambient.Clear();
    scene.Settings.Ambient.AddAmbient(Vec3(0.05f));
    scene.Objects = {&ground};
    RenderLight lamp;
    lamp.Kind = LightKind::Point;
    lamp.Position = {-3.0f, 1.0f, 8.0f};
    lamp.Range = 4.0f;
    lamp.Intensity = 2.0f;
    RenderLight spot;
    spot.Kind = LightKind::Spot;
    spot.Position = {3.0f, 4.0f, 8.0f};
    spot.Direction = {0.0f, -1.0f, 0.0f};
    spot.SpotAngle = 30.0f; // 4 m up, the cone's edge is tan(15 degrees) * 4 = 1.07 m out
    spot.Range = 10.0f;
    spot.Intensity = 2.0f;
    scene.Lights = {&lamp, &spot};

    Bitmap picture = Draw();
    SavePicture(picture, "lamps");
    // The reference for unlit ground: 12 m from the point light, whose range is 4 m, and far
    // outside the spot's cone.
    const float dark = Luminance(ColorAt(picture, PixelOf({0.0f, 0.0f, 20.0f})));
    EXPECT_GT(Luminance(ColorAt(picture, PixelOf({-3.0f, 0.0f, 8.0f}))), dark + 0.2f);    // under the lamp
    // This point is sqrt(1 + 4.5 * 4.5) = 4.6 m from the lamp.
    EXPECT_NEAR(Luminance(ColorAt(picture, PixelOf({-3.0f, 0.0f, 12.5f}))), dark, 0.01f); // past its range
    EXPECT_GT(Luminance(ColorAt(picture, PixelOf({3.0f, 0.0f, 8.0f}))), dark + 0.2f);     // under the spot
    EXPECT_NEAR(Luminance(ColorAt(picture, PixelOf({4.6f, 0.0f, 8.0f}))), dark, 0.01f);   // outside its cone

    // The lamp stays enabled and only its mask rules the ground out, while the spot is switched
    // off outright; both spots on the ground must drop back to the ambient level.
    lamp.CullingMask = ~1u; // the ground is on layer 0
    spot.Enabled = false;
    picture = Draw();
    EXPECT_NEAR(Luminance(ColorAt(picture, PixelOf({-3.0f, 0.0f, 8.0f}))), dark, 0.01f);
    EXPECT_NEAR(Luminance(ColorAt(picture, PixelOf({3.0f, 0.0f, 8.0f}))), dark, 0.01f);
}

TEST_F(SunnyScene, MergedMeshesDrawLikeTheirPiecesInFewerCalls) {
    auto red = lit->Copy();
    red->SetColor("_Color", {1.0f, 0.3f, 0.2f, 1.0f});
    auto blue = lit->Copy();
    blue->SetColor("_Color", {0.3f, 0.4f, 1.0f, 1.0f});
    // White vertices let the material's colour alone decide how a box looks, so one mesh serves
    // both colours.
    auto white = Primitives::Box(Vec3(2.0f), Color32(255, 255, 255, 255));
    // Sized once, because the pointers taken below would dangle if the vector grew.
    std::vector<RenderObject> boxes(12);
    std::vector<RenderObject*> pointers;
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i].Mesh = white;
        boxes[i].Materials = {i % 2 ? blue : red};
        // Two rows of six: box 7 stands at x = -4.5, z = 21. Each height differs, box 11 being
        // stretched 3.2 times, so a piece merged with another's transform would show in the
        // picture.
        boxes[i].LocalToWorld = At({-7.5f + 3.0f * float(i % 6), 1.0f, 16.0f + 5.0f * float(i / 6)},
                                   Vec3(1.0f, 1.0f + 0.2f * float(i), 1.0f));
        pointers.push_back(&boxes[i]);
    }
    scene.Objects = {&ground};
    scene.Objects.insert(scene.Objects.end(), pointers.begin(), pointers.end());
    const Bitmap loose = Draw();
    const int looseCalls = graphics->Renderer().Stats().DrawCalls;

    // Changes the objects through their pointers: the first and the last box, which differ in
    // material, then share one merged mesh.
    CombineStatic(pointers);
    EXPECT_EQ(boxes[0].Mesh, boxes[11].Mesh);
    const Bitmap merged = Draw();
    SavePicture(merged, "merged-boxes");
    EXPECT_LE(graphics->Renderer().Stats().DrawCalls, looseCalls - 8);
    int differing = 0;
    for (int y = 0; y < merged.Height(); ++y) {
        for (int x = 0; x < merged.Width(); ++x) {
            const Vec4 difference = glm::abs(ColorAt(merged, {x, y}) - ColorAt(loose, {x, y}));
            // A pixel differs when its worst channel is off by more than 3 steps of 255. The limit
            // below is 270 * 480 / 500 = 259 pixels.
            if (glm::compMax(difference) > 3.0f / 255.0f) ++differing;
        }
    }
    EXPECT_LT(differing, merged.Width() * merged.Height() / 500); // a few edge pixels at most

    // Each piece is still culled and coloured on its own.
    const Vec3 firstTop{-7.5f, 2.0f, 16.0f};
    EXPECT_GT(ColorAt(merged, PixelOf(firstTop)).r, ColorAt(merged, PixelOf(firstTop)).g);
    // Both changes come after the merge and must still take effect: box 0 vanishes, so its pixel
    // turns to a colour with more green than red, and box 2 goes from red to blue.
    boxes[0].Enabled = false;
    boxes[2].Materials = {blue};
    const Bitmap changed = Draw();
    EXPECT_LT(ColorAt(changed, PixelOf(firstTop)).r, ColorAt(changed, PixelOf(firstTop)).g);
    // The point lies half a metre inside box 2; the line of sight to it enters through the near
    // face at z = 15, about 1.6 m up.
    const Vec4 third = ColorAt(changed, PixelOf({-1.5f, 1.0f + 0.2f * 2.0f, 15.5f}));
    EXPECT_GT(third.b, third.r);
}

TEST_F(SunnyScene, MergedMeshesDrawInTheScenesOrderWhateverTheirAddresses) {
    // Two merged meshes with coplanar faces: the depth test settles their tie by draw order. Their addresses
    // change from run to run while the scene does not, so the order must come from the scene's list: swapping the
    // two in the list swaps the colour that wins.
    auto red = lit->Copy();
    red->SetColor("_Color", {1.0f, 0.2f, 0.2f, 1.0f});
    auto blue = lit->Copy();
    blue->SetColor("_Color", {0.2f, 0.3f, 1.0f, 1.0f});
    RenderObject redSheet, blueSheet;
    // One CombineStatic call for each sheet gives two merged meshes; a single call with both could
    // put them in one, and there would be no order between meshes to test.
    for (auto [sheet, material] : {std::pair{&redSheet, red}, std::pair{&blueSheet, blue}}) {
        sheet->Mesh = Primitives::Plane(6.0f, 1);
        sheet->Materials = {material};
        sheet->LocalToWorld = At({0.0f, 0.5f, 14.0f});
        RenderObject* alone[] = {sheet};
        CombineStatic(alone);
        ASSERT_FALSE(sheet->Ranges.empty());
    }
    const Vec2 centre = PixelOf({0.0f, 0.5f, 14.0f});
    const auto redWins = [&](std::vector<RenderObject*> objects) {
        scene.Objects = std::move(objects);
        const Vec4 colour = ColorAt(Draw(), centre);
        return colour.r > colour.b;
    };
    const bool redFirstRedWins = redWins({&ground, &redSheet, &blueSheet});
    const bool blueFirstRedWins = redWins({&ground, &blueSheet, &redSheet});
    // Which colour wins is left open; only the swap is required. Drawing the first order again
    // then shows that the result does not depend on the frame before.
    EXPECT_NE(redFirstRedWins, blueFirstRedWins);
    EXPECT_EQ(redFirstRedWins, redWins({&ground, &redSheet, &blueSheet})); // and again, the same
}

TEST_F(SunnyScene, AMeshThatGivesItsVerticesBackKeepsDrawingFromTheGpuCopy) {
    // The reference picture, drawn with the fixture's own box, which has the same size and colour
    // as the one that replaces it.
    const Bitmap kept = Draw();
    auto released = Primitives::Box(Vec3(2.0f), Color32(220, 90, 60, 255));
    const int triangles = released->TriangleCount();
    // Only asks for the release: the arrays stay until a draw has uploaded them, and the triangle
    // count has to outlast the indices.
    released->ReleaseVerticesAfterUpload();
    box.Mesh = released;
    EXPECT_FALSE(released->Positions().empty()) << "nothing goes before the first upload";
    Draw();
    EXPECT_TRUE(released->Positions().empty());
    EXPECT_TRUE(released->Colors().empty());
    EXPECT_TRUE(released->Indices().empty());
    EXPECT_EQ(released->TriangleCount(), triangles);
    // Frames after the upload bind the mesh without its arrays: the same picture, colours included.
    const Bitmap later = Draw();
    for (const Vec3 point : {Vec3(0.0f, 2.0f, 10.0f), Vec3(-0.9f, 1.0f, 9.0f), Vec3(3.0f, 0.0f, 12.0f)})
        EXPECT_LT(glm::compMax(glm::abs(ColorAt(later, PixelOf(point)) - ColorAt(kept, PixelOf(point)))),
                  2.0f / 255.0f);
}

TEST_F(SunnyScene, ADynamicMeshIsUploadedAgainEveryFrame) {
    // 3,000 quads, 12,000 vertices, re-coloured and moved each frame as a skid-mark strip would be.
    auto strip = std::make_shared<Mesh>();
    strip->MarkDynamic();
    std::vector<uint32_t> indices;
    for (uint32_t quad = 0; quad < 3000; ++quad) {
        // Quad q owns vertices 4q to 4q + 3; quad 2 gives 8, 9, 10 and 8, 10, 11. The indices are
        // set once, as only positions and colours change between frames.
        for (uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(quad * 4 + offset);
    }
    strip->EditPositions().resize(12000);
    strip->EditColors().resize(12000);
    strip->SetIndices(indices);
    // The bounds are set once by hand, large enough for every frame.
    strip->SetBounds(Bounds::FromMinMax({-20.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 40.0f}));
    RenderObject marks;
    marks.Mesh = strip;
    auto unlit = std::make_shared<Material>(graphics->Shaders().Find("Unlit"));
    marks.Materials = {unlit};
    scene.Objects = {&ground, &marks};
    auto frame = [&](float x, Color32 colour) {
        auto& positions = strip->EditPositions();
        auto& colours = strip->EditColors();
        for (size_t quad = 0; quad < 3000; ++quad) {
            // The strip runs from z = 5 to 5 + 3000 * 0.004 = 17, so it covers the points read at
            // z = 10. It lies 5 cm above the ground to keep the two from tying in the depth test.
            const float z = 5.0f + 0.004f * float(quad);
            const Vec3 corners[4] = {{x - 0.5f, 0.05f, z},
                                     {x - 0.5f, 0.05f, z + 0.004f},
                                     {x + 0.5f, 0.05f, z + 0.004f},
                                     {x + 0.5f, 0.05f, z}};
            // The corners go near left, far left, far right, near right, clockwise from above, so
            // the quads face up and are not culled.
            for (size_t corner = 0; corner < 4; ++corner) {
                positions[quad * 4 + corner] = corners[corner];
                colours[quad * 4 + corner] = colour;
            }
        }
        return Draw();
    };
    Bitmap picture = frame(-3.0f, Color32(20, 20, 20, 255));
    // 20 / 255 = 0.08, and 250 / 255 = 0.98 for the second frame. The strip is about 27 m away
    // here, before the fog begins, so its colours arrive unchanged.
    EXPECT_LT(Luminance(ColorAt(picture, PixelOf({-3.0f, 0.05f, 10.0f}))), 0.1f);
    picture = frame(3.0f, Color32(250, 250, 250, 255));
    EXPECT_GT(Luminance(ColorAt(picture, PixelOf({3.0f, 0.05f, 10.0f}))), 0.9f);
    EXPECT_GT(Luminance(ColorAt(picture, PixelOf({-3.0f, 0.05f, 10.0f}))), 0.2f); // last frame's strip is gone
    // The strip alone has 3000 * 2 triangles; the ground adds its own.
    EXPECT_GE(graphics->Renderer().Stats().Triangles, 6000);
}

TEST_F(SunnyScene, MirroredObjectsKeepTheirFrontFaces) {
    auto quad = Primitives::Quad({3.0f, 3.0f}, Color32(255, 0, 255, 255));
    auto unlit = std::make_shared<Material>(graphics->Shaders().Find("Unlit")); // culls back faces
    unlit->EnableKeyword("NO_FOG");
    RenderObject facing;
    facing.Mesh = quad;
    facing.Materials = {unlit};
    const Vec3 center{0.0f, 6.0f, 4.0f};
    // Turned to face the camera, then mirrored left to right: the same face still looks at the camera.
    const Mat4 towardCamera = glm::translate(Mat4(1.0f), center) * glm::mat4_cast(camera.Rotation);
    // A negative scale on one axis reverses the winding of the triangles on screen, so the
    // renderer has to allow for it or the visible face would be culled.
    facing.LocalToWorld = glm::scale(towardCamera, Vec3(-1.0f, 1.0f, 1.0f));
    scene.Objects = {&ground, &facing};
    Vec4 seen = ColorAt(Draw(), PixelOf(center));
    EXPECT_GT(seen.r, 0.9f);
    EXPECT_GT(seen.b, 0.9f);
    // Turned half round it shows its back, which is culled.
    facing.LocalToWorld = glm::rotate(towardCamera, glm::radians(180.0f), Vec3(0, 1, 0));
    seen = ColorAt(Draw(), PixelOf(center));
    EXPECT_LT(seen.b, 0.9f);
}

TEST_F(SunnyScene, RenderScaleAndMultisamplingStillFillTheScreen) {
    // Found in full-screen pixels and used for each setting below, as the picture read back keeps
    // the screen's size whatever scale the scene is drawn at.
    const Vec2 boxPixel = PixelOf({0.0f, 2.0f, 10.0f});
    const Vec4 full = ColorAt(Draw(), boxPixel);
    for (auto [scale, samples] : {std::pair{0.5f, 1}, std::pair{1.0f, 4}, std::pair{0.75f, 4}}) {
        scene.Settings.RenderScale = scale;
        scene.Settings.SampleCount = samples;
        const Bitmap picture = Draw();
        SavePicture(picture, fmt::format("scaled-{}-samples-{}", scale, samples));
        const Vec4 seen = ColorAt(picture, boxPixel);
        EXPECT_NEAR(Luminance(seen), Luminance(full), 0.05f) << scale << " " << samples;
        // Rows count from the bottom, so this is the top left corner. A scaled-down picture that
        // was not stretched over the screen would miss it.
        const Vec4 corner = ColorAt(picture, {1.0f, float(Screen.y - 2)}); // the sky reaches the corner
        EXPECT_GT(corner.b, 0.5f) << scale << " " << samples;
    }
}

TEST_F(SunnyScene, AMultisampledViewDrawsTheSameAfterAFrameWithoutIt) {
    // A frame whose cameras need no multisampled copy of the screen lets it go; the next one makes it again.
    scene.Settings.SampleCount = 4;
    const Bitmap before = Draw();
    camera.Enabled = false;
    // With no camera enabled the screen is opaque black. PixelOf still works, since it only does
    // the camera's arithmetic.
    EXPECT_EQ(ColorAt(Draw(), PixelOf({0.0f, 2.0f, 10.0f})), Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    camera.Enabled = true;
    // Exact equality, with no tolerance: the frame in between must leave no trace.
    EXPECT_TRUE(std::ranges::equal(Draw().Pixels(), before.Pixels()));
}

} // namespace
} // namespace engine
