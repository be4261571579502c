#pragma once

#include "engine/math/Color.h"

#include <string>

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
/// Wrap breaks lines at the box's width; Overflow keeps each paragraph on one line.
enum class HorizontalOverflow { Wrap, Overflow };
/// Truncate drops the lines that do not fit the box's height; Overflow shows them beyond it.
enum class VerticalOverflow { Truncate, Overflow };

/// How a text is set into its box: font, size and colour, and how its lines wrap, align and fit.
struct TextSettings {
    std::string Font = "Sans"; ///< A name in the font library.
    float Size = 32;           ///< Pixels per em.
    bool Bold = false;
    bool Italic = false;
    Color32 Colour{255, 255, 255, 255};

    HorizontalAlignment AlignHorizontal = HorizontalAlignment::Left;
    VerticalAlignment AlignVertical = VerticalAlignment::Top;
    HorizontalOverflow OverflowHorizontal = HorizontalOverflow::Wrap;
    VerticalOverflow OverflowVertical = VerticalOverflow::Overflow;
    /// Times the font's line height. Negative stacks lines upwards: the first line is the bottom one, which is
    /// how right-to-left text that arrives in display order reads from the top.
    float LineSpacing = 1;

    /// Picks the largest whole size between the two that fits the box (Size is then ignored).
    bool BestFit = false;
    float BestFitMinSize = 10; ///< Pixels per em.
    float BestFitMaxSize = 40; ///< Pixels per em.

    bool Markup = true; ///< Off shows tags as written.
    /// The text is already shaped and in display order (Arabic prepared by the game): it is drawn left to
    /// right as it comes, with no second reordering.
    bool VisualOrder = false;

    float OutlineWidth = 0; ///< Pixels around each glyph; 0 draws none.
    Color32 OutlineColour{0, 0, 0, 255};

    /// Characters drawn from the start, markup left out (typing effects); -1 draws all. Lines do not move.
    int MaxVisibleCharacters = -1;
};

} // namespace engine
