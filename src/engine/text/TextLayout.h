#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {

/// One glyph (or its outline) placed in the box: pixels with y up from the box's bottom-left corner, and the
/// part of an atlas page it shows. What the UI turns into two triangles.
struct TextQuad {
    Vec2 Min{0, 0}; ///< Bottom-left corner.
    Vec2 Max{0, 0}; ///< Top-right corner.
    /// Texture coordinates at Min and at Max. V counts from the page's first stored row, so UvMin.y > UvMax.y.
    Vec2 UvMin{0, 0};
    Vec2 UvMax{0, 0};
    Color32 Colour{255, 255, 255, 255}; ///< Colour glyphs (emoji) get white, keeping the text's alpha.
    int Page = 0;                       ///< Atlas page.
    int Character = 0;                  ///< Index of the character drawn (markup left out), for effects per character.
};

/// A laid-out line, in reading order.
struct TextLine {
    int FirstCharacter = 0;
    int EndCharacter = 0; ///< One past the last character, counting the spaces and line break after it.
    float Baseline = 0;   ///< Pixels up from the box's bottom.
    float Left = 0;       ///< Pixels from the box's left to the first glyph's pen position.
    float Width = 0;      ///< Pixels, trailing spaces left out.
    float Ascent = 0;     ///< Pixels above the baseline.
    float Descent = 0;    ///< Pixels below the baseline.
};

/// Text laid out in a box: quads to draw (all outlines first, then the glyphs over them), its lines and the
/// facts the UI asks about.
struct TextLayout {
    std::vector<TextQuad> Quads;
    std::vector<TextLine> Lines; ///< The lines shown.
    float Size = 0;              ///< Pixels per em used: the best fit when that is on.
    Vec2 UsedSize{0, 0};         ///< Widest line by the height of the lines shown.
    bool Fits = true;            ///< Everything fits the box without breaking inside a word.
    int CharacterCount = 0;      ///< Characters of the text, markup left out.
    /// Characters on the lines shown: below CharacterCount when lines were truncated.
    int VisibleCharacterCount = 0;
    /// Glyphs drawn as the missing-glyph box because no font of the chain has them.
    int MissingGlyphCount = 0;
};

} // namespace engine
