/*
 * Checks how text becomes glyphs: which font each stretch gets, which glyphs come out and in what
 * order. `ShapeWith` runs the two steps, choosing faces and shaping, either with the direction
 * found from the text or with the text taken as already in display order. The tests then compare
 * glyph numbers, clusters and font names, mostly for Arabic, where letter forms and order both
 * matter, and for emoji.
 */
#include "engine/text/TextTestSupport.h"

#include "engine/text/Shaper.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// With `visualOrder` the direction is fixed to left to right, since the characters already stand
// as they are to be shown. Otherwise it comes from the text, so Arabic runs right to left.
std::vector<ShapedGlyph> ShapeWith(std::string_view text, bool visualOrder) {
    const FontLibrary& fonts = texttest::Fonts();
    const std::vector<TextRun> runs{TextRun{0, static_cast<uint32_t>(text.size())}};
    const auto faces = Shaper::ChooseFaces(fonts, text, runs, fonts.Get("Sans"), {});
    const TextDirection direction = visualOrder ? TextDirection::LeftToRight : Shaper::ParagraphDirection(text);
    return Shaper::Shape(text, faces, direction, visualOrder);
}

std::vector<uint32_t> GlyphIds(const std::vector<ShapedGlyph>& glyphs) {
    std::vector<uint32_t> ids;
    for (const ShapedGlyph& glyph : glyphs)
        ids.push_back(glyph.Glyph);
    return ids;
}

// "Welcome" as the game's Arabic preparation hands it over: presentation forms (initial, medial, final),
// words and letters in display order.
constexpr std::string_view Welcome = "مرحبا بك";
// The words are swapped as well as the letters: the string begins with the last letter of the
// second word, because that one is shown leftmost.
constexpr std::string_view WelcomePrepared = "\uFEDA\uFE91 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3";

TEST(Shaper, ArabicJoinsIntoTheSameGlyphsAsPreparedPresentationForms) {
    const auto shaped = ShapeWith(Welcome, false);
    const auto prepared = ShapeWith(WelcomePrepared, true);
    // Five letters, a space and two letters: one glyph for each character.
    ASSERT_EQ(shaped.size(), 8u);
    // Compares order as well as numbers, so both the joining and the reordering have to agree with
    // the prepared text.
    EXPECT_EQ(GlyphIds(shaped), GlyphIds(prepared));
    for (const ShapedGlyph& glyph : shaped) {
        // Glyph 0 is what a font shows for a character it does not have.
        EXPECT_NE(glyph.Glyph, 0u);
        // Includes the space, which stays in the Arabic font between the two words.
        EXPECT_EQ(glyph.Variant->Owner->Name(), "Arabic");
    }
}

TEST(Shaper, ArabicLettersTakeTheirFormFromTheirNeighbours) {
    // Beh alone, then beh-beh: initial and final forms, three different glyphs.
    const auto alone = ShapeWith("ب", false);
    const auto pair = ShapeWith("بب", false);
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_EQ(pair.size(), 2u);
    // The same letter is used in all three places, so just its neighbours can cause the
    // difference.
    const uint32_t isolated = alone[0].Glyph;
    const uint32_t initial = pair[1].Glyph; // display order: the first letter is on the right
    const uint32_t final = pair[0].Glyph;
    EXPECT_NE(isolated, initial);
    EXPECT_NE(isolated, final);
    EXPECT_NE(initial, final);
}

TEST(Shaper, TextInDisplayOrderIsNotReorderedAgain) {
    const auto asGiven = ShapeWith(WelcomePrepared, true);
    const auto reordered = ShapeWith(WelcomePrepared, false);
    ASSERT_EQ(asGiven.size(), reordered.size());
    for (size_t index = 1; index < asGiven.size(); ++index) {
        // Clusters are positions in the input. Rising values mean the glyphs follow the text as
        // given, and falling ones mean it was turned around.
        EXPECT_GT(asGiven[index].Cluster, asGiven[index - 1].Cluster) << "left to right as it came";
        EXPECT_LT(reordered[index].Cluster, reordered[index - 1].Cluster) << "right to left once more";
    }
}

TEST(Shaper, EmojiSequencesBecomeOneColourGlyph) {
    for (const std::string_view sequence : {"🇫🇷", "🇯🇵", "👍🏽", "👨‍👩‍👧", "1️⃣", "🏎️"}) {
        SCOPED_TRACE(sequence);
        const auto glyphs = ShapeWith(sequence, false);
        // The sequences have from two to five code points. More than one glyph would mean that the
        // font's combined picture was not used.
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_NE(glyphs[0].Glyph, 0u);
        EXPECT_TRUE(glyphs[0].Variant->Face->IsColour());
        // The single glyph stands for the whole sequence and points to its first byte.
        EXPECT_EQ(glyphs[0].Cluster, 0u);
    }
}

TEST(Shaper, SpacesStayWithTheScriptAroundThem) {
    const FontLibrary& fonts = texttest::Fonts();
    const std::string text = "港口 快速 😀 ok";
    const std::vector<TextRun> runs{TextRun{0, static_cast<uint32_t>(text.size())}};
    // Neighbouring characters that get the same font form one range, so the list of names shows
    // where the font changes.
    const auto faces = Shaper::ChooseFaces(fonts, text, runs, fonts.Get("Sans"), {});
    std::vector<std::string> names;
    for (const FaceRange& range : faces)
        names.push_back(range.Variant->Owner->Name());
    // The space after the emoji goes back to the sans: the colour font's space is as wide as a picture.
    EXPECT_EQ(names, (std::vector<std::string>{"CJK", "Emoji", "Sans"}));
    // The first range takes in both the space between the words and the one before the emoji.
    // Positions are in bytes: four characters of 3 bytes and two spaces make 14.
    EXPECT_EQ(faces[0].End, std::string_view("港口 快速 ").size());
}

} // namespace
} // namespace engine
