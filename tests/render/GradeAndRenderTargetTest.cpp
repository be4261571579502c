/*
 * Checks how a colour strip becomes a 3D lookup table that reaches a scene's image, how cameras
 * get pictures sized from the screen or from an element, and how often the pipeline's own pass
 * runs. Components are mostly assembled on a switched-off object, given their fields and then
 * switched on, because their start-up work reads those fields. Results land in static members that
 * outlive a test's world, so they have to be emptied between tests. Each test installs a
 * RenderWorld before it touches any of this.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/canvas/Image.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/ScratchFolder.h"
#include "host/Host.h"
#include "render/RenderPipeline.h"
#include "render/grade/ColorCorrection.h"
#include "render/targets/AdditionalCameraPass.h"
#include "render/targets/DisablePostEffectsOnLowEnd.h"
#include "render/targets/MainRenderTexture.h"
#include "render/targets/SandwichObject.h"

#include <gtest/gtest.h>

#include <array>

using namespace engine;

namespace {

/// A strip of `levels` slices whose every texel holds the levels it stands for, written by hand from the layout:
/// slice z is blue, red grows to the right, green downward from the top row.
Bitmap IdentityStrip(int levels, int height) {
    // The blue slices lie side by side, so 32 levels make a strip 1024 wide. The height is a
    // separate argument so that a test can also build a strip of the wrong shape.
    Bitmap strip(levels * levels, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < levels * levels; ++column) {
            // With 32 levels, column 965 gives blue 965 / 32 = 30 and red 965 % 32 = 5. In a strip
            // 32 rows high, row 14 gives green 31 - 14 = 17.
            const int blue = column / levels;
            const int red = column % levels;
            const int green = height - 1 - row; // rows are counted from the bottom, green from the top
            // Steps of 8 keep 32 levels within a byte (31 * 8 = 248) and give each level its own
            // exact value to compare.
            strip.SetPixel(column, row, Color32(uint8_t(red * 8), uint8_t(green * 8), uint8_t(blue * 8), 255));
        }
    return strip;
}

// Holds the world and scratch folder of one test. It installs no RenderWorld itself, so that a
// test can pick its own screen size.
class GradeAndTarget : public testing::Test {
protected:
    World world;
    testsupport::ScratchFolder scratch;

    GradeAndTarget() {
        Time::Reset();
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    }
    ~GradeAndTarget() override {
        // Both statics own what they point to. LowEndPhonesKeepThePictureUngraded expects no table
        // at all and would fail if an earlier test's conversion were still held here.
        ColorCorrection::converted3DLut.reset();
        MainRenderTexture::Texture.reset();
    }

    // Every call runs Host::Install again, so a test calls this once, before it switches the grade
    // on.
    host::Host& Phone() { return host::Host::Install(world, DataFolder::Open(scratch.Path()), {"en_US", "tester"}); }

    /// A scene's grade: a target image authored off under a colour correction with the shipped strip.
    RawImage* Grade() {
        Object* grade = world.CreateObject("Grade");
        // The object stays off until its table name and target are set. It is returned still off,
        // and the caller switches it on.
        grade->SetActive(false);
        auto* image = grade->AddComponent<RawImage>();
        image->Material = "materials/world/ColorGrade";
        // Starting disabled makes the later check meaningful: an enabled image can only have been
        // switched on during start-up.
        image->SetEnabled(false);
        auto* correction = grade->AddComponent<ColorCorrection>();
        correction->LookupTable = "art/grade/RaceGrade";
        correction->TargetImage = Ref<Graphic>(image);
        grade->AddComponent<DisablePostEffectsOnLowEnd>();
        return image;
    }
};

TEST_F(GradeAndTarget, AStripBecomesAVolumeThatFindsEveryColourWhereTheStripPaintsIt) {
    RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    const Bitmap strip = IdentityStrip(32, 32);
    const std::vector<Color32> texels = ColorCorrection::VolumeTexels(strip);
    for (const auto [red, green, blue] : {std::array{0, 0, 0}, std::array{5, 17, 30}, std::array{31, 0, 9}}) {
        // Red varies fastest, then green, then blue: (5, 17, 30) is at 5 + 32 * 17 + 1024 * 30 =
        // 31269. The strip paints that colour at column 965, row 14.
        const Color32 found = texels[size_t(red + 32 * green + 1024 * blue)];
        EXPECT_EQ(found, Color32(uint8_t(red * 8), uint8_t(green * 8), uint8_t(blue * 8), 255))
            << red << " " << green << " " << blue;
    }
    ColorCorrection::Convert(&strip, "identity");
    // Keeping this pointer lets the last check compare identity, so a rebuilt table of equal size
    // would still fail.
    const std::shared_ptr<Texture> table = ColorCorrection::converted3DLut;
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Dimension(), TextureDimension::Texture3D);
    EXPECT_EQ(table->Width(), 32);
    EXPECT_EQ(table->Depth(), 32);

    const Bitmap wrong = IdentityStrip(32, 31);
    EXPECT_FALSE(ColorCorrection::ValidDimensions(&wrong)) << "1024 wide needs 32 rows";
    ColorCorrection::Convert(&wrong, "short");
    EXPECT_EQ(ColorCorrection::converted3DLut, table) << "a strip of the wrong shape keeps the last table";
}

TEST_F(GradeAndTarget, TheShippedGradeReachesItsImageWithTexelCentresOfAThirtyTwoLevelTable) {
    RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    Phone();
    RawImage* image = Grade();
    image->GetObject().SetActive(true);
    ASSERT_TRUE(image->Enabled());
    ASSERT_TRUE(image->MaterialObject());
    const Material& material = *image->MaterialObject();
    // A channel c is looked up at c * 31/32 + 1/64. That puts 0 at 1/64, the centre of the first
    // of 32 texels, and 1 at 63/64, the centre of the last, so the ends do not blend past the
    // table's edge.
    EXPECT_FLOAT_EQ(material.GetFloat("_Scale"), 31.0f / 32.0f);
    EXPECT_FLOAT_EQ(material.GetFloat("_Offset"), 1.0f / 64.0f);
}

TEST_F(GradeAndTarget, LowEndPhonesKeepThePictureUngraded) {
    RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    // The flag has to be set before the grade is switched on, since start-up decides whether to
    // convert.
    Phone().Device.SetLowEnd(true);
    RawImage* image = Grade();
    image->GetObject().SetActive(true);
    EXPECT_FALSE(image->Enabled());
    EXPECT_FALSE(ColorCorrection::converted3DLut) << "no conversion happens";
}

TEST_F(GradeAndTarget, TheWorldsPictureHasAFixedWidthAndTheScreensShape) {
    RenderWorld::Install(world, graphicstest::SharedGraphicsPointer({2400, 1080}));
    Object* cameraObject = world.CreateObject("Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    Object* view = world.CreateObject("WorldView");
    view->SetActive(false);
    auto* target = view->AddComponent<MainRenderTexture>();
    // The camera list is filled while the view is off, because the picture is handed to these
    // cameras on activation.
    target->cameras = {Ref<Camera>(camera)};
    view->SetActive(true);
    ASSERT_TRUE(MainRenderTexture::Texture);
    EXPECT_EQ(MainRenderTexture::Texture->Size(), Vec2i(1024, 460)) << "1024 x 1080 / 2400 = 460.8, truncated";
    EXPECT_EQ(camera->TargetTexture, MainRenderTexture::Texture);

    // A weak pointer watches the picture without keeping it alive.
    const std::weak_ptr<RenderTarget> first = MainRenderTexture::Texture;
    // The camera shares ownership of the picture. Without this reset it would outlive the change
    // of scene and the expiry check below would fail.
    camera->TargetTexture.reset();
    Object* next = world.CreateObject("Next scene's view");
    next->SetActive(false);
    next->AddComponent<MainRenderTexture>()->width = 512;
    next->SetActive(true);
    EXPECT_TRUE(first.expired()) << "the last scene's picture is released";
    // 512 x 1080 / 2400 = 230.4, truncated to 230.
    EXPECT_EQ(MainRenderTexture::Texture->Size(), Vec2i(512, 230));
}

TEST_F(GradeAndTarget, SandwichesShareOnePictureThatIsMadeAgainOnlyWhenItsSizeChanges) {
    RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    struct Case {
        Vec2 Size;
        Vec2i Made; ///< (0, 0): no picture.
        bool Reused;
    };
    const Case cases[] = {
        {{300.4f, 200.6f}, {300, 201}, false}, {{299.6f, 201.2f}, {300, 201}, true}, // the same whole pixels
        {{10.5f, 11.5f}, {10, 12}, false},                                           // halves go to the even neighbour
        {{0.0f, 50.0f}, {0, 0}, false}, // a flat element leaves its camera without a picture
        {{40.0f, 40.0f}, {40, 40}, false},
    };
    std::shared_ptr<RenderTarget> last;
    for (const Case& entry : cases) {
        // Being weak, this does not hold the old picture. If a new one replaced it, lock() gives
        // null and the comparison below reads as not reused, which also covers the first case,
        // where there was none.
        const std::weak_ptr<RenderTarget> before = last;
        last = SandwichObject::PrepareTexture(entry.Size);
        if (entry.Made == Vec2i(0)) {
            EXPECT_FALSE(last);
            EXPECT_FALSE(SandwichObject::rt) << "the old picture is let go";
            continue;
        }
        ASSERT_TRUE(last);
        EXPECT_EQ(last->Size(), entry.Made);
        EXPECT_EQ(last == before.lock(), entry.Reused) << entry.Size.x << " x " << entry.Size.y;
    }
    // The fixture's destructor does not clear this static, so the test does.
    SandwichObject::rt.reset();
}

TEST_F(GradeAndTarget, ThePipelinesOwnPassRunsOnceForEveryCameraHoweverOftenThePipelineIsApplied) {
    RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    for (const char* name : {"World", "Preview"})
        world.CreateObject(name)->AddComponent<Camera>();
    RenderPipeline pipeline;
    pipeline.Apply();
    pipeline.Apply();
    const ACPassImpl* pass = AdditionalCameraPass::Instance().pass.get();
    ASSERT_NE(pass, nullptr);
    // The pass belongs to a shared instance and may have run before, so only the difference
    // counts. Two cameras give 2; a pass registered twice would give 4.
    const int before = pass->Executions;
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(pass->Executions - before, 2);
}

} // namespace
