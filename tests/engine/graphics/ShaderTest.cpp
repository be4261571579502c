/*
 * Draws one quad on a 32 x 32 screen to check which shader variant, property value or texture a
 * material ends up with, and also checks compile errors, warm-up counts and material copies. The
 * fixture wires quad, scene and camera together once; a drawing test then changes a material or
 * the shared globals, renders again and judges by the colour of single pixels. The graphics object
 * comes from SharedGraphics, so global keywords and compiled variants can outlast a test. Variant
 * counts are therefore compared with a count taken earlier in the same test.
 */
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/Texture.h"
#include "support/ExpectedErrors.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

using namespace graphicstest;

constexpr Vec2i Screen{32, 32};

/// Draws a screen-filling quad with a material and reads the colour in the middle.
class ShaderProbe : public ::testing::Test {
protected:
    void SetUp() override {
        graphics = &SharedGraphics(Screen);
        probe = graphics->Shaders().Find("Probe");
        quad.Mesh = Primitives::Quad({20.0f, 20.0f}, Color32(255, 255, 255, 255));
        quad.LocalToWorld = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, 5.0f));
        // The scene points at the fixture's own quad, so a new material on the quad reaches the
        // next frame without touching the scene.
        scene.Objects = {&quad};
        camera.Clear = CameraClear::SolidColor;
        // Opaque black shows where nothing was drawn; the broken shader test expects exactly this
        // colour.
        camera.Background = {0.0f, 0.0f, 0.0f, 1.0f};
    }

    void TearDown() override {
        // Global keywords live in the shared graphics object and would pick other variants in the
        // next test. A test that enables a further keyword globally must add it to this list.
        for (const char* keyword : {"RED", "GREEN", "FROM_BLOCK", "FROM_ARRAY", "FROM_VOLUME"}) {
            graphics->Globals().DisableKeyword(keyword);
        }
    }

    // Puts the material on the quad, renders a whole frame and reads the pixel at (16, 16). The
    // material stays on the quad afterwards, so a test can render more frames by hand with the
    // same one.
    Vec4 DrawnColour(const std::shared_ptr<Material>& material) {
        quad.Materials = {material};
        RenderCamera* cameras[] = {&camera};
        graphics->Renderer().RenderFrame(cameras, scene);
        return ColorAt(graphics->Context().ReadScreen(), Vec2(Screen) * 0.5f);
    }

    static void ExpectColour(Vec4 got, Vec4 expected) {
        // One step of an 8-bit channel is allowed, because 0.5 has no exact byte: 127 / 255 is
        // 0.498 and 128 / 255 is 0.502.
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(got[channel], expected[channel], 1.0f / 255.0f);
    }

    Graphics* graphics = nullptr;
    std::shared_ptr<Shader> probe;
    RenderObject quad;
    RenderScene scene;
    RenderCamera camera;
};

TEST_F(ShaderProbe, KeywordsPickVariantsFromMaterialAndGlobals) {
    auto material = std::make_shared<Material>(probe);
    // Blue marks the plain variant: RED and GREEN draw their own colours in spite of this value.
    material->SetColor("_ProbeColor", {0.0f, 0.0f, 1.0f, 1.0f});
    ExpectColour(DrawnColour(material), {0, 0, 1, 1});

    material->EnableKeyword("RED");
    ExpectColour(DrawnColour(material), {1, 0, 0, 1});
    material->DisableKeyword("RED");
    material->EnableKeyword("NOT_DECLARED"); // ignored: no variant of its own
    ExpectColour(DrawnColour(material), {0, 0, 1, 1});

    // The material has no GREEN of its own, so a green pixel can only come from the global
    // keywords.
    graphics->Globals().EnableKeyword("GREEN");
    ExpectColour(DrawnColour(material), {0, 1, 0, 1});
    EXPECT_TRUE(graphics->Globals().IsKeywordEnabled("GREEN"));
    graphics->Globals().DisableKeyword("GREEN");
    ExpectColour(DrawnColour(material), {0, 0, 1, 1});
}

TEST_F(ShaderProbe, WarmUpCompilesAVariantBeforeItsFirstDraw) {
    auto shader = graphics->Shaders().Find("Lit");
    EXPECT_EQ(shader->Keywords(),
              (std::vector<std::string>{"WIND", "SMOOTH_NORMALS", "TEXTURED", "_SHADOWS", "_LIGHTS", "CARSPOTLIGHTS"}));
    const int before = shader->CompiledVariantCount();
    const ShaderVariantName variants[] = {{"Lit", {"SMOOTH_NORMALS", "TEXTURED", "_SHADOWS"}}};
    graphics->WarmUp(variants);
    // The second call asks for a variant that already exists, so both calls together must add one.
    // This needs a combination that nothing earlier in the process has compiled.
    graphics->WarmUp(variants);
    EXPECT_EQ(shader->CompiledVariantCount(), before + 1);

    // A warm-up of everything in memory: each loaded shader once, in name order, keywords it lacks ignored.
    std::vector<std::string> names;
    for (const auto& loaded : graphics->Shaders().Loaded()) {
        names.push_back(loaded->Name());
        loaded->WarmUp(std::vector<std::string>{"_SHADOWS", "FOG_LINEAR"});
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Lit was looked up by this test and Probe by SetUp, so both must be listed whatever other
    // tests have loaded.
    EXPECT_NE(std::find(names.begin(), names.end(), "Lit"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Probe"), names.end());
}

TEST_F(ShaderProbe, KeywordsThatNeedAnotherMakeNoVariantWithoutIt) {
    auto shader = graphics->Shaders().Find("Needs");
    auto material = std::make_shared<Material>(shader);
    ExpectColour(DrawnColour(material), {0, 0, 1, 1});
    // Counted after the first draw, so the plain variant is already included.
    const int plain = shader->CompiledVariantCount();
    material->EnableKeyword("SHADE");
    ExpectColour(DrawnColour(material), {0, 0, 1, 1});
    EXPECT_EQ(shader->CompiledVariantCount(), plain) << "SHADE without LIT has a program of its own";
    // SHADE is still set on the material and takes effect once LIT joins it, giving red. Without
    // SHADE, LIT alone gives green. These two new programs make the count plain + 2.
    material->EnableKeyword("LIT");
    ExpectColour(DrawnColour(material), {1, 0, 0, 1});
    material->DisableKeyword("SHADE");
    ExpectColour(DrawnColour(material), {0, 1, 0, 1});
    EXPECT_EQ(shader->CompiledVariantCount(), plain + 2);
}

TEST_F(ShaderProbe, GlobalsReachMaterialsThatDoNotSetTheirOwn) {
    ShaderGlobals& globals = graphics->Globals();
    auto material = std::make_shared<Material>(probe);
    globals.SetColor("_ProbeColor", {1.0f, 0.5f, 0.0f, 1.0f});
    ExpectColour(DrawnColour(material), {1, 0.5f, 0, 1});
    EXPECT_EQ(globals.GetColor("_ProbeColor"), Color(1.0f, 0.5f, 0.0f, 1.0f));

    material->SetColor("_ProbeColor", {0.0f, 1.0f, 1.0f, 1.0f});
    ExpectColour(DrawnColour(material), {0, 1, 1, 1});
    // Clearing removes the material's own value instead of zeroing it, so the global orange shows
    // through again.
    material->ClearProperty("_ProbeColor");
    ExpectColour(DrawnColour(material), {1, 0.5f, 0, 1});

    // Two cameras in one frame both see it.
    RenderCamera left = camera;
    left.Viewport = {0.0f, 0.0f, 0.5f, 1.0f};
    RenderCamera right = camera;
    right.Viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    RenderCamera* cameras[] = {&left, &right};
    // The quad still carries the material of the last DrawnColour call. The viewports split the
    // width at pixel 16, so x = 8 and x = 24 are the middles of the two halves.
    graphics->Renderer().RenderFrame(cameras, scene);
    const Bitmap picture = graphics->Context().ReadScreen();
    ExpectColour(ColorAt(picture, {8, 16}), {1, 0.5f, 0, 1});
    ExpectColour(ColorAt(picture, {24, 16}), {1, 0.5f, 0, 1});
}

TEST_F(ShaderProbe, GlobalVectorArraysFillBlocksOf216) {
    ShaderGlobals& globals = graphics->Globals();
    std::vector<Vec4> ramp;
    for (int i = 0; i < ShaderGlobals::MaxVectorArrayLength; ++i) {
        // Dividing by the last index makes the ramp end at exactly 1. Index 86 gives 86 / 215 =
        // 0.4, hence the expected 0.4 red and 0.6 blue below.
        const float t = float(i) / 215.0f;
        ramp.emplace_back(t, 0.0f, 1.0f - t, 1.0f);
    }
    globals.SetVectorArray("ProbeBlock", ramp);
    globals.SetVectorArray("_PlainArray", std::span(ramp).first(4));
    auto material = std::make_shared<Material>(probe);
    material->EnableKeyword("FROM_BLOCK");
    struct Case {
        int index;
        Vec4 expected;
    };
    for (const Case& c : {Case{215, {1, 0, 0, 1}}, Case{0, {0, 0, 1, 1}}, Case{86, {0.4f, 0, 0.6f, 1}}}) {
        material->SetInt("_ProbeIndex", c.index);
        ExpectColour(DrawnColour(material), c.expected);
    }
    // Switched off first, so that FROM_ARRAY alone decides where the colour is read from. Index 3
    // is the last of the four entries set.
    material->DisableKeyword("FROM_BLOCK");
    material->EnableKeyword("FROM_ARRAY");
    material->SetInt("_ProbeIndex", 3);
    ExpectColour(DrawnColour(material), ramp[3]);

    EXPECT_EQ(globals.GetVectorArray("ProbeBlock").size(), 216u);
    std::vector<Vec4> tooLong(300, Vec4(1.0f));
    globals.SetVectorArray("ProbeBlock", tooLong); // warns
    // 300 entries went in, yet the stored length stays at the block's 216.
    EXPECT_EQ(globals.GetVectorArray("ProbeBlock").size(), 216u);
}

TEST_F(ShaderProbe, VolumesAreSampledBetweenTexelsAndClampedAtTheEdges) {
    // 2 x 1 x 2: slice 0 black then red, slice 1 blue then white. Texel centres sit at 0.25 and 0.75.
    const Color32 texels[] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    auto volume = Texture::Create3D(2, 1, 2, texels);
    auto material = std::make_shared<Material>(probe);
    material->EnableKeyword("FROM_VOLUME");
    material->SetTexture("_Volume", volume);
    struct Case {
        Vec4 point;
        Vec4 expected;
    };
    const Case cases[] = {
        {{0.25f, 0.5f, 0.25f, 0}, {0, 0, 0, 1}},   // first texel of the first slice
        {{0.75f, 0.5f, 0.75f, 0}, {1, 1, 1, 1}},   // last texel of the last slice
        {{0.5f, 0.5f, 0.25f, 0}, {0.5f, 0, 0, 1}}, // halfway along x
        {{0.25f, 0.5f, 0.5f, 0}, {0, 0, 0.5f, 1}}, // halfway between slices
        {{1.5f, 0.5f, -0.5f, 0}, {1, 0, 0, 1}},    // clamped: the last x of the first slice
    };
    for (const Case& c : cases) {
        material->SetVector("_VolumePoint", c.point);
        ExpectColour(DrawnColour(material), c.expected);
    }
}

TEST_F(ShaderProbe, CompileErrorsNameTheFileAndLine) {
    auto broken = graphics->Shaders().Find("Broken");
    try {
        broken->WarmUp();
        ADD_FAILURE() << "a broken shader compiled";
    } catch (const GraphicsError& error) {
        EXPECT_NE(std::string(error.what()).find("BrokenPart.glsl:3"), std::string::npos) << error.what();
    }
    try {
        graphics->Shaders().Find("BadPragma");
        ADD_FAILURE() << "a bad pragma was taken";
    } catch (const GraphicsError& error) {
        EXPECT_NE(std::string(error.what()).find("BadPragma.frag:2: unknown blend factor"), std::string::npos)
            << error.what();
    }
    try {
        graphics->Shaders().Find("BadNeed");
        ADD_FAILURE() << "a need of an undeclared keyword was taken";
    } catch (const GraphicsError& error) {
        EXPECT_NE(std::string(error.what()).find("BadNeed.frag:3: keyword \"SHADE\" is not declared"),
                  std::string::npos)
            << error.what();
    }
    // Find treats an unknown name as an error, while TryFind answers with null for callers that
    // can do without the shader.
    EXPECT_THROW(graphics->Shaders().Find("NoSuchShader"), GraphicsError);
    EXPECT_EQ(graphics->Shaders().TryFind("NoSuchShader"), nullptr);

    // Drawn, a broken shader logs once and draws nothing.
    ::testsupport::ExpectedErrors errors;
    auto material = std::make_shared<Material>(broken);
    ExpectColour(DrawnColour(material), {0, 0, 0, 1});
    // A second draw of the same material proves that the error is not logged again each frame.
    DrawnColour(material);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_TRUE(errors.Contains("BrokenPart.glsl:3"));
}

TEST(Material, IsSharedUntilCopiedAndStartsFromItsShadersState) {
    Graphics& graphics = SharedGraphics(Screen);
    auto shared = std::make_shared<Material>(graphics.Shaders().Find("UI"), "button");
    EXPECT_EQ(shared->RenderQueue(), RenderQueue::Transparent);
    EXPECT_EQ(shared->State.SourceBlend, BlendFactor::SrcAlpha);
    EXPECT_EQ(shared->State.DestinationBlend, BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(shared->State.DepthWrite);
    EXPECT_EQ(shared->State.Cull, CullMode::Off);
    EXPECT_TRUE(shared->IsTransparent());

    shared->SetColor("_Color", {1, 0, 0, 1});
    shared->EnableKeyword("FLICKER");
    // Copying the pointer copies no material, so a value set through one holder is seen by the
    // other.
    const std::shared_ptr<Material> user = shared; // a second renderer holding the same material
    user->SetFloat("_AlphaScale", 1.5f);
    EXPECT_EQ(shared->GetFloat("_AlphaScale"), 1.5f);

    const std::shared_ptr<Material> copy = shared->Copy();
    EXPECT_NE(copy, shared);
    EXPECT_EQ(copy->Name, "button");
    EXPECT_TRUE(copy->IsKeywordEnabled("FLICKER"));
    EXPECT_EQ(copy->GetColor("_Color"), Color(1, 0, 0, 1));
    copy->SetColor("_Color", {0, 1, 0, 1});
    copy->DisableKeyword("FLICKER");
    EXPECT_EQ(shared->GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_TRUE(shared->IsKeywordEnabled("FLICKER"));

    // Queue and render state are taken afresh from the new shader, replacing the transparent UI
    // settings that the copy began with.
    copy->SetShader(graphics.Shaders().Find("Lit"));
    EXPECT_EQ(copy->RenderQueue(), RenderQueue::Geometry);
    EXPECT_TRUE(copy->State.DepthWrite);
    EXPECT_EQ(copy->GetColor("_Color"), Color(0, 1, 0, 1)); // parameters stay across a shader swap

    EXPECT_TRUE(graphics.IsDefaultUiMaterial(graphics.DefaultUiMaterial().get()));
    // The test is by identity: a copy with equal contents does not count as the default material.
    EXPECT_FALSE(graphics.IsDefaultUiMaterial(graphics.DefaultUiMaterial()->Copy().get()));
    EXPECT_EQ(graphics.AlwaysPassDepthMaterial()->State.DepthTest, CompareFunction::Always);
}

} // namespace
} // namespace engine
