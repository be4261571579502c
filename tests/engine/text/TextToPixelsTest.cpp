/*
 * Checks the finished pictures that TextToPixels makes from a line, a two-part title and a wrapped
 * box. The tests find text by looking for pixels of its exact colour, so they depend on fully
 * covered pixels carrying that colour unchanged.
 */
#include "engine/text/TextTestSupport.h"

#include "engine/text/TextSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

/// Rows that hold any pixel of that colour at full coverage, as [first, last].
glm::ivec2 InkRows(const TextPixels& pixels, Color32 colour) {
    // Starts as an inverted range that the first match replaces. Without a match the last row
    // stays -1.
    glm::ivec2 rows{pixels.Height, -1};
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) {
            if (pixels.At(x, y) == colour) rows = {std::min(rows.x, y), std::max(rows.y, y)};
        }
    }
    return rows;
}

// Members are built in the order they are declared, so text must stay above the renderer that
// receives it.
class TextToPixelsTest : public testing::Test {
protected:
    TextSystem text{texttest::Fonts()};
    TextToPixels renderer{text};
};

TEST_F(TextToPixelsTest, LineIsCutToTheTextInItsColour) {
    const Color32 amber{0xFF, 0xB8, 0x1F, 255};
    const TextPixels line = renderer.Line("Race 42", "Sans", amber, 40);
    TextSettings settings;
    settings.Size = 40;
    const float width = text.PreferredWidth("Race 42", settings);
    EXPECT_NEAR(line.Width, width, 4);
    EXPECT_NEAR(line.Height, 40 * (1.069f + 0.293f), 2);
    EXPECT_EQ(line.UsedWidth, line.Width);
    EXPECT_EQ(line.UsedHeight, line.Height);
    const glm::ivec2 ink = InkRows(line, amber);
    EXPECT_GE(ink.x, 0) << "fully covered pixels carry exactly the colour";
    // Index 3 is the first pixel's alpha, with its red, green and blue just before it. Edge pixels
    // must keep the pure colour and show partial coverage in alpha alone.
    for (size_t pixel = 3; pixel < line.Rgba.size(); pixel += 4) {
        if (line.Rgba[pixel] == 0) continue;
        EXPECT_EQ(line.Rgba[pixel - 3], amber.R);
        EXPECT_EQ(line.Rgba[pixel - 2], amber.G);
        EXPECT_EQ(line.Rgba[pixel - 1], amber.B);
    }
}

TEST_F(TextToPixelsTest, SecondPartTakesItsOwnColourAndSize) {
    const Color32 white{255, 255, 255, 255};
    const Color32 cyan{0x2F, 0xD4, 0xFF, 255};
    const TextPixels pixels = renderer.TwoPart("HHHH hhhh", "Sans", white, cyan, 0.5f, 5, 60);
    const glm::ivec2 title = InkRows(pixels, white);
    const glm::ivec2 second = InkRows(pixels, cyan);
    ASSERT_GE(title.y, 0);
    ASSERT_GE(second.y, 0);
    // Capital H and lower-case h are about as tall; at half the size the second is about half as tall.
    const float ratio = float(second.y - second.x + 1) / float(title.y - title.x + 1);
    EXPECT_NEAR(ratio, 0.5f, 0.1f);
    EXPECT_NEAR(title.y, second.y, 1) << "both stand on one baseline";
}

TEST_F(TextToPixelsTest, BoxWrapsTheTextInsideIt) {
    const Color32 ink{0xF4, 0xF6, 0xFF, 255};
    const TextPixels box =
        renderer.Box("A long message that cannot fit on one line of this box", "Sans", 24, 200, 150, ink);
    EXPECT_EQ(box.Width, 200);
    EXPECT_EQ(box.Height, 150);
    EXPECT_LE(box.UsedWidth, 200);
    // One line at size 24 is about 33 pixels tall, so more than 48 needs at least two.
    EXPECT_GT(box.UsedHeight, 2 * 24) << "wrapped onto several lines";
    EXPECT_LE(box.UsedHeight, 150);
    const glm::ivec2 rows = InkRows(box, ink);
    // Picture rows count downwards from the top, unlike layout positions.
    EXPECT_LT(rows.x, 24) << "from the top";
    EXPECT_GT(rows.y, 2 * 24);
}

} // namespace
} // namespace engine
