#pragma once

#include "engine/text/Shaper.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {

class LineBreaker;

/// One line of a paragraph as byte offsets, before it is placed.
struct LineSpan {
    uint32_t Start = 0;
    uint32_t End = 0;        ///< Trailing spaces left out.
    uint32_t Next = 0;       ///< Where the next line starts.
    float Width = 0;         ///< Ems of the base size.
    bool BrokenWord = false; ///< Broken inside a word that is wider than the line.
};

/// A paragraph made ready for layout at any size: its text and style runs, the font of every cluster, its
/// glyphs shaped once, widths and break opportunities. Widths are in ems of the base size, so best fit only
/// breaks lines again; only lines that wrap are shaped again, to reorder and join them as lines.
struct TextParagraph {
    std::string Text;
    std::vector<TextRun> Runs;
    std::vector<float> RunScale; ///< Size of each run over the base size.
    std::vector<FaceRange> Faces;
    std::vector<ShapedGlyph> Glyphs; ///< The whole paragraph as one line, in display order.
    TextDirection Direction = TextDirection::LeftToRight;
    bool VisualOrder = false;

    std::vector<uint32_t> CharacterOffsets; ///< Byte offset of each character, then Text.size().
    std::vector<bool> IsSpace;              ///< Per character.
    std::vector<float> WidthBefore;         ///< Per byte offset, then Text.size(): ems of earlier characters.
    std::vector<uint32_t> Breaks;           ///< Where a line may start, ending with Text.size().
    std::vector<uint32_t> Graphemes;        ///< Where clusters start, for breaking inside words.
    /// Ems of the base size that glyphs of another font (a fallback) reach above and below the baseline, 0 when
    /// the paragraph's own font draws it all. Fallback scripts have taller letters than a display face's short
    /// lines allow for: the paragraph's lines grow to hold them, all by as much, so that they keep one pitch.
    float FallbackAbove = 0;
    float FallbackBelow = 0;

    static constexpr float NoWrap = std::numeric_limits<float>::infinity();

    /// `runs` cover `text`; `baseSize` is the settings' size, against which run sizes are scaled.
    static TextParagraph Prepare(const FontLibrary& library, LineBreaker& breaker, std::string text,
                                 std::vector<TextRun> runs, const Font& font, FontStyle style, float baseSize,
                                 bool visualOrder);

    /// Greedy breaking at the opportunities: as much on each line as fits `maxWidth` ems; a word wider than a
    /// line is broken between its clusters. At least one line, also for an empty paragraph.
    std::vector<LineSpan> BreakLines(float maxWidth) const;
    /// Glyphs of one line in display order: the paragraph's own when it is one line, shaped again otherwise.
    std::vector<ShapedGlyph> LineGlyphs(const LineSpan& line) const;

    float Width(uint32_t start, uint32_t end) const { return WidthBefore[end] - WidthBefore[start]; }
    int CharacterAt(uint32_t offset) const;
    size_t RunAt(uint32_t offset) const;
    int CharacterCount() const { return static_cast<int>(CharacterOffsets.size()) - 1; }

private:
    uint32_t TrimEnd(uint32_t start, uint32_t end) const;
    LineSpan MakeLine(uint32_t start, uint32_t next, bool brokenWord) const;
    uint32_t BreakInsideWord(uint32_t start, uint32_t limit, float maxWidth) const;
};

} // namespace engine
