/*
 * Renders particle effects in a small world and judges them by the colours of pixels read back
 * from the screen. The tests build a scene, take a picture without particles, add an emitter and
 * compare the same spots, which they find by projecting world points through the camera. The
 * effects are either short YAML texts made here or asset files. The second fixture adds a canvas
 * with a button, and checks how bursts are ordered and masked among interface graphics. Calls to
 * Frame both advance the simulation and draw, so their order is part of each test.
 */
#include "engine/graphics/components/ParticleRenderer.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Mask.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderEnvironment.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/UIParticleEffect.h"
#include "engine/reflect/Json.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

using namespace graphicstest;

constexpr Vec2i Screen{270, 480};
constexpr float Step = 1.0f / 60.0f;
// One step of an 8-bit colour channel, used as the unit of tolerance: 2 * Byte lets a channel be
// off by two steps out of 255.
constexpr float Byte = 1.0f / 255.0f;

/// One still particle at its emitter, `size` across, born at the first frame and living long.
std::string StillPuff(float size, std::string_view colour, std::string_view look) {
    // Doubled braces come out as single ones in the YAML. The look goes in last as whole lines, so
    // it may be empty or hold several settings parted by line breaks.
    return fmt::format("rate: 0\nbursts: [{{ time: 0, count: 1 }}]\nlooping: false\nduration: 5\nlifetime: 20\n"
                       "speed: 0\nsize: {}\nshape: {{ type: point }}\ncolour: \"{}\"\n{}",
                       size, colour, look);
}

// The spread of the channels relative to the strongest one: (70, 140, 60) gives (140 - 60) / 140 =
// 0.57, any grey gives 0. Black has no strongest channel to divide by and counts as grey.
float Saturation(Vec4 colour) {
    const float high = std::max({colour.r, colour.g, colour.b});
    const float low = std::min({colour.r, colour.g, colour.b});
    return high > 0.0f ? (high - low) / high : 0.0f;
}

class ParticleRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        graphics = SharedGraphicsPointer(Screen);
        // The fixture keeps plain pointers to the assets and the renderer, which are valid only
        // while the world holds those objects.
        assets = &world.Set(
            std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_TEST_ASSETS, SKARVOLE_SOURCE_ASSETS}));
        renderer = &RenderWorld::Install(world, graphics);
        lit = std::make_shared<Material>(graphics->Shaders().Find("Lit"));
    }

    // Parses the YAML text into an effect and hands it to Spawn. The name serves as object name,
    // asset name and, with .yaml added, as the file name given to the parser.
    template <class System = ParticleSystem>
    System* Emitter(const std::string& name, Vec3 position, const std::string& yaml, Object* parent = nullptr) {
        auto effect = ParticleEffect::Read(name, Yaml::Parse(yaml, name + ".yaml"));
        return Spawn<System>(name, position, Asset<ParticleEffect>(name, effect), parent);
    }

    template <class System = ParticleSystem>
    System* Spawn(const std::string& name, Vec3 position, Asset<ParticleEffect> effect, Object* parent = nullptr) {
        Object* object = world.CreateObject(name, parent);
        // The object stays inactive while it is put together, so the effect and the seed are
        // already set when the system is first activated at the end.
        object->SetActive(false);
        object->SetLocalPosition(position);
        // Under an interface parent the object needs a rectangle of its own; Burst and the
        // confetti test fetch it afterwards without checking for null.
        if (parent && parent->GetComponent<RectTransform>()) object->AddComponent<RectTransform>();
        auto* system = object->AddComponent<System>();
        system->Effect = std::move(effect);
        // A fixed seed gives the system the same random start in each run.
        system->Seed = 5;
        object->SetActive(true);
        return system;
    }

    Asset<ParticleEffect> Named(const std::string& name) {
        return Asset<ParticleEffect>(name, assets->Load<ParticleEffect>(name));
    }

    void Ground(Color32 colour) {
        Object* ground = world.CreateObject("Ground");
        auto* meshRenderer = ground->AddComponent<MeshRenderer>();
        meshRenderer->SetMesh(Primitives::Plane(200.0f, 20, colour));
        meshRenderer->SetSharedMaterial(lit);
    }

    // Returns the light so that a test can switch it off and on again between frames.
    Light* Sun(Vec3 degrees) {
        Object* sun = world.CreateObject("Sun");
        sun->SetLocalEulerAngles(degrees);
        auto* light = sun->AddComponent<Light>();
        light->Shadows = true;
        return light;
    }

    // Tests project points through the returned camera before the first frame is drawn, so its
    // position and angles are set here at once.
    Camera* View(const char* name, Vec3 position, Vec3 degrees) {
        Object* object = world.CreateObject(name);
        object->SetLocalPosition(position);
        object->SetLocalEulerAngles(degrees);
        return object->AddComponent<Camera>();
    }

    // Each call moves time on by a sixtieth of a second before reading the screen. A still puff
    // lives 20 seconds, so the few frames of a test cannot outlast it.
    Bitmap Frame() {
        world.Frame(Step);
        return graphics->Context().ReadScreen();
    }

    World world;
    std::shared_ptr<Graphics> graphics;
    Assets* assets = nullptr;
    RenderWorld* renderer = nullptr;
    std::shared_ptr<Material> lit;
};

// The puffs sit 1 m up, 3 m across, in front of green ground seen from a raised camera; the sun is high behind it.
TEST_F(ParticleRendererTest, SmokeGreysTheGroundSparksBrightenItAndNeitherCastsShadows) {
    Ground(Color32(70, 140, 60, 255));
    Light* sun = Sun({60.0f, 20.0f, 0.0f});
    Camera* camera = View("Camera", {0.0f, 6.0f, -8.0f}, {35.0f, 0.0f, 0.0f});
    const Vec2 middle = Vec2(camera->WorldToScreenPoint({0.0f, 1.0f, 0.0f}));
    // Taken before any emitter exists; the colours and draw counts of this frame are the baseline
    // for the rest of the test. The counts are read before the next frame replaces them.
    const Bitmap bare = Frame();
    const Vec4 ground = ColorAt(bare, middle);
    const RenderStats bareStats = graphics->Renderer().Stats();

    ParticleSystem* smoke = Emitter("Smoke", {0.0f, 1.0f, 0.0f}, StillPuff(3.0f, "#F0F0F0D0", "lit: true"));
    const Bitmap smoky = Frame();
    SavePicture(smoky, "particles-smoke-probe");
    const Vec4 sunlitSmoke = ColorAt(smoky, middle);
    EXPECT_GT(Luminance(sunlitSmoke), Luminance(ground) + 0.1f) << "white smoke lightens dark ground";
    EXPECT_LT(Saturation(sunlitSmoke), 0.5f * Saturation(ground)) << "and greys it";
    EXPECT_EQ(graphics->Renderer().Stats().DrawCalls, bareStats.DrawCalls + 1) << "one draw a system";
    EXPECT_EQ(graphics->Renderer().Stats().ShadowDrawCalls, bareStats.ShadowDrawCalls);

    // Lit, not glowing: without the sun only the ambient light (about 0.4) is left for it.
    sun->SetEnabled(false);
    const Vec4 shadedSmoke = ColorAt(Frame(), middle);
    EXPECT_LT(Luminance(shadedSmoke), 0.55f);
    EXPECT_LT(Luminance(shadedSmoke), 0.75f * Luminance(sunlitSmoke));
    // The sun has to be back on before the smoke is hidden, otherwise the next picture would be
    // darker than the baseline for a reason that has nothing to do with the smoke.
    sun->SetEnabled(true);
    smoke->GetObject().SetActive(false);
    EXPECT_NEAR(Luminance(ColorAt(Frame(), middle)), Luminance(ground), 2 * Byte) << "gone with its object";

    Emitter("Sparks", {0.0f, 1.0f, 0.0f}, StillPuff(3.0f, "#FF9040", "additive: true"));
    const Vec4 sparked = ColorAt(Frame(), middle);
    // The orange #FF9040 carries 1.0 red, 0.56 green and 0.25 blue, so red has to rise clearly.
    // Adding light cannot darken, so the other two need only not fall; blue gets one step of
    // slack.
    EXPECT_GT(sparked.r, ground.r + 0.5f) << "orange light is added";
    EXPECT_GE(sparked.g, ground.g);
    EXPECT_GE(sparked.b, ground.b - Byte);
}

TEST_F(ParticleRendererTest, SoftPuffsFadeOutWhereTheyComeDownToTheirEmitter) {
    Ground(Color32(70, 140, 60, 255));
    Sun({60.0f, 20.0f, 0.0f});
    Camera* camera = View("Camera", {0.0f, 6.0f, -8.0f}, {35.0f, 0.0f, 0.0f});
    // 0.6 m along the camera's up from the puff's middle: the quad faces the camera, so these are on it.
    const Vec3 up = camera->GetObject().Up() * 0.6f;
    // The quad reaches 1.5 m from its centre, so points 0.6 m away are well inside it. They lie at
    // heights 0.51 and 1.49, both clear of the ground at 0, so the ground itself does not cut the
    // puff off there.
    const Vec3 centre(0.0f, 1.0f, 0.0f);
    const Vec2 below = Vec2(camera->WorldToScreenPoint(centre - up));
    const Vec2 above = Vec2(camera->WorldToScreenPoint(centre + up));
    const Bitmap bare = Frame();

    // The control: a puff without the soft setting must show at the lower point. Only then does an
    // unchanged colour there later prove fading, and not a point that missed the quad.
    ParticleSystem* hard = Emitter("Hard", centre, StillPuff(3.0f, "#FFFFFF", "lit: true"));
    const Bitmap withHard = Frame();
    EXPECT_GT(Luminance(ColorAt(withHard, below)), Luminance(ColorAt(bare, below)) + 0.1f);
    // Both puffs have the same place and size, so the hard one must be gone before the soft one is
    // judged.
    hard->GetObject().SetActive(false);

    Emitter("Soft", centre, StillPuff(3.0f, "#FFFFFF", "lit: true\nsoft: true"));
    const Bitmap withSoft = Frame();
    SavePicture(withSoft, "particles-soft-probe");
    // Below the emitter's height (y = 1 - 0.6 cos 35 = 0.51) nothing is left; above it the puff shows.
    EXPECT_NEAR(Luminance(ColorAt(withSoft, below)), Luminance(ColorAt(bare, below)), 2 * Byte);
    EXPECT_GT(Luminance(ColorAt(withSoft, above)), Luminance(ColorAt(bare, above)) + 0.1f);
}

TEST_F(ParticleRendererTest, EveryCameraSeesQuadsTurnedToFaceIt) {
    Ground(Color32(70, 140, 60, 255));
    Sun({60.0f, 20.0f, 0.0f});
    // Bottom half looks level along +z, top half straight down: a quad facing one would be edge-on to the other.
    Camera* side = View("Side", {0.0f, 1.0f, -8.0f}, {0.0f, 0.0f, 0.0f});
    side->Viewport = {0.0f, 0.0f, 1.0f, 0.5f};
    // Both cameras are 8 m from the puff, the side one at z = -8 on its height and this one at y =
    // 9 above it, so it looks equally large in both halves.
    Camera* top = View("Top", {0.0f, 9.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    top->Viewport = {0.0f, 0.5f, 1.0f, 0.5f};
    const Vec3 centre(0.0f, 1.0f, 0.0f);
    const Bitmap bare = Frame();
    Emitter("Sparks", centre, StillPuff(1.5f, "#FF9040", "additive: true"));
    const Bitmap lit = Frame();
    SavePicture(lit, "particles-two-cameras");
    for (Camera* camera : {side, top}) {
        // The projected point already takes the camera's viewport into account, so it can be
        // looked up directly in the picture of the whole screen.
        const Vec2 seen = Vec2(camera->WorldToScreenPoint(centre));
        EXPECT_GT(ColorAt(lit, seen).r, ColorAt(bare, seen).r + 0.4f) << camera->GetObject().Name;
    }
}

TEST_F(ParticleRendererTest, TyreSmokeBillowsBehindABoxDrivingOverTheGround) {
    Ground(Color32(96, 120, 84, 255));
    Sun({50.0f, -30.0f, 0.0f});
    Object* box = world.CreateObject("Box");
    auto* boxRenderer = box->AddComponent<MeshRenderer>();
    boxRenderer->SetMesh(Primitives::Box(Vec3(1.8f, 1.2f, 3.6f), Color32(220, 70, 60, 255)));
    boxRenderer->SetSharedMaterial(lit);
    Camera* camera = View("Camera", {0.0f, 9.0f, -13.0f}, {38.0f, 0.0f, 0.0f});
    // As a child of the box the camera moves and turns with it, so the box keeps its place in the
    // picture while the smoke left in the world drifts away behind.
    camera->GetObject().SetParent(box, false);
    for (float side : {-0.8f, 0.8f}) {
        Object* wheel = world.CreateObject("Wheel", box);
        // The box is 1.2 high and 3.6 long, so this is on its underside near the rear. With the
        // box later raised by 0.6 the emitters are at ground level: 0.6 - 0.6 = 0.
        wheel->SetLocalPosition({side, -0.6f, -1.4f});
        wheel->SetLocalEulerAngles({-40.0f, 180.0f, 0.0f}); // the cone leans back and up, out of the tyre
        // Inactive until the effect is assigned, for the same reason as in Spawn.
        wheel->SetActive(false);
        wheel->AddComponent<ParticleSystem>()->Effect = Named("effects/TyreSmoke");
        wheel->SetActive(true);
    }
    box->SetLocalPosition({0.0f, 0.6f, 0.0f});
    // Two seconds sliding forward at 8 m/s with the tail out.
    box->SetLocalEulerAngles({0.0f, 20.0f, 0.0f});
    const Bitmap bare = Frame();
    for (int frame = 0; frame < 120; ++frame) {
        // The step is along the world's z, not along the turned box, which is what makes it slide.
        // Each frame covers 8 / 60 = 0.13 m, so 120 frames cover 16 m, more than the 10 m looked
        // at behind the box.
        box->SetLocalPosition(box->LocalPosition() + Vec3(0.0f, 0.0f, 8.0f * Step));
        world.Frame(Step);
    }
    const Bitmap picture = Frame();
    SavePicture(picture, "particles-tyre-smoke");
    // The palest spot of a patch of ground 4 to 10 m behind the box, against the same patch ahead of it.
    const Vec3 at = box->WorldPosition();
    // Searches a grid with 0.5 m spacing, 13 rows by 7 columns for a 6 m stretch, for the
    // brightest sample. Smoke is patchy, so a single pixel could fall into a gap; the best of an
    // area does not. Both calls cover areas of equal size, which keeps the comparison fair.
    auto palest = [&](float from, float to) {
        Vec4 found = ColorAt(picture, Vec2(camera->WorldToScreenPoint(at + Vec3(0.0f, 0.0f, from))));
        for (float z = from; z <= to; z += 0.5f) {
            for (float x = -1.5f; x <= 1.5f; x += 0.5f) {
                const Vec4 seen = ColorAt(picture, Vec2(camera->WorldToScreenPoint(at + Vec3(x, 0.0f, z))));
                if (Luminance(seen) > Luminance(found)) found = seen;
            }
        }
        return found;
    };
    const Vec4 behind = palest(-10.0f, -4.0f);
    const Vec4 ahead = palest(4.0f, 10.0f);
    EXPECT_GT(Luminance(behind), Luminance(ahead) + 0.08f) << "the trail is lighter than clean ground";
    EXPECT_LT(Saturation(behind), Saturation(ahead)) << "and greyer";
}

class ParticleInterfaceTest : public ParticleRendererTest {
protected:
    void SetUp() override {
        // The base goes first: the templates and the fonts below are built from the world and the
        // assets it sets up.
        ParticleRendererTest::SetUp();
        templates = &world.Set(std::make_shared<Templates>(world, *assets));
        world.Set(std::make_shared<TextSystem>(FontLibrary::FromAssets(*assets)));
        Input::Of(world).SetScreen(Vec2(Screen));
        root = world.CreateObject("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        button = templates->Spawn("widgets/AmberButton", root);
        button->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, -300.0f});
        button->Find("Label")->GetComponent<Text>()->Content = "CLAIM";
    }

    Object* Panel(const char* name, Object* parent, Vec2 position, Vec2 size, Vec4 colour) {
        Object* object = world.CreateObject(name, parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        object->AddComponent<engine::Image>()->Color = colour;
        return object;
    }

    // The parent must have a RectTransform, because only then does Spawn give the effect one to be
    // positioned by. Sizes in the YAML are canvas units here, not metres.
    UIParticleEffect* Burst(const char* name, Object* parent, Vec2 position, const std::string& yaml) {
        UIParticleEffect* effect = Emitter<UIParticleEffect>(name, Vec3(0.0f), yaml, parent);
        effect->GetObject().template GetComponent<RectTransform>()->SetAnchoredPosition(position);
        return effect;
    }

    Templates* templates = nullptr;
    Object* root = nullptr;
    Object* button = nullptr;
};

TEST_F(ParticleInterfaceTest, ABurstDrawsOverTheButtonInCanvasOrderAndInsideItsMask) {
    // A cyan square of 120 units over the button's left end, and a white panel drawn after it over the right end.
    const Vec2 buttonAt = button->GetComponent<RectTransform>()->AnchoredPosition;
    // An offset of 0.35 of the width from the centre is 70 percent of the way to the button's
    // edge, on either side.
    const float halfWidth = button->GetComponent<RectTransform>()->GetRect().Width * 0.35f;
    Burst("Gems", root, buttonAt - Vec2(halfWidth, 0.0f), StillPuff(120.0f, "#2FD4FF", ""));
    // Creation order matters: siblings draw in the order they were added, so this burst comes
    // after the button and before the cover made next.
    Burst("Under", root, buttonAt + Vec2(halfWidth, 0.0f), StillPuff(120.0f, "#2FD4FF", ""));
    Object* cover = Panel("Cover", root, buttonAt + Vec2(halfWidth, 0.0f), {60.0f, 60.0f}, Vec4(1.0f));
    // Inside a 100-unit window that hides its own graphic, a 300-unit burst shows only through the window.
    Object* window = Panel("Window", root, {0.0f, 300.0f}, {100.0f, 100.0f}, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    window->AddComponent<Mask>()->ShowMaskGraphic = false;
    Burst("Masked", window, {0.0f, 0.0f}, StillPuff(300.0f, "#3DDC84", ""));

    // Lets the new canvas and bursts run for one frame; the picture that is judged is the second
    // one.
    Frame();
    const Bitmap picture = Frame();
    SavePicture(picture, "particles-interface-probe");
    // Found by the name given to Burst above, so the two strings must match.
    const Vec4 overButton = ColorAt(picture, Vec2(UIParticleEffect::Find(world, "Gems")->GetObject().WorldPosition()));
    EXPECT_NEAR(overButton.b, 0xFF * Byte, 2 * Byte) << "the cyan burst covers the amber button";
    // The burst's red is 0x2F, or 0.18, while amber is strong in red, so a low value means the
    // button is hidden.
    EXPECT_LT(overButton.r, 0.3f);
    const Rect covered = cover->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_EQ(ColorAt(picture, covered.Center()), Vec4(1.0f)) << "a later sibling draws over the burst";
    // The cover is 60 units wide, so this point is 30 + 18 = 48 units from its centre. The burst
    // reaches 60, so the point is on the burst but off the cover.
    const Vec4 besideCover = ColorAt(picture, {covered.X - covered.Width * 0.3f, covered.Center().y});
    EXPECT_NEAR(besideCover.b, 0xFF * Byte, 2 * Byte) << "the burst drawn before it shows around it";
    const Rect masked = window->GetComponent<RectTransform>()->ScreenRect();
    const Vec4 through = ColorAt(picture, masked.Center());
    // #3DDC84 has 0.86 green against 0.24 red, a gap of 0.62.
    EXPECT_GT(through.g, through.r + 0.5f) << "green through the window";
    // Half a window width past the edge is 100 units from the centre. The burst reaches 150, so
    // without the mask this pixel would be green.
    const Vec4 beside = ColorAt(picture, {masked.XMax() + masked.Width * 0.5f, masked.Center().y});
    EXPECT_LT(beside.g, 0.1f) << "nothing of it outside the window";
}

TEST_F(ParticleInterfaceTest, ConfettiRainsOverAnAmberButton) {
    const Rect face = button->GetComponent<RectTransform>()->ScreenRect();
    UIParticleEffect* confetti = Spawn<UIParticleEffect>("Confetti", Vec3(0.0f), Named("effects/ui/Confetti"), root);
    confetti->GetObject().GetComponent<RectTransform>()->SetAnchoredPosition(
        button->GetComponent<RectTransform>()->AnchoredPosition);
    confetti->GetObject().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f}); // the cone's axis points up the screen
    // Spawn has already activated the effect, before it was moved and turned. Restarting makes the
    // pieces start from the final place and direction.
    confetti->Restart();
    for (int frame = 0; frame < 30; ++frame)
        world.Frame(Step);
    const Bitmap picture = Frame();
    SavePicture(picture, "particles-confetti");
    // Pieces of at least three palette colours above the button.
    int amber = 0;
    int green = 0;
    int cyan = 0;
    // Looks at every second pixel of every second row from the button's top edge to the top of the
    // screen, so the amber of the button itself is not counted.
    for (int y = int(face.YMax()); y < Screen.y; y += 2) {
        for (int x = 0; x < Screen.x; x += 2) {
            const Vec4 colour = ColorAt(picture, Vec2(float(x), float(y)));
            // Each condition adds 1 or 0. The ranges exclude one another, since amber needs red
            // above 0.9 and the others need it low, while green needs blue below 0.6 and cyan
            // above 0.9; no pixel counts twice.
            amber += colour.r > 0.9f && colour.g > 0.6f && colour.b < 0.3f;
            green += colour.g > 0.75f && colour.r < 0.4f && colour.b < 0.6f;
            cyan += colour.b > 0.9f && colour.g > 0.7f && colour.r < 0.35f;
        }
    }
    EXPECT_GT(amber, 5);
    EXPECT_GT(green, 5);
    EXPECT_GT(cyan, 5);
}

} // namespace
} // namespace engine
