/*
 * Prepares a paragraph once and then answers questions about its lines from stored tables. Prepare
 * shapes the text and builds the tables of characters, widths, breaks and clusters. BreakLines
 * uses those tables alone to cut the text into LineSpans, so trying another width costs no
 * shaping, and LineGlyphs turns one span into glyphs. Positions are byte offsets into Text
 * throughout; CharacterAt and RunAt map them to characters and style runs.
 */
#include "engine/text/TextParagraph.h"

#include "engine/text/LineBreaker.h"
#include "engine/text/Utf8.h"

#include <utf8proc.h>

#include <algorithm>

namespace engine {

namespace {

// Rounding in the width sums must not push a line that exactly fits onto the next one.
constexpr float FitTolerance = 1e-4f;

} // namespace

TextParagraph TextParagraph::Prepare(const FontLibrary& library, LineBreaker& breaker, std::string text,
                                     std::vector<TextRun> runs, const Font& font, FontStyle style, float baseSize,
                                     bool visualOrder) {
    // Tabs and carriage returns have no glyph in most fonts; they lay out as spaces.
    std::replace(text.begin(), text.end(), '\t', ' ');
    // Both replacements swap one byte for one byte, so the offsets in `runs` still hold.
    std::replace(text.begin(), text.end(), '\r', ' ');

    TextParagraph paragraph;
    paragraph.Text = std::move(text);
    paragraph.Runs = std::move(runs);
    // RunAt falls back to the last run, so there must be at least one.
    if (paragraph.Runs.empty()) paragraph.Runs.push_back(TextRun{0, static_cast<uint32_t>(paragraph.Text.size())});
    paragraph.VisualOrder = visualOrder;
    for (const TextRun& run : paragraph.Runs) {
        // A run of size 48 over a base of 32 scales by 1.5, times its factor. A run without a
        // size, or a base of 0, leaves the factor alone to count.
        const float size = run.Size && baseSize > 0 ? *run.Size / baseSize : 1.0f;
        paragraph.RunScale.push_back(size * run.SizeFactor);
    }

    paragraph.Faces = Shaper::ChooseFaces(library, paragraph.Text, paragraph.Runs, font, style);
    paragraph.Direction = visualOrder ? TextDirection::LeftToRight : Shaper::ParagraphDirection(paragraph.Text);
    paragraph.Glyphs = Shaper::Shape(paragraph.Text, paragraph.Faces, paragraph.Direction, visualOrder);

    std::vector<char32_t> codepoints;
    Utf8::Decode(paragraph.Text, codepoints, &paragraph.CharacterOffsets);
    // The extra entry lets CharacterAt take the end of the text, where it returns the character
    // count.
    paragraph.CharacterOffsets.push_back(static_cast<uint32_t>(paragraph.Text.size()));
    paragraph.IsSpace.reserve(codepoints.size());
    for (const char32_t codepoint : codepoints) {
        const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(codepoint));
        paragraph.IsSpace.push_back(category == UTF8PROC_CATEGORY_ZS);
    }

    // Glyphs come in display order but widths are summed in reading order, so advances are first
    // gathered at the byte where each cluster starts. A ligature puts its whole advance on its
    // first character.
    std::vector<float> advances(paragraph.Text.size() + 1, 0.0f);
    for (const ShapedGlyph& glyph : paragraph.Glyphs) {
        const float scale = paragraph.RunScale[paragraph.RunAt(glyph.Cluster)];
        advances[glyph.Cluster] += glyph.Advance * scale;
        // Emoji are pictures drawn to the em and may stand a little proud of the line, as they do elsewhere.
        if (glyph.Variant->Owner == &font || glyph.Variant->Face->IsColour()) continue;
        // Synthetic weight thickens the outline by half its strength on every side.
        const FontFace::Ink ink = glyph.Variant->Face->InkOf(glyph.Glyph);
        const float bolder = glyph.Variant->EmboldenEm / 2;
        // An upward offset adds to the reach above and takes from the reach below. Ink 0.9 above
        // with an EmboldenEm of 0.04 and no offset reaches 0.92 at scale 1.
        paragraph.FallbackAbove = std::max(paragraph.FallbackAbove, (ink.Above + bolder + glyph.OffsetY) * scale);
        paragraph.FallbackBelow = std::max(paragraph.FallbackBelow, (ink.Below + bolder - glyph.OffsetY) * scale);
    }
    paragraph.WidthBefore.resize(paragraph.Text.size() + 1, 0.0f);
    // Running sums make Width a single subtraction. A two-byte character 0.5 wide followed by a
    // one-byte one 0.6 wide gives 0, 0.5, 0.5, 1.1.
    for (size_t offset = 0; offset < paragraph.Text.size(); ++offset) {
        paragraph.WidthBefore[offset + 1] = paragraph.WidthBefore[offset] + advances[offset];
    }

    paragraph.Breaks = breaker.Opportunities(paragraph.Text);
    paragraph.Graphemes = Shaper::GraphemeStarts(paragraph.Text);
    return paragraph;
}

// Finds the last character that starts at or before the offset, so a byte inside a character gives
// that character. With offsets 0, 1, 3, byte 2 gives 1 and the end, 3, gives 2.
int TextParagraph::CharacterAt(uint32_t offset) const {
    const auto found = std::upper_bound(CharacterOffsets.begin(), CharacterOffsets.end(), offset);
    return static_cast<int>(found - CharacterOffsets.begin()) - 1;
}

// The first run that ends past the offset; the end of the text belongs to the last run.
size_t TextParagraph::RunAt(uint32_t offset) const {
    const auto found = std::upper_bound(Runs.begin(), Runs.end(), offset,
                                        [](uint32_t value, const TextRun& run) { return value < run.End; });
    return found == Runs.end() ? Runs.size() - 1 : static_cast<size_t>(found - Runs.begin());
}

// Stops at `start`, so a stretch of nothing but spaces trims to zero width.
uint32_t TextParagraph::TrimEnd(uint32_t start, uint32_t end) const {
    const int first = CharacterAt(start);
    int last = CharacterAt(end);
    while (last > first && IsSpace[last - 1])
        --last;
    return CharacterOffsets[last];
}

// For "ab cd" cut at byte 3, End is 2 and Next is 3: the space is left out of the width but still
// belongs to this line.
LineSpan TextParagraph::MakeLine(uint32_t start, uint32_t next, bool brokenWord) const {
    LineSpan line;
    line.Start = start;
    line.Next = next;
    line.End = TrimEnd(start, next);
    line.Width = Width(start, line.End);
    line.BrokenWord = brokenWord;
    return line;
}

// Takes cluster boundaries after `start` for as long as the piece fits. With clusters 0.5 wide and
// a line of 1.2, boundaries 1 and 2 pass, 3 is too wide, and the cut is 2. The first boundary is
// taken without a test, so the line moves forward; 0 can mean "none yet" because boundaries past
// `start` are above 0.
uint32_t TextParagraph::BreakInsideWord(uint32_t start, uint32_t limit, float maxWidth) const {
    uint32_t cut = 0;
    for (auto cluster = std::upper_bound(Graphemes.begin(), Graphemes.end(), start);
         cluster != Graphemes.end() && *cluster < limit; ++cluster) {
        if (cut != 0 && Width(start, TrimEnd(start, *cluster)) > maxWidth + FitTolerance) break;
        cut = *cluster;
    }
    // Even a single cluster wider than the line goes on a line of its own.
    return cut != 0 ? cut : limit;
}

std::vector<LineSpan> TextParagraph::BreakLines(float maxWidth) const {
    std::vector<LineSpan> lines;
    const auto size = static_cast<uint32_t>(Text.size());
    if (size == 0) {
        lines.push_back(LineSpan{});
        return lines;
    }
    uint32_t start = 0;
    while (start < size) {
        uint32_t fitted = start;
        uint32_t overflowing = size;
        for (auto opportunity = std::upper_bound(Breaks.begin(), Breaks.end(), start); opportunity != Breaks.end();
             ++opportunity) {
            // Measured without trailing spaces, so a space that would stick out past the edge does
            // not push its word to the next line.
            if (Width(start, TrimEnd(start, *opportunity)) > maxWidth + FitTolerance) {
                overflowing = *opportunity;
                break;
            }
            fitted = *opportunity;
        }
        if (fitted > start) {
            lines.push_back(MakeLine(start, fitted, false));
            start = fitted;
        } else {
            // Not even the first opportunity fits. The overflowing one bounds the cut, and the
            // rest of the word starts the next line, where other words may join it.
            const uint32_t cut = BreakInsideWord(start, overflowing, maxWidth);
            lines.push_back(MakeLine(start, cut, true));
            start = cut;
        }
    }
    return lines;
}

std::vector<ShapedGlyph> TextParagraph::LineGlyphs(const LineSpan& line) const {
    std::vector<ShapedGlyph> glyphs;
    // The paragraph was not wrapped, so its own glyphs serve; those of trailing spaces, whose
    // clusters lie at or past End, are dropped.
    if (line.Start == 0 && line.Next == Text.size()) {
        std::copy_if(Glyphs.begin(), Glyphs.end(), std::back_inserter(glyphs),
                     [&](const ShapedGlyph& glyph) { return glyph.Cluster < line.End; });
        return glyphs;
    }
    std::vector<FaceRange> faces;
    for (const FaceRange& range : Faces) {
        const uint32_t start = std::max(range.Start, line.Start);
        const uint32_t end = std::min(range.End, line.End);
        if (start < end) faces.push_back({start - line.Start, end - line.Start, range.Variant});
    }
    const std::string_view text = std::string_view(Text).substr(line.Start, line.End - line.Start);
    glyphs = Shaper::Shape(text, faces, Direction, VisualOrder);
    // Shape counted from the start of the line, while callers look up runs and characters by
    // paragraph offset.
    for (ShapedGlyph& glyph : glyphs)
        glyph.Cluster += line.Start;
    return glyphs;
}

} // namespace engine
