#pragma once

#include "engine/math/Color.h"
#include "engine/text/TextLayout.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class TextSystem;

/// Rendered text: RGBA pixels with straight alpha, rows top first, and how much of them the text uses,
/// counted from the top-left corner.
struct TextPixels {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
    int UsedWidth = 0;
    int UsedHeight = 0;

    Color32 At(int x, int y) const;
};

/// Renders text straight to pixels for pictures made on the fly (a name to show in 3D, a picture to share):
/// one line in one colour, a title and a line in two colours and sizes, or text wrapped in a box.
class TextToPixels {
public:
    explicit TextToPixels(TextSystem& text) : text(text) {}

    /// One line in one colour, `size` pixels per em; the pixels are cut to the text.
    TextPixels Line(std::string_view line, std::string_view font, Color32 colour, float size);
    /// Characters from `secondStart` on take the second colour and `secondSizeFactor` times the size; the
    /// pixels are cut to the text.
    TextPixels TwoPart(std::string_view line, std::string_view font, Color32 colour, Color32 secondColour,
                       float secondSizeFactor, int secondStart, float size);
    /// Wrapped into a box of `width` x `height` pixels from its top-left; the pixels are the box.
    TextPixels Box(std::string_view box, std::string_view font, float size, int width, int height, Color32 colour);

    /// Draws the quads of a layout over transparent pixels, `offset` moving them. Quads are sampled with
    /// bilinear filtering, so scaled glyphs come out smooth; whole-pixel ones are copied exactly.
    TextPixels Draw(const TextLayout& layout, int width, int height, Vec2 offset = {0, 0}) const;

private:
    TextPixels CutToText(const TextLayout& layout) const;

    TextSystem& text;
};

} // namespace engine
