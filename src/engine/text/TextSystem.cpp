/*
 * Lays styled text out in a box and produces the quads and lines to draw. Prepare splits the text
 * at line breaks and gets each shaped paragraph from a cache, Arrange breaks the paragraphs into
 * lines with metrics in ems, and Emit places those lines in pixels with glyph pictures from the
 * atlas. Best fit repeats Arrange over the same paragraphs at different sizes, and the
 * preferred-size methods stop after Arrange. Lines point into the vector of placed paragraphs, so
 * that vector must stay alive and unmoved for as long as the arrangement is used.
 */
#include "engine/text/TextSystem.h"

#include "engine/base/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/TextParagraph.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Shaped paragraphs kept for reuse; past this the cache starts afresh (a screen holds a few hundred).
constexpr size_t CacheLimit = 4096;
// Sums of ems times a size carry rounding errors; a block that exactly fills the box must still
// count as fitting.
constexpr float FitTolerance = 0.01f; // pixels
// A box side without a limit. It is finite, so dividing it by a size or adding the tolerance still
// gives an ordinary number.
constexpr float Unbounded = 1e30f;
// Sizes below a pixel per em draw nothing useful and would divide by zero.
constexpr float SmallestSize = 1;

Color32 WhiteWithAlpha(Color32 colour) {
    return {255, 255, 255, colour.A};
}

// The glyph's Top is measured up from the baseline while atlas rows count the other way. With the
// origin at y 20, Top 10, Height 14 and scale 1, the quad runs from 16 to 30. On a page of 200
// with Y at 100, the bottom edge gets V 0.57 and the top edge 0.5.
TextQuad MakeQuad(const AtlasGlyph& glyph, Vec2 origin, float scale, float pageSize, Color32 colour, int character) {
    TextQuad quad;
    quad.Min = {origin.x + glyph.Left * scale, origin.y + (glyph.Top - glyph.Height) * scale};
    quad.Max = {origin.x + (glyph.Left + glyph.Width) * scale, origin.y + glyph.Top * scale};
    quad.UvMin = {glyph.X / pageSize, (glyph.Y + glyph.Height) / pageSize};
    quad.UvMax = {(glyph.X + glyph.Width) / pageSize, glyph.Y / pageSize};
    quad.Colour = colour;
    quad.Page = glyph.Page;
    quad.Character = character;
    return quad;
}

} // namespace

struct TextSystem::PlacedParagraph {
    // Shared with the cache, so the paragraph lives on if the cache is cleared while a layout
    // still uses it.
    std::shared_ptr<const TextParagraph> Paragraph;
    // Counted over the whole text, with one for each line break before it.
    int FirstCharacter = 0;
    bool EndsWithBreak = false; ///< A line break follows it.
};

/// A line with its vertical metrics in ems of the base size.
struct TextSystem::PlacedLine {
    // Points into the vector given to Arrange and does not own the paragraph.
    const PlacedParagraph* Paragraph = nullptr;
    LineSpan Span;
    float Ascent = 0;
    float Descent = 0;
    // Counts only between two lines, not above the first or below the last.
    float Gap = 0;
};

// Lines broken at one size. `Lines` stays in reading order; the order in which they stack comes
// from FromTop, so the methods below convert between the two.
struct TextSystem::Arrangement {
    std::vector<PlacedLine> Lines;
    float Size = 0;
    float Spacing = 1;
    bool Fits = true;

    /// Ems from baseline to baseline between two lines stacked one above the other.
    float Pitch(const PlacedLine& above, const PlacedLine& below) const {
        // Descent 0.2, gap 0.1 and ascent 0.9 at spacing 1.5 give 1.8 ems. The sign of the spacing
        // plays no part here, as FromTop has already turned the order round.
        return std::abs(Spacing) * (above.Descent + above.Gap + below.Ascent);
    }
    /// Order from the top: reading order, or bottom-up for negative spacing.
    std::vector<size_t> FromTop(size_t count) const {
        // Three lines give 0, 1, 2, or 2, 1, 0 when the spacing is negative.
        std::vector<size_t> order(count);
        for (size_t index = 0; index < count; ++index)
            order[index] = Spacing >= 0 ? index : count - 1 - index;
        return order;
    }
    /// Pixels from the top of the first `count` lines to the bottom of the last.
    float Height(size_t count) const {
        // Without lines there is no front or back to read below.
        if (count == 0) return 0;
        const std::vector<size_t> order = FromTop(count);
        // The outer edges do not depend on the spacing. Two lines with ascent 0.9, descent 0.2 and
        // no gap at spacing 1 are 1.1 + 1.1 = 2.2 ems high, 22 pixels at size 10.
        float height = Lines[order.front()].Ascent + Lines[order.back()].Descent;
        for (size_t index = 1; index < count; ++index)
            height += Pitch(Lines[order[index - 1]], Lines[order[index]]);
        return height * Size;
    }
    /// Whole-pixel baselines of the first `count` lines, in reading order, the block's top at `top`.
    std::vector<float> Baselines(size_t count, float top) const {
        std::vector<float> baselines(count);
        const std::vector<size_t> order = FromTop(count);
        float baseline = 0;
        for (size_t index = 0; index < count; ++index) {
            const PlacedLine& line = Lines[order[index]];
            baseline = index == 0 ? top - line.Ascent * Size : baseline - Pitch(Lines[order[index - 1]], line) * Size;
            // Only the stored value is rounded, and the sum carries on unrounded. Baselines 10.4
            // apart from 100 become 100, 90, 79; rounding at each step would drift to 80.
            baselines[order[index]] = std::round(baseline);
        }
        return baselines;
    }
    // Uses the span widths, so trailing spaces do not count.
    float WidestLine() const {
        float widest = 0;
        for (const PlacedLine& line : Lines)
            widest = std::max(widest, line.Span.Width);
        return widest * Size;
    }
};

// Only borrows the library, which must outlive this object.
TextSystem::TextSystem(FontLibrary& fonts, int atlasPageSize)
    : fonts(fonts), atlas(atlasPageSize), breaker(std::make_unique<LineBreaker>()) {}

// `fonts` refers to what `ownedFonts` holds, so `ownedFonts` must be declared before it in the
// class: members are initialised in declaration order, whatever the order written here.
TextSystem::TextSystem(std::unique_ptr<FontLibrary> fonts, int atlasPageSize)
    : ownedFonts(std::move(fonts)), fonts(*ownedFonts), atlas(atlasPageSize), breaker(std::make_unique<LineBreaker>()) {
}

// Defined here, where LineBreaker is a complete type, as deleting it through its unique_ptr
// requires.
TextSystem::~TextSystem() = default;

// Falls back to the first name in the library, so at least one font must be loaded.
const Font& TextSystem::FontFor(const TextSettings& settings) const {
    if (const Font* font = fonts.Find(settings.Font)) return *font;
    // A screen with a wrong font name still shows its text; the log says what to fix.
    const std::vector<std::string> names = fonts.Names();
    Log::Error("text", "There is no font named '{}'; using {}", settings.Font, names.front());
    return fonts.Get(names.front());
}

std::shared_ptr<const TextParagraph> TextSystem::Paragraph(std::string text, std::vector<TextRun> runs,
                                                           const Font& font, const TextSettings& settings) {
    // Cached paragraphs hold variants chosen from the library as it was, so a new revision drops
    // them all before the lookup.
    if (cachedRevision != fonts.Revision()) {
        cache.clear();
        cachedRevision = fonts.Revision();
    }
    const FontStyle style{settings.Bold, settings.Italic};
    std::string key = fmt::format("{}|{}|{}", font.Name(), style.Index(), settings.VisualOrder ? 'v' : 'l');
    // The base size goes into the key only when a run has a size of its own, because only then
    // does RunScale depend on it. Otherwise one cached paragraph serves all sizes.
    const bool sized = std::any_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.Size.has_value(); });
    if (sized) key += fmt::format("|{}", settings.Size);
    // Colours are part of the key although they do not affect shaping: the cached paragraph
    // carries its runs, and EmitLine takes colours from them. Whether a colour is set is written
    // separately, so that an unset one differs from one equal to the default.
    for (const TextRun& run : runs) {
        const Color32 colour = run.Colour.value_or(Color32());
        key += fmt::format("|{},{},{},{},{},{},{},{},{},{},{}", run.Start, run.End, run.Colour.has_value(), colour.R,
                           colour.G, colour.B, colour.A, run.Size.value_or(0), run.SizeFactor, run.Bold, run.Italic);
    }
    // Marks where the runs stop and the text starts, so that text such as "|0,3" does not pass for
    // a run.
    key += '\n';
    key += text;
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    // Paragraphs already handed out survive this, as their holders share ownership.
    if (cache.size() >= CacheLimit) cache.clear();
    // Moves the text and runs away, so the key has to be complete by now.
    auto paragraph = std::make_shared<const TextParagraph>(TextParagraph::Prepare(
        fonts, *breaker, std::move(text), std::move(runs), font, style, settings.Size, settings.VisualOrder));
    cache.emplace(std::move(key), paragraph);
    return paragraph;
}

std::vector<TextSystem::PlacedParagraph> TextSystem::Prepare(const StyledText& text, const Font& font,
                                                             const TextSettings& settings) {
    std::vector<PlacedParagraph> paragraphs;
    const std::string& all = text.Text;
    size_t start = 0;
    int firstCharacter = 0;
    // Yields at least one paragraph, even for empty text, and Layout relies on that when it reads
    // the last one. "a" followed by a line break gives "a" and an empty paragraph.
    while (true) {
        const size_t found = all.find('\n', start);
        const bool last = found == std::string::npos;
        const size_t end = last ? all.size() : found;
        std::vector<TextRun> runs;
        for (const TextRun& run : text.Runs) {
            // Clips the run to the paragraph and counts from the paragraph's start: a run 2-9 in a
            // paragraph 4-7 becomes 0-3.
            const size_t runStart = std::max<size_t>(run.Start, start);
            const size_t runEnd = std::min<size_t>(run.End, end);
            if (runStart >= runEnd) continue;
            TextRun clipped = run;
            clipped.Start = static_cast<uint32_t>(runStart - start);
            clipped.End = static_cast<uint32_t>(runEnd - start);
            runs.push_back(clipped);
        }
        if (runs.empty()) {
            // An empty line still has the size of the style it is in.
            const auto around =
                std::find_if(text.Runs.begin(), text.Runs.end(), [&](const TextRun& run) { return run.End >= start; });
            TextRun empty = around != text.Runs.end() ? *around : TextRun{};
            // A run of zero length keeps its size factor and style, which is all that an empty
            // line needs.
            empty.Start = empty.End = 0;
            runs.push_back(empty);
        }
        PlacedParagraph placed;
        placed.Paragraph = Paragraph(all.substr(start, end - start), std::move(runs), font, settings);
        placed.FirstCharacter = firstCharacter;
        placed.EndsWithBreak = !last;
        // The line break counts as a character of its own: for "ab" and "cd" on two lines, the
        // second paragraph starts at character 3.
        firstCharacter += placed.Paragraph->CharacterCount() + (last ? 0 : 1);
        paragraphs.push_back(std::move(placed));
        if (last) break;
        start = end + 1;
    }
    return paragraphs;
}

TextSystem::Arrangement TextSystem::Arrange(const std::vector<PlacedParagraph>& paragraphs, const Font& font,
                                            const TextSettings& settings, float size, Vec2 box, bool wrap) const {
    Arrangement arrangement;
    size = std::max(size, SmallestSize);
    arrangement.Size = size;
    arrangement.Spacing = settings.LineSpacing;
    // Breaking works in ems, so the box is converted: 320 pixels at size 32 are 10 ems.
    const float maxWidth = wrap ? box.x / size : TextParagraph::NoWrap;
    // Some fonts have a line height smaller than ascender plus descender; their gap is 0 rather
    // than negative.
    const float gap = std::max(0.0f, font.LineHeight() - font.Ascender() - font.Descender());
    for (const PlacedParagraph& placed : paragraphs) {
        const TextParagraph& paragraph = *placed.Paragraph;
        for (const LineSpan& span : paragraph.BreakLines(maxWidth)) {
            PlacedLine line;
            // `placed` is a reference to the caller's element, so this address stays good after
            // the loop.
            line.Paragraph = &placed;
            line.Span = span;
            // The line is as tall as the largest size on it, in the metrics of the text's own font, so that
            // lines of its own letters keep one pitch; letters of a fallback font make it as tall as they reach.
            const size_t firstRun = paragraph.RunAt(span.Start);
            // The first run counts even when the line is empty, which gives blank lines their
            // height. Later runs count only if they start before the trimmed end, so a large run
            // holding just trailing spaces does not make the line taller.
            for (size_t run = firstRun;
                 run < paragraph.Runs.size() && (run == firstRun || paragraph.Runs[run].Start < span.End); ++run) {
                const float scale = paragraph.RunScale[run];
                line.Ascent = std::max(line.Ascent, font.Ascender() * scale);
                line.Descent = std::max(line.Descent, font.Descender() * scale);
                line.Gap = std::max(line.Gap, gap * scale);
            }
            line.Ascent = std::max(line.Ascent, paragraph.FallbackAbove);
            line.Descent = std::max(line.Descent, paragraph.FallbackBelow);
            // A word that had to be broken counts as not fitting even when the lines stay inside
            // the box, which makes best fit go on to a smaller size.
            arrangement.Fits = arrangement.Fits && !span.BrokenWord;
            arrangement.Lines.push_back(line);
        }
    }
    const bool tooWide = arrangement.WidestLine() > box.x + FitTolerance;
    const bool tooTall = arrangement.Height(arrangement.Lines.size()) > box.y + FitTolerance;
    arrangement.Fits = arrangement.Fits && !tooWide && !tooTall;
    return arrangement;
}

float TextSystem::BestFitSize(const std::vector<PlacedParagraph>& paragraphs, const Font& font,
                              const TextSettings& settings, Vec2 box) const {
    const bool wrap = settings.OverflowHorizontal == HorizontalOverflow::Wrap;
    auto fits = [&](int size) { return Arrange(paragraphs, font, settings, static_cast<float>(size), box, wrap).Fits; };
    // Limits are narrowed to whole sizes inside the range: 10.5 to 40.9 becomes 11 to 40. A
    // maximum below the minimum is raised to it.
    int smallest = std::max(1, static_cast<int>(std::ceil(settings.BestFitMinSize)));
    int largest = std::max(smallest, static_cast<int>(std::floor(settings.BestFitMaxSize)));
    if (fits(largest)) return static_cast<float>(largest);
    // Larger sizes need at least as many lines, so the sizes that fit are the ones below some size.
    while (smallest < largest) {
        // Rounds up, so that `middle` lies above `smallest` and the range shrinks each time;
        // between 10 and 11, rounding down would test 10 for ever. If 25 is the largest fit in 10
        // to 40, the tests are 25, 33, 29, 27 and 26, which leaves 25.
        const int middle = (smallest + largest + 1) / 2;
        if (fits(middle)) {
            smallest = middle;
        } else {
            largest = middle - 1;
        }
    }
    // The smallest size is returned without a test when nothing larger fits, so the final Arrange
    // decides whether the text fits.
    return static_cast<float>(smallest);
}

TextLayout TextSystem::Layout(std::string_view text, const TextSettings& settings, Vec2 box) {
    return Layout(settings.Markup ? StyledText::Parse(text) : StyledText::Plain(text), settings, box);
}

TextLayout TextSystem::Layout(const StyledText& text, const TextSettings& settings, Vec2 box) {
    const Font& font = FontFor(settings);
    const std::vector<PlacedParagraph> paragraphs = Prepare(text, font, settings);
    // Paragraphs were prepared against settings.Size, so runs with their own size keep their ratio
    // to it and grow or shrink with the best fit.
    const float size = settings.BestFit ? BestFitSize(paragraphs, font, settings, box) : settings.Size;
    const bool wrap = settings.OverflowHorizontal == HorizontalOverflow::Wrap;
    const Arrangement arrangement = Arrange(paragraphs, font, settings, size, box, wrap);

    TextLayout layout;
    layout.Size = arrangement.Size;
    layout.Fits = arrangement.Fits;
    // The last paragraph's start already includes the characters and line breaks before it.
    layout.CharacterCount = paragraphs.back().FirstCharacter + paragraphs.back().Paragraph->CharacterCount();
    Emit(arrangement, settings, box, layout);
    return layout;
}

void TextSystem::Emit(const Arrangement& arrangement, const TextSettings& settings, Vec2 box, TextLayout& layout) {
    size_t shown = arrangement.Lines.size();
    if (settings.OverflowVertical == VerticalOverflow::Truncate) {
        // Drops lines from the end in reading order, also when negative spacing puts those at the
        // top. No line at all may remain.
        while (shown > 0 && arrangement.Height(shown) > box.y + FitTolerance)
            --shown;
    }
    const float blockHeight = arrangement.Height(shown);
    // `top` is the block's upper edge with y up. For a box of 100 and a block of 40 it is 100 at
    // the top, 70 in the middle and 40 at the bottom; a block of 140 in the middle sticks out by
    // 20 at either end.
    float top = box.y;
    if (settings.AlignVertical == VerticalAlignment::Middle) top = (box.y + blockHeight) / 2;
    if (settings.AlignVertical == VerticalAlignment::Bottom) top = blockHeight;
    const std::vector<float> baselines = arrangement.Baselines(shown, top);

    // Kept apart until all lines are done and then put in front of the fills, so that no outline
    // covers a neighbouring glyph.
    std::vector<TextQuad> outlines;
    for (size_t index = 0; index < shown; ++index) {
        const TextLine line =
            EmitLine(arrangement, arrangement.Lines[index], baselines[index], settings, box.x, layout, outlines);
        layout.Lines.push_back(line);
        layout.UsedSize.x = std::max(layout.UsedSize.x, line.Width);
    }
    layout.UsedSize.y = blockHeight;
    if (shown == arrangement.Lines.size()) {
        layout.VisibleCharacterCount = layout.CharacterCount;
    } else {
        // With lines cut off, the last one shown tells how far the text got, including the spaces
        // after it. With none shown there is no last line to ask.
        layout.VisibleCharacterCount = shown == 0 ? 0 : layout.Lines.back().EndCharacter;
    }
    layout.Quads.insert(layout.Quads.begin(), outlines.begin(), outlines.end());
}

TextLine TextSystem::EmitLine(const Arrangement& arrangement, const PlacedLine& line, float baseline,
                              const TextSettings& settings, float boxWidth, TextLayout& layout,
                              std::vector<TextQuad>& outlines) {
    const PlacedParagraph& placed = *line.Paragraph;
    const TextParagraph& paragraph = *placed.Paragraph;
    const std::vector<ShapedGlyph> glyphs = paragraph.LineGlyphs(line.Span);
    const float size = arrangement.Size;

    TextLine shown;
    shown.FirstCharacter = placed.FirstCharacter + paragraph.CharacterAt(line.Span.Start);
    // The line break belongs to the last line of its paragraph: "ab" and a break give EndCharacter
    // 3.
    const bool endsParagraph = line.Span.Next == paragraph.Text.size();
    shown.EndCharacter =
        placed.FirstCharacter + paragraph.CharacterAt(line.Span.Next) + (endsParagraph && placed.EndsWithBreak ? 1 : 0);
    shown.Baseline = baseline;
    shown.Ascent = line.Ascent * size;
    shown.Descent = line.Descent * size;
    // Summed from the glyphs to be drawn, not taken from the span: a wrapped line is shaped again
    // and may join letters differently, and alignment must match what is drawn.
    for (const ShapedGlyph& glyph : glyphs) {
        shown.Width += glyph.Advance * size * paragraph.RunScale[paragraph.RunAt(glyph.Cluster)];
    }
    // A right-to-left paragraph in a text of several lines is read from the right edge: laid out for the left
    // one, its lines stand against the right instead, each starting where the eye looks for it. A one-line label
    // keeps its place beside whatever it was laid out next to.
    HorizontalAlignment align = settings.AlignHorizontal;
    if (align == HorizontalAlignment::Left && paragraph.Direction == TextDirection::RightToLeft &&
        arrangement.Lines.size() > 1)
        align = HorizontalAlignment::Right;
    if (align == HorizontalAlignment::Center) shown.Left = std::round((boxWidth - shown.Width) / 2);
    if (align == HorizontalAlignment::Right) shown.Left = std::round(boxWidth - shown.Width);

    const float pageSize = static_cast<float>(atlas.PageSize());
    float pen = shown.Left;
    for (const ShapedGlyph& glyph : glyphs) {
        // Size and colour come from the run of the glyph's first character, so a ligature across
        // two runs takes those of the first.
        const size_t runIndex = paragraph.RunAt(glyph.Cluster);
        const float glyphSize = size * paragraph.RunScale[runIndex];
        const int character = placed.FirstCharacter + paragraph.CharacterAt(glyph.Cluster);
        // Counted before the visibility test, so the number does not change as characters are
        // revealed.
        if (glyph.Glyph == 0) ++layout.MissingGlyphCount;
        const bool visible = settings.MaxVisibleCharacters < 0 || character < settings.MaxVisibleCharacters;
        if (visible) {
            // The atlas holds whole pixel sizes, and the quad makes up the difference: a glyph
            // size of 20.4 uses the picture for 20 at scale 1.02.
            const int pixels = std::max(1, static_cast<int>(std::lround(glyphSize)));
            const float scale = glyphSize / pixels;
            // Whole-pixel pen positions keep stems sharp; the fractions still add up along the line.
            const Vec2 origin = glm::round(Vec2(pen + glyph.OffsetX * glyphSize, baseline + glyph.OffsetY * glyphSize));
            const Color32 colour = paragraph.Runs[runIndex].Colour.value_or(settings.Colour);
            const AtlasGlyph& fill = atlas.Get(*glyph.Variant, glyph.Glyph, pixels);
            // A negative page means there is no picture to draw. The quad is built before the
            // atlas is asked for the outline, so `fill` is not needed past that call.
            if (fill.Page >= 0) {
                layout.Quads.push_back(MakeQuad(fill, origin, scale, pageSize,
                                                fill.IsColour ? WhiteWithAlpha(colour) : colour, character));
            }
            if (settings.OutlineWidth > 0) {
                // The quad will be scaled, so the width is divided by the scale first: 2.04 pixels
                // at scale 1.02 asks the atlas for 2.
                const AtlasGlyph& outline =
                    atlas.Get(*glyph.Variant, glyph.Glyph, pixels, settings.OutlineWidth / scale);
                if (outline.Page >= 0) {
                    outlines.push_back(MakeQuad(outline, origin, scale, pageSize, settings.OutlineColour, character));
                }
            }
        }
        // Runs for hidden and missing pictures as well, so the glyphs after them keep their
        // places. The pen itself is not rounded.
        pen += glyph.Advance * glyphSize;
    }
    return shown;
}

// The widest line with wrapping off, at settings.Size even when best fit is on.
float TextSystem::PreferredWidth(std::string_view text, const TextSettings& settings) {
    const Font& font = FontFor(settings);
    const StyledText styled = settings.Markup ? StyledText::Parse(text) : StyledText::Plain(text);
    const std::vector<PlacedParagraph> paragraphs = Prepare(styled, font, settings);
    return Arrange(paragraphs, font, settings, settings.Size, {Unbounded, Unbounded}, false).WidestLine();
}

// The height of all lines when wrapped at `width`, whatever the overflow settings say, and also at
// settings.Size rather than a best fit.
float TextSystem::PreferredHeight(std::string_view text, const TextSettings& settings, float width) {
    const Font& font = FontFor(settings);
    const StyledText styled = settings.Markup ? StyledText::Parse(text) : StyledText::Plain(text);
    const std::vector<PlacedParagraph> paragraphs = Prepare(styled, font, settings);
    const Arrangement arrangement = Arrange(paragraphs, font, settings, settings.Size, {width, Unbounded}, true);
    return arrangement.Height(arrangement.Lines.size());
}

} // namespace engine
