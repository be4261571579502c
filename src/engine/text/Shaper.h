#pragma once

#include "engine/text/FontLibrary.h"
#include "engine/text/Markup.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

enum class TextDirection { LeftToRight, RightToLeft };

/// A stretch of text drawn by one font variant, in byte offsets.
struct FaceRange {
    uint32_t Start = 0;
    uint32_t End = 0;
    const FontVariant* Variant = nullptr;
};

/// One glyph out of the shaper, in display order.
struct ShapedGlyph {
    uint32_t Glyph = 0; ///< 0 is the font's missing-glyph box.
    const FontVariant* Variant = nullptr;
    uint32_t Cluster = 0; ///< Byte offset of the first character it draws.
    float Advance = 0;    ///< Ems of the glyph's size.
    float OffsetX = 0;    ///< Ems.
    float OffsetY = 0;    ///< Ems, up.
};

/// Turns characters into positioned glyphs: picks the font for each grapheme cluster along the fallback
/// chain, splits a line into runs of one face, script and direction (FriBidi), shapes each with HarfBuzz and
/// puts the runs in display order.
class Shaper {
public:
    /// Ranges of one variant covering `text`. Each grapheme cluster takes the first font of the chain that has
    /// all its characters, in the style of the run it is in; spaces and punctuation stay with the font before
    /// them when it has them, so that Arabic or Chinese is not cut into pieces at every space.
    static std::vector<FaceRange> ChooseFaces(const FontLibrary& library, std::string_view text,
                                              std::span<const TextRun> runs, const Font& font, FontStyle base);
    /// The direction of the first strong character; left to right when there is none.
    static TextDirection ParagraphDirection(std::string_view text);
    /// Glyphs of one line in display order. With `visualOrder` the characters are laid left to right as they
    /// come, with no reordering (text that is already in display order).
    static std::vector<ShapedGlyph> Shape(std::string_view text, std::span<const FaceRange> faces,
                                          TextDirection direction, bool visualOrder);
    /// Byte offsets where grapheme clusters start, from 0.
    static std::vector<uint32_t> GraphemeStarts(std::string_view text);
};

} // namespace engine
