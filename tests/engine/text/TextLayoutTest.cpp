/*
 * Lays out short texts and checks where the lines and glyph quads end up. A test fills a
 * TextSettings, hands it with a text and a box to the fixture's TextSystem, and compares the
 * returned TextLayout or preferred size with values worked out from font metrics or from widths
 * measured by the same system. Vertical positions grow upwards from the bottom of the box, so a
 * higher line has the larger Baseline. Character indexes count the text left after markup is
 * removed, and spaces and line breaks count as characters but make no quad.
 */
#include "engine/text/TextTestSupport.h"

#include "engine/text/TextSystem.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Noto Sans, in ems: ascender 1069, descender 293, line gap 0 per 1000 units.
constexpr float SansAscender = 1.069f;
constexpr float SansDescender = 0.293f;
constexpr float SansLine = SansAscender + SansDescender;

// GoogleTest builds a new fixture for each test, so each one starts with its own TextSystem and
// its own shaping cache. The font library behind it is shared by the whole run.
class TextLayoutTest : public testing::Test {
protected:
    TextSystem text{texttest::Fonts()};
};

// Joins the copies with single spaces and leaves none at either end, so a count of 3 has two gaps.
// A count of zero or less gives an empty string.
std::string Repeat(const std::string& word, int count) {
    std::string joined;
    for (int index = 0; index < count; ++index)
        joined += (index ? " " : "") + word;
    return joined;
}

// Lines has to be Words divided by WordsThatFit, rounded up: 7 words at 3 to a line make lines of
// 3, 3 and 1.
struct WrapCase {
    int Words;
    int WordsThatFit;
    size_t Lines;
};

class WrapCases : public TextLayoutTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(WrapCases, BreaksBetweenWordsAtTheBoxWidth) {
    TextSettings settings;
    settings.Size = 20;
    const float word = text.PreferredWidth("drift", settings);
    // The space is measured between two words because trailing spaces add no width.
    const float space = text.PreferredWidth("drift drift", settings) - 2 * word;
    const int fit = GetParam().WordsThatFit;
    // A line of fit words has fit - 1 gaps. The extra half pixel absorbs rounding so the last word
    // is not pushed down, yet is far too little to let another word in.
    const float width = fit * word + (fit - 1) * space + 0.5f;
    const TextLayout layout = text.Layout(Repeat("drift", GetParam().Words), settings, {width, 1000});
    EXPECT_EQ(layout.Lines.size(), GetParam().Lines);
    EXPECT_TRUE(layout.Fits);
    for (const TextLine& line : layout.Lines)
        EXPECT_LE(line.Width, width);
    // The last line has to end where the text ends, which shows that no word was lost at a break.
    EXPECT_EQ(layout.Lines.back().EndCharacter, layout.CharacterCount);
}

// 7 by 3 and 7 by 2 leave one word over for the last line. 6 by 3 and 5 by 5 fill their lines
// exactly, so an empty extra line would show up as a wrong count.
INSTANTIATE_TEST_SUITE_P(TextLayout, WrapCases,
                         testing::Values(WrapCase{7, 3, 3}, WrapCase{7, 2, 4}, WrapCase{6, 3, 2}, WrapCase{1, 1, 1},
                                         WrapCase{5, 5, 1}));

TEST_F(TextLayoutTest, ChineseBreaksBetweenCharacters) {
    TextSettings settings;
    settings.Size = 24;
    const std::string line = "在港口快速漂移广东省和四川"; // 13 characters, no spaces
    const float character = text.PreferredWidth("港", settings);
    EXPECT_NEAR(character, 24, 0.01f) << "full-width characters are one em";
    // Room for 4.5 characters holds four whole ones, so 13 characters break as 4, 4, 4 and 1.
    const TextLayout layout = text.Layout(line, settings, {4.5f * character, 1000});
    ASSERT_EQ(layout.Lines.size(), 4u);
    // The last line is left out because it holds only the remaining character.
    for (size_t index = 0; index + 1 < layout.Lines.size(); ++index) {
        EXPECT_EQ(layout.Lines[index].EndCharacter - layout.Lines[index].FirstCharacter, 4);
    }
    EXPECT_EQ(layout.MissingGlyphCount, 0);
}

TEST_F(TextLayoutTest, KoreanBreaksBetweenItsWordsNotInsideThem) {
    TextSettings settings;
    settings.Size = 24;
    const std::string line = "두 팀이 맵의 지점을 두고 겨뤄요";
    std::vector<char32_t> characters;
    // Decoded to code points so that a line's FirstCharacter can index the text directly; byte
    // offsets would not match, as a Hangul syllable takes three bytes in UTF-8. This works because
    // the sample has no markup.
    Utf8::Decode(line, characters);
    const float syllable = text.PreferredWidth("팀", settings);
    const TextLayout layout = text.Layout(line, settings, {5.5f * syllable, 1000});
    // At least three lines means that the loop below looks at two breaks or more.
    ASSERT_GT(layout.Lines.size(), 2u);
    EXPECT_EQ(layout.MissingGlyphCount, 0);
    for (size_t index = 1; index < layout.Lines.size(); ++index) {
        const int first = layout.Lines[index].FirstCharacter;
        // The space at a break belongs to the line it ends, so the character just before a line's
        // first one must be that space.
        EXPECT_EQ(characters[size_t(first) - 1], U' ') << "line " << index << " starts inside a word";
    }
}

TEST_F(TextLayoutTest, WordWiderThanTheBoxIsBrokenBetweenLetters) {
    TextSettings settings;
    settings.Size = 20;
    // The long word has no place to break and is far wider than 60 pixels at size 20, so it must
    // be split between letters.
    const TextLayout layout = text.Layout("Supercalifragilistic go", settings, {60, 1000});
    EXPECT_GT(layout.Lines.size(), 2u);
    // The lines stay within the width and the box is 1000 pixels tall, yet the layout does not
    // count as fitting, because a word had to be split.
    EXPECT_FALSE(layout.Fits);
    for (const TextLine& line : layout.Lines)
        EXPECT_LE(line.Width, 60.0f);
    EXPECT_EQ(layout.Lines.back().EndCharacter, layout.CharacterCount);
}

TEST_F(TextLayoutTest, PreferredSizeFollowsTheFontMetrics) {
    TextSettings settings;
    settings.Size = 100;
    // Two lines at size 100 and normal spacing take 2 * 136.2 = 272.4 pixels.
    EXPECT_NEAR(text.PreferredHeight("a\nb", settings, 1000), 100 * (SansLine + SansLine), 0.01f);
    settings.LineSpacing = 1.5f;
    // Spacing scales only the distance between baselines. The first line's ascender and the last
    // line's descender keep their size: 106.9 + 1.5 * 136.2 + 29.3 = 340.5.
    EXPECT_NEAR(text.PreferredHeight("a\nb", settings, 1000), 100 * (SansAscender + 1.5f * SansLine + SansDescender),
                0.01f);
    // Only the magnitude of the spacing counts for the height, so stacking upwards needs the same
    // 340.5 pixels.
    settings.LineSpacing = -1.5f;
    EXPECT_NEAR(text.PreferredHeight("a\nb", settings, 1000), 100 * (SansAscender + 1.5f * SansLine + SansDescender),
                0.01f);
    // Trailing spaces take no width; the widest line is the preferred width.
    EXPECT_FLOAT_EQ(text.PreferredWidth("abc   ", settings), text.PreferredWidth("abc", settings));
    EXPECT_FLOAT_EQ(text.PreferredWidth("abc\nabcabc", settings), text.PreferredWidth("abcabc", settings));
    // Wrapping at half the width makes two lines.
    const float width = text.PreferredWidth("abc abc", settings);
    // Three quarters of the width holds one "abc" but not both. The spacing is still -1.5 from
    // above, so the two lines again need 340.5 pixels.
    EXPECT_NEAR(text.PreferredHeight("abc abc", settings, width * 0.75f),
                100 * (SansAscender + 1.5f * SansLine + SansDescender), 0.01f);
}

TEST_F(TextLayoutTest, LinesOfFallbackLettersAreAsTallAsTheirInk) {
    const Font& display = texttest::Fonts().Get("Display");
    const float displayLine = display.Ascender() + display.Descender();
    TextSettings settings;
    settings.Font = "Display";
    settings.Size = 100;
    // The width of 10000 rules out wrapping, so only the line break in the next text can add a
    // second line.
    EXPECT_NEAR(text.PreferredHeight("MAX LEVEL 12", settings, 10000), 100 * displayLine, 0.01f)
        << "the display face's own letters keep its short line";
    EXPECT_NEAR(text.PreferredHeight("MAX\nLEVEL", settings, 10000), 200 * displayLine, 0.01f);

    // Arabic and Japanese come from fallback faces whose letters reach well past the display face's line.
    for (const char* sample : {"أقصى مستوى", "開始まで4日11時間"}) {
        // The settings are shared by both samples and the first pass leaves best fit on, so it has
        // to be switched off before the natural line height is measured.
        settings.BestFit = false;
        const TextLayout layout = text.Layout(sample, settings, {10000, 10000});
        ASSERT_EQ(layout.Lines.size(), 1u) << sample;
        const TextLine& line = layout.Lines.front();
        // The line must grow by more than 5 pixels at size 100 to show that the fallback face's
        // height was used and not the display face's.
        EXPECT_GT(line.Ascent + line.Descent, 100 * displayLine + 5) << sample;
        for (const TextQuad& quad : layout.Quads) {
            // Quads may pass the line's own ascent and descent by 1.5 pixels at most; ink further
            // out would run into neighbouring lines.
            EXPECT_LE(quad.Max.y, line.Baseline + line.Ascent + 1.5f) << sample;
            EXPECT_GE(quad.Min.y, line.Baseline - line.Descent - 1.5f) << sample;
        }
        // Best fit in a thin bar keeps every glyph inside it.
        settings.BestFit = true;
        settings.BestFitMinSize = 4;
        settings.BestFitMaxSize = 60;
        const glm::vec2 bar{400, 30};
        const TextLayout fitted = text.Layout(sample, settings, bar);
        EXPECT_TRUE(fitted.Fits) << sample;
        for (const TextQuad& quad : fitted.Quads) {
            // The bar spans 0 to 30 vertically, and a glyph may pass either edge by no more than
            // one pixel.
            EXPECT_LE(quad.Max.y, bar.y + 1) << sample;
            EXPECT_GE(quad.Min.y, -1) << sample;
        }
    }
}

TEST_F(TextLayoutTest, NegativeLineSpacingStacksLinesUpwards) {
    TextSettings settings;
    settings.Size = 100;
    const TextLayout down = text.Layout("first\nsecond", settings, {1000, 1000});
    settings.LineSpacing = -1;
    const TextLayout up = text.Layout("first\nsecond", settings, {1000, 1000});
    ASSERT_EQ(down.Lines.size(), 2u);
    ASSERT_EQ(up.Lines.size(), 2u);
    // With positive spacing the first line has the higher baseline, by one line of 136.2 pixels;
    // with -1 the order turns round and the distance stays.
    EXPECT_NEAR(down.Lines[0].Baseline - down.Lines[1].Baseline, 100 * SansLine, 1);
    EXPECT_NEAR(up.Lines[1].Baseline - up.Lines[0].Baseline, 100 * SansLine, 1);
    EXPECT_FLOAT_EQ(up.UsedSize.y, down.UsedSize.y);
    // Top aligned either way: the upper line's top touches the box's top.
    EXPECT_NEAR(up.Lines[1].Baseline, 1000 - 100 * SansAscender, 0.5f);
    EXPECT_EQ(up.Lines[0].FirstCharacter, 0) << "lines stay in reading order";
}

struct AlignCase {
    HorizontalAlignment Horizontal;
    VerticalAlignment Vertical;
    // 0 puts the line against the left edge, 0.5 centres it and 1 puts it against the right edge.
    float ExpectedLeftOfWidth; ///< Left edge as a share of the space the line leaves.
    float ExpectedBaseline;    ///< Pixels, for size 40 in a 400 x 300 box.
};

class AlignCases : public TextLayoutTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(AlignCases, PlacesTheBlockInTheBox) {
    TextSettings settings;
    settings.Size = 40;
    settings.AlignHorizontal = GetParam().Horizontal;
    settings.AlignVertical = GetParam().Vertical;
    const TextLayout layout = text.Layout("ab", settings, {400, 300});
    ASSERT_EQ(layout.Lines.size(), 1u);
    const TextLine& line = layout.Lines[0];
    EXPECT_NEAR(line.Left, GetParam().ExpectedLeftOfWidth * (400 - line.Width), 0.5f);
    EXPECT_NEAR(line.Baseline, GetParam().ExpectedBaseline, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    TextLayout, AlignCases,
    testing::Values(AlignCase{HorizontalAlignment::Left, VerticalAlignment::Top, 0, 300 - 40 * SansAscender},
                    AlignCase{HorizontalAlignment::Center, VerticalAlignment::Middle, 0.5f,
                              (300 + 40 * SansLine) / 2 - 40 * SansAscender},
                    AlignCase{HorizontalAlignment::Right, VerticalAlignment::Bottom, 1, 40 * SansDescender}));

TEST_F(TextLayoutTest, TruncationDropsLinesThatDoNotFitAndCountsWhatIsShown) {
    TextSettings settings;
    settings.Size = 20;
    settings.OverflowVertical = VerticalOverflow::Truncate;
    // Two lines need 20 * (1.069 + 1.362 + 0.293) = 54.5 pixels, three 81.7.
    const TextLayout truncated = text.Layout("1\n2\n3\n4\n5", settings, {200, 60});
    // The box height of 60 lies between those two sums, so exactly two lines remain.
    EXPECT_EQ(truncated.Lines.size(), 2u);
    // CharacterCount still covers the whole text, five digits and four line breaks, whatever was
    // dropped. Only VisibleCharacterCount shrinks with the lines.
    EXPECT_EQ(truncated.CharacterCount, 9);
    EXPECT_EQ(truncated.VisibleCharacterCount, 4); // "1\n2\n"
    // Line breaks count as visible characters but draw nothing, so four characters leave two
    // quads.
    EXPECT_EQ(truncated.Quads.size(), 2u);
    settings.OverflowVertical = VerticalOverflow::Overflow;
    const TextLayout overflowing = text.Layout("1\n2\n3\n4\n5", settings, {200, 60});
    EXPECT_EQ(overflowing.Lines.size(), 5u);
    EXPECT_EQ(overflowing.VisibleCharacterCount, 9);
    // Overflowing lines are kept and drawn, and Fits is what tells the caller that they leave the
    // box.
    EXPECT_FALSE(overflowing.Fits);
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    TextSettings settings;
    settings.BestFit = true;
    settings.BestFitMinSize = 8;
    settings.BestFitMaxSize = 60;
    const std::string sentence = "Win the race to open the golden chest and earn a new car for your garage";
    const glm::vec2 box{300, 120};
    const TextLayout fitted = text.Layout(sentence, settings, box);
    // A size strictly between the two limits shows that the box decided it. At either limit the
    // checks below would say nothing about the search.
    ASSERT_GT(fitted.Size, 8);
    ASSERT_LT(fitted.Size, 60);
    EXPECT_TRUE(fitted.Fits);
    EXPECT_LE(fitted.UsedSize.y, box.y);

    // Laying out the same sentence at a fixed size one step larger must overflow; that is what
    // makes the chosen size the largest and not merely one that fits.
    settings.BestFit = false;
    settings.Size = fitted.Size + 1;
    const TextLayout larger = text.Layout(sentence, settings, box);
    EXPECT_FALSE(larger.Fits) << "one size more would not fit";
    EXPECT_GT(larger.UsedSize.y, box.y);

    settings.BestFit = true;
    EXPECT_EQ(text.Layout("GO", settings, {1000, 1000}).Size, 60) << "short text takes the largest size";
    // Even one line at the minimum size is 8 * 1.362 = 10.9 pixels tall, more than the 10
    // available. The minimum is used anyway and Fits reports the failure.
    const TextLayout squeezed = text.Layout(sentence, settings, {20, 10});
    EXPECT_EQ(squeezed.Size, 8) << "nothing fits: the smallest size";
    EXPECT_FALSE(squeezed.Fits);
}

TEST_F(TextLayoutTest, MaxVisibleCharactersDrawsAPrefixWithoutMovingIt) {
    TextSettings settings;
    const TextLayout full = text.Layout("abc def", settings, {500, 100});
    settings.MaxVisibleCharacters = 5; // "abc d"
    const TextLayout typed = text.Layout("abc def", settings, {500, 100});
    ASSERT_EQ(full.Quads.size(), 6u);
    // The five visible characters include the space, which has no quad, so four quads remain of
    // the six.
    ASSERT_EQ(typed.Quads.size(), 4u);
    for (size_t index = 0; index < typed.Quads.size(); ++index) {
        // Positions come from the whole text, so letters already shown must not shift as the limit
        // grows.
        EXPECT_EQ(typed.Quads[index].Min, full.Quads[index].Min);
        EXPECT_EQ(typed.Quads[index].Character, full.Quads[index].Character);
    }
    // The last quad is "d", whose index 4 also counts the space.
    EXPECT_EQ(typed.Quads.back().Character, 4);
}

TEST_F(TextLayoutTest, ColourComesFromMarkupPerGlyphAndEmojiStayInColour) {
    TextSettings settings;
    settings.Colour = {10, 20, 30, 200};
    const TextLayout layout = text.Layout("<color=#FF0000>ab</color>cd😀", settings, {500, 100});
    ASSERT_EQ(layout.Quads.size(), 5u);
    // A tag colour written without alpha is opaque and does not take the 200 of the settings. The
    // emoji is tinted white, which keeps its own colours, but still fades with the text's alpha of
    // 200.
    const Color32 expected[] = {
        {255, 0, 0, 255}, {255, 0, 0, 255}, {10, 20, 30, 200}, {10, 20, 30, 200}, {255, 255, 255, 200}};
    for (size_t index = 0; index < layout.Quads.size(); ++index) {
        EXPECT_EQ(layout.Quads[index].Colour, expected[index]) << "quad " << index;
    }
}

TEST_F(TextLayoutTest, SizeTagScalesItsGlyphs) {
    TextSettings settings;
    settings.Size = 32;
    const TextLayout layout = text.Layout("<size=64>H</size>H", settings, {500, 200});
    ASSERT_EQ(layout.Quads.size(), 2u);
    // Both quads show the same letter, so the ratio of their heights is the ratio of the sizes, 64
    // / 32 = 2.
    const float large = layout.Quads[0].Max.y - layout.Quads[0].Min.y;
    const float small = layout.Quads[1].Max.y - layout.Quads[1].Min.y;
    EXPECT_NEAR(large / small, 2, 0.1f);
    EXPECT_NEAR(layout.Lines[0].Ascent, 64 * SansAscender, 0.01f) << "the line grows to its largest size";
}

TEST_F(TextLayoutTest, OutlinesComeFirstAndSurroundTheirGlyphs) {
    TextSettings settings;
    settings.Size = 40;
    settings.OutlineWidth = 2;
    settings.OutlineColour = {0, 0, 0, 255};
    const TextLayout layout = text.Layout("AB", settings, {500, 200});
    // Each letter gives two quads, and all outlines are listed before the first fill. The outline
    // at index 0 or 1 therefore belongs to the fill two places later. Pairing outline and fill
    // letter by letter would let the outline of B lie over the fill of A.
    ASSERT_EQ(layout.Quads.size(), 4u);
    for (size_t index = 0; index < 2; ++index) {
        const TextQuad& outline = layout.Quads[index];
        const TextQuad& fill = layout.Quads[index + 2];
        EXPECT_EQ(outline.Colour, settings.OutlineColour);
        EXPECT_EQ(outline.Character, fill.Character);
        // The outline reaches about its width of 2 pixels beyond the fill on each checked side,
        // give or take one pixel.
        EXPECT_NEAR(fill.Min.x - outline.Min.x, 2, 1);
        EXPECT_NEAR(outline.Max.x - fill.Max.x, 2, 1);
        EXPECT_NEAR(outline.Max.y - fill.Max.y, 2, 1);
    }
}

TEST_F(TextLayoutTest, MarkupOffShowsTagsAsWritten) {
    TextSettings settings;
    EXPECT_EQ(text.Layout("<b>x</b>", settings, {500, 100}).CharacterCount, 1);
    settings.Markup = false;
    const TextLayout literal = text.Layout("<b>x</b>", settings, {500, 100});
    // Read literally, the text is 3 + 1 + 4 = 8 characters, none of them a space, so each also has
    // a quad.
    EXPECT_EQ(literal.CharacterCount, 8);
    EXPECT_EQ(literal.Quads.size(), 8u);
}

TEST_F(TextLayoutTest, PreparedArabicIsDrawnLeftToRightAsItComes) {
    TextSettings settings;
    settings.VisualOrder = true;
    // These are Arabic presentation forms, already joined and stored in display order. Reordering
    // them as right-to-left text would turn the words round a second time.
    const std::string prepared = "\uFEDA\uFE91 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3";
    const TextLayout asGiven = text.Layout(prepared, settings, {500, 100});
    ASSERT_EQ(asGiven.Quads.size(), 7u);
    for (size_t index = 1; index < asGiven.Quads.size(); ++index) {
        // Index and position rising together show that the given order was kept. The seven letters
        // have quads and the space has none.
        EXPECT_GT(asGiven.Quads[index].Character, asGiven.Quads[index - 1].Character);
        EXPECT_GT(asGiven.Quads[index].Min.x, asGiven.Quads[index - 1].Min.x);
    }
    EXPECT_EQ(asGiven.MissingGlyphCount, 0);
}

TEST_F(TextLayoutTest, WrappedRightToLeftLinesEachReadFromTheRight) {
    TextSettings settings;
    settings.Size = 30;
    const std::string sentence = "انجراف سريع في الميناء الكبير";
    const float width = text.PreferredWidth(sentence, settings);
    // At 0.6 of its full width the sentence cannot stay on one line, but two lines are enough.
    const float box = width * 0.6f;
    const TextLayout layout = text.Layout(sentence, settings, {box, 1000});
    ASSERT_EQ(layout.Lines.size(), 2u);
    EXPECT_EQ(layout.MissingGlyphCount, 0);
    // Broken where the words end, in reading order: the top line holds the first words and is the full one, and
    // both stand against the right edge of a box laid out for the left one.
    EXPECT_EQ(layout.Lines[0].FirstCharacter, 0);
    EXPECT_GT(layout.Lines[0].Baseline, layout.Lines[1].Baseline);
    EXPECT_GE(layout.Lines[0].Width, layout.Lines[1].Width);
    for (const TextLine& line : layout.Lines)
        EXPECT_NEAR(line.Left + line.Width, box, 1.0f);
    // One line stays where the label was placed; a left-to-right text that wraps keeps the left edge.
    EXPECT_EQ(text.Layout(sentence, settings, {width + 10, 1000}).Lines.front().Left, 0.0f);
    EXPECT_EQ(text.Layout(Repeat("drift", 12), settings, {box, 1000}).Lines.back().Left, 0.0f);
    for (const TextLine& line : layout.Lines) {
        // The line's first character is its rightmost glyph.
        const TextQuad* first = nullptr;
        float rightmost = -1e9f;
        for (const TextQuad& quad : layout.Quads) {
            // Quads of all lines share one list, so those outside this line's character range are
            // skipped.
            if (quad.Character < line.FirstCharacter || quad.Character >= line.EndCharacter) continue;
            // The lowest character index is searched for because the order of the quads need not
            // be the reading order.
            if (!first || quad.Character < first->Character) first = &quad;
            rightmost = std::max(rightmost, quad.Max.x);
        }
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(first->Max.x, rightmost, 0.01f);
    }
}

// The samples include sequences that must combine into one picture: skin tones, a joined family,
// flags made of letter pairs and a keycap. Both fonts are tried because each one starts the search
// for a fallback face from different letters of its own.
TEST_F(TextLayoutTest, SampleTextsInEveryScriptHaveNoMissingGlyph) {
    const char* samples[] = {"Drift through the harbour",
                             "Дрифт в гавани, ёжик",
                             "انجراف سريع ١٢٣ 456",
                             "在港口快速漂移，广东省",
                             "日本語のテキスト",
                             "한국어 텍스트",
                             "🏎️💨🔥😀👍🏽👨‍👩‍👧",
                             "🇫🇷🇯🇵🇧🇷🇺🇦🇨🇳",
                             "Mixed: car 🚗 машина سيارة 汽车 1️⃣"};
    for (const char* font : {"Sans", "Display"}) {
        TextSettings settings;
        settings.Font = font;
        for (const char* sample : samples) {
            EXPECT_EQ(text.Layout(sample, settings, {2000, 100}).MissingGlyphCount, 0) << font << ": " << sample;
        }
    }
}

TEST_F(TextLayoutTest, EmptyAndDegenerateTextsStillLayOut) {
    TextSettings settings;
    settings.Size = 100;
    const TextLayout empty = text.Layout("", settings, {500, 500});
    EXPECT_TRUE(empty.Quads.empty());
    // Even an empty text keeps one line without quads, which is where its height of 136.2 pixels
    // comes from.
    ASSERT_EQ(empty.Lines.size(), 1u);
    EXPECT_EQ(empty.CharacterCount, 0);
    EXPECT_NEAR(empty.UsedSize.y, 100 * SansLine, 0.01f) << "an empty text is as tall as a line";
    // Each line break opens a new line, also at the end of the text: "a" and two empty lines make
    // three.
    EXPECT_EQ(text.Layout("a\n\n", settings, {500, 500}).Lines.size(), 3u);
    // A joiner and a variation selector with nothing to act on must leave no visible mark.
    EXPECT_TRUE(text.Layout("\u200D\uFE0F", settings, {500, 500}).Quads.empty());
    settings.MaxVisibleCharacters = 0;
    EXPECT_TRUE(text.Layout("abc", settings, {500, 500}).Quads.empty());
    settings.MaxVisibleCharacters = -1;
    settings.Size = 0;
    // A size of zero is raised to 1, and the layout reports the size it really used.
    EXPECT_EQ(text.Layout("abc", settings, {500, 500}).Size, 1);
}

TEST_F(TextLayoutTest, LayingOutAgainReusesShaping) {
    TextSettings settings;
    const TextLayout first = text.Layout("one\ntwo", settings, {500, 100});
    // The count is taken after the first layout, so whatever that one stored is already included.
    // A second layout that shaped its paragraphs again under new entries would raise it.
    const size_t cached = text.CachedParagraphCount();
    const TextLayout second = text.Layout("one\ntwo", settings, {500, 100});
    EXPECT_EQ(text.CachedParagraphCount(), cached);
    ASSERT_EQ(first.Quads.size(), second.Quads.size());
    for (size_t index = 0; index < first.Quads.size(); ++index)
        EXPECT_EQ(first.Quads[index].Min, second.Quads[index].Min);
}

} // namespace
} // namespace engine
