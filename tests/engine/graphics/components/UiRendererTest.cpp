/*
 * Checks how large a texture UiRenderer keeps for an SVG picture, by drawing one quad of it and
 * reading the width of the texture in the resulting draw. A batch goes in as the mesh, picture
 * name and optional camera, and only the first draw that comes out is looked at. The renderer
 * remembers the picture between draws, so the order of the sizes in the first test is part of what
 * it checks.
 */
#include "engine/graphics/components/UiRenderer.h"

#include "engine/assets/Assets.h"
#include "engine/canvas/UiBatch.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/Texture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

/// A picture the game's interface draws, 375 by 667 as its file declares.
constexpr const char* Picture = "art/ui/backdrop";

/// One quad of the whole picture, `width` screen pixels wide, straight on the screen or through a camera.
UiBatch Quad(float width, bool throughCamera = false) {
    UiBatch batch;
    batch.Texture = Picture;
    // Keeps the picture's own proportions, so width alone decides the scale: 150 wide gives 266.8
    // high.
    const float height = width * 667.0f / 375.0f;
    auto vertex = [](float x, float y, float u, float v) {
        UiVertex corner;
        corner.Position = {x, y, 0.0f};
        corner.Uv0 = {u, v};
        return corner;
    };
    batch.Mesh.AddQuad(vertex(10, 10, 0, 0), vertex(10, 10 + height, 0, 1), vertex(10 + width, 10 + height, 1, 1),
                       vertex(10 + width, 10, 1, 0));
    // Overlay is cleared together with setting the camera, so the batch no longer counts as drawn
    // straight on the screen.
    if (throughCamera) {
        batch.Overlay = false;
        batch.Camera = CameraView{};
    }
    return batch;
}

// Gives 0 both when nothing was drawn and when the draw has no texture, so a failed draw shows up
// as a wrong width instead of a crash.
int DrawnWidth(UiRenderer& renderer, const UiBatch& batch) {
    std::vector<OverlayDraw> draws;
    renderer.AddDraws({batch}, nullptr, draws);
    return draws.empty() || !draws[0].MainTexture ? 0 : draws[0].MainTexture->Width();
}

TEST(UiRendererTest, AnSvgPictureIsHeldAtTheSizeItIsShownAtAndGrowsButNeverShrinksWithIt) {
    Graphics& graphics = graphicstest::SharedGraphics();
    Assets assets({SKARVOLE_SOURCE_ASSETS});
    // The widths expected below are fractions of 375, so the test stops here if the picture
    // declares another size.
    ASSERT_EQ(Bitmap::SvgSize(*assets.Locate(Picture, {".svg"})), Vec2(375.0f, 667.0f));
    UiRenderer renderer(graphics, &assets);
    struct Step {
        float Shown; ///< Screen pixels across.
        int Held;    ///< Texels across the texture then.
        const char* What;
    };
    // The steps share one renderer and must run in this order. 150 of 375 is 0.4, which goes up to
    // 4/8, or 187.5, held as 188; 300 is 0.8, which goes up to 7/8, or 328. The 120 step proves
    // something only because 150 came before it.
    const Step steps[] = {
        {40, 94, "a quarter of the declared size at least"},
        {150, 188, "the next eighth up from what is shown"},
        {120, 188, "shown smaller again: the larger picture stays"},
        {300, 328, "grown: drawn again, larger"},
        {800, 375, "never larger than declared"},
    };
    for (const Step& step : steps)
        EXPECT_EQ(DrawnWidth(renderer, Quad(step.Shown)), step.Held) << step.What;
}

TEST(UiRendererTest, APictureOnACanvasSeenThroughACameraKeepsItsWholeSize) {
    Graphics& graphics = graphicstest::SharedGraphics();
    Assets assets({SKARVOLE_SOURCE_ASSETS});
    UiRenderer renderer(graphics, &assets);
    // The same 40 pixels straight on the screen would hold 94 texels; with a camera the quad's
    // units don't tell its size on screen.
    EXPECT_EQ(DrawnWidth(renderer, Quad(40, true)), 375);
}

} // namespace
} // namespace engine
