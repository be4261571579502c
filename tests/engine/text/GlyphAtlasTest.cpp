/*
 * Checks how glyph images are drawn once, packed into pages and marked for upload. A character is
 * first shaped with the shared test fonts, and the resulting variant, glyph number and pixel size
 * are what the atlas is asked for. It answers with a page and a rectangle, through which the tests
 * read pixels, compare positions and follow the changed area. `Clear` ends the life of these
 * entries and raises the generation.
 */
#include "engine/text/TextTestSupport.h"

#include "engine/text/GlyphAtlas.h"
#include "engine/text/Shaper.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Shapes the character in Sans, with fallbacks, so an emoji arrives with the variant of the colour
// font. `at(0)` throws if shaping gives no glyph.
ShapedGlyph GlyphOf(std::string_view character) {
    const FontLibrary& fonts = texttest::Fonts();
    const std::vector<TextRun> runs{TextRun{0, static_cast<uint32_t>(character.size())}};
    const auto faces = Shaper::ChooseFaces(fonts, character, runs, fonts.Get("Sans"), {});
    return Shaper::Shape(character, faces, TextDirection::LeftToRight, false).at(0);
}

const AtlasGlyph& Get(GlyphAtlas& atlas, std::string_view character, int pixels) {
    const ShapedGlyph glyph = GlyphOf(character);
    return atlas.Get(*glyph.Variant, glyph.Glyph, pixels);
}

// Pages hold rows of four-byte pixels. On a page of size 96, with a glyph at X 10 and Y 2, its
// pixel (1, 3) is pixel 5 * 96 + 11 = 491 and starts at byte 1964. The glyph must lie on a page,
// so `Page` may not be -1.
glm::u8vec4 PixelOf(const GlyphAtlas& atlas, const AtlasGlyph& glyph, int x, int y) {
    const AtlasPage& page = atlas.Page(glyph.Page);
    const uint8_t* pixel = &page.Rgba[(static_cast<size_t>(glyph.Y + y) * page.Size + glyph.X + x) * 4];
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TEST(GlyphAtlas, StoresCoverageAsWhiteAndEmojiInColour) {
    GlyphAtlas atlas;
    const AtlasGlyph& letter = Get(atlas, "A", 40);
    // Reading pixels below needs a real page; -1 would be used as an index.
    ASSERT_GE(letter.Page, 0);
    EXPECT_FALSE(letter.IsColour);
    int opaque = 0;
    for (int y = 0; y < letter.Height; ++y) {
        for (int x = 0; x < letter.Width; ++x) {
            const glm::u8vec4 pixel = PixelOf(atlas, letter, x, y);
            // Holds for fully transparent pixels too, not just for those inside the letter.
            EXPECT_EQ(glm::ivec3(pixel), glm::ivec3(255)) << "coverage lives in alpha only";
            opaque += pixel.a == 255;
        }
    }
    EXPECT_GT(opaque, 0);

    const AtlasGlyph& face = Get(atlas, "😀", 40);
    EXPECT_TRUE(face.IsColour);
    // 40 * 128 / 109 is about 46.97, so heights of 46 and 47 pixels pass.
    EXPECT_NEAR(face.Height, 40 * 128 / 109.0f, 1) << "the 109-pixel strike scaled to 40 pixels per em";
    bool coloured = false;
    for (int y = 0; y < face.Height; ++y) {
        for (int x = 0; x < face.Width; ++x) {
            const glm::u8vec4 pixel = PixelOf(atlas, face, x, y);
            if (pixel.a == 255 && pixel.r > pixel.b + 100) coloured = true; // the yellow face
        }
    }
    EXPECT_TRUE(coloured);
}

TEST(GlyphAtlas, RasterisesEachGlyphOnceAndEmptyOnesNotAtAll) {
    GlyphAtlas atlas;
    const AtlasGlyph& first = Get(atlas, "g", 30);
    const AtlasGlyph& again = Get(atlas, "g", 30);
    // Compares addresses, not contents: the second request must return the stored entry itself.
    EXPECT_EQ(&first, &again);
    EXPECT_NE(&Get(atlas, "g", 31), &first) << "another size is another glyph";
    // A space has nothing to draw and takes no room, which page -1 stands for.
    EXPECT_EQ(Get(atlas, " ", 30).Page, -1);
    // "g" at 30, "g" at 31 and the space; empty glyphs are remembered as well.
    EXPECT_EQ(atlas.GlyphCount(), 3u);
}

TEST(GlyphAtlas, FillsPagesWithoutOverlapAndAddsMore) {
    // Pages of 96 pixels a side are too small for twelve letters at 36 pixels, which forces a
    // second one.
    GlyphAtlas atlas(96);
    // Holds copies, so the positions stay usable however the atlas stores its entries.
    std::vector<AtlasGlyph> placed;
    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H", "J", "K", "M", "W"}) {
        placed.push_back(Get(atlas, letter, 36));
    }
    EXPECT_GT(atlas.PageCount(), 1);
    for (size_t a = 0; a < placed.size(); ++a) {
        for (size_t b = a + 1; b < placed.size(); ++b) {
            if (placed[a].Page != placed[b].Page) continue;
            // The strict comparison asks for a gap of at least one pixel. If a glyph starts at 0
            // and is 10 wide, a neighbour at 10 fails and one at 11 passes. Without a gap,
            // filtered sampling could pick up the neighbour's edge.
            const bool apart =
                placed[a].X + placed[a].Width < placed[b].X || placed[b].X + placed[b].Width < placed[a].X ||
                placed[a].Y + placed[a].Height < placed[b].Y || placed[b].Y + placed[b].Height < placed[a].Y;
            EXPECT_TRUE(apart) << "glyphs " << a << " and " << b << " overlap or touch";
        }
    }
}

TEST(GlyphAtlas, ReportsWhatChangedSinceTheLastUpload) {
    GlyphAtlas atlas;
    Get(atlas, "A", 20);
    ASSERT_EQ(atlas.PageCount(), 1);
    EXPECT_TRUE(atlas.Page(0).Dirty);
    // Stands for a finished upload, so that later changes are measured from here.
    atlas.MarkClean(0);
    EXPECT_FALSE(atlas.Page(0).Dirty);
    Get(atlas, "A", 20);
    EXPECT_FALSE(atlas.Page(0).Dirty) << "a glyph already there changes nothing";
    const AtlasGlyph& added = Get(atlas, "Q", 20);
    const AtlasPage& page = atlas.Page(0);
    EXPECT_TRUE(page.Dirty);
    // The area covers the new glyph alone, since "A" was marked clean; its upper corner is
    // exclusive.
    EXPECT_EQ(page.DirtyMin, glm::ivec2(added.X, added.Y));
    EXPECT_EQ(page.DirtyMax, glm::ivec2(added.X + added.Width, added.Y + added.Height));

    // A page keeps the rows down to its last shelf, and grows as shelves open: a few glyphs take a sliver of it.
    const int rows = page.Rows();
    EXPECT_GE(rows, added.Y + added.Height);
    EXPECT_LT(rows, page.Size / 4);
    // Memory is held for the rows in use, not for the full square.
    EXPECT_EQ(page.Rgba.size(), size_t(page.Size) * size_t(rows) * 4);
    Get(atlas, "W", 90);
    EXPECT_GT(atlas.Page(0).Rows(), rows) << "a taller glyph opens a shelf below";

    const uint64_t generation = atlas.Generation();
    atlas.Clear();
    EXPECT_EQ(atlas.PageCount(), 0);
    EXPECT_EQ(atlas.GlyphCount(), 0u);
    // The count goes up instead of starting over, so whoever kept old positions can tell that they
    // no longer hold.
    EXPECT_GT(atlas.Generation(), generation);
}

} // namespace
} // namespace engine
