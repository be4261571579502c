/*
 * Turns text into standalone RGBA pictures on the CPU. The text system lays a string out as quads,
 * and Draw samples each quad from its atlas page, tints it and blends it into a buffer that starts
 * clear. Layout y points up while the buffer stores its top row first, so the flip happens where a
 * pixel is written. Line and TwoPart lay out in an empty box and size the picture from the result,
 * while Box fixes the size beforehand.
 */
#include "engine/text/TextToPixels.h"

#include "engine/text/TextSystem.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Channels run from 0 to 255 as floats, so filtering and tinting round only once, when BlendOver
// stores bytes.
struct Texel {
    float Red = 0;
    float Green = 0;
    float Blue = 0;
    float Alpha = 0;
};

// Anything outside the page reads as clear, so sampling at a page border fades out instead of
// indexing past the pixels.
Texel Fetch(const AtlasPage& page, int x, int y) {
    if (x < 0 || y < 0 || x >= page.Size || y >= page.Rows()) return {};
    const uint8_t* pixel = &page.Rgba[(static_cast<size_t>(y) * page.Size + x) * 4];
    return {float(pixel[0]), float(pixel[1]), float(pixel[2]), float(pixel[3])};
}

/// Bilinear sample at a texel-space position, with premultiplied weights so that clear texels add no colour.
Texel Sample(const AtlasPage& page, float x, float y) {
    // Floor, not a plain cast, because positions can be negative: x = -0.25 gives left = -1 and
    // across = 0.75, keeping every weight between 0 and 1.
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    const float across = x - left;
    const float down = y - top;
    Texel sum;
    const std::pair<int, int> corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& [dx, dy] : corners) {
        const float weight = (dx ? across : 1 - across) * (dy ? down : 1 - down);
        if (weight == 0) continue;
        const Texel texel = Fetch(page, left + dx, top + dy);
        const float alpha = texel.Alpha * weight;
        sum.Red += texel.Red * alpha;
        sum.Green += texel.Green * alpha;
        sum.Blue += texel.Blue * alpha;
        sum.Alpha += alpha;
    }
    // Back to straight colour: halfway between opaque red and a clear texel, Red sums to 255 *
    // 127.5 and Alpha to 127.5, giving full red at half alpha rather than a darkened red.
    if (sum.Alpha > 0) {
        sum.Red /= sum.Alpha;
        sum.Green /= sum.Alpha;
        sum.Blue /= sum.Alpha;
    }
    return sum;
}

/// Straight-alpha "over": the source drawn on top of what is there.
void BlendOver(uint8_t* target, const Texel& source) {
    const float sourceAlpha = source.Alpha / 255.0f;
    const float targetAlpha = target[3] / 255.0f;
    const float alpha = sourceAlpha + targetAlpha * (1 - sourceAlpha);
    // With both sides clear there is nothing to mix, and the division below would be by zero.
    if (alpha <= 0) return;
    const float channels[3] = {source.Red, source.Green, source.Blue};
    for (int channel = 0; channel < 3; ++channel) {
        const float mixed =
            (channels[channel] * sourceAlpha + target[channel] * targetAlpha * (1 - sourceAlpha)) / alpha;
        target[channel] = static_cast<uint8_t>(std::clamp(std::lround(mixed), 0l, 255l));
    }
    target[3] = static_cast<uint8_t>(std::clamp(std::lround(alpha * 255.0f), 0l, 255l));
}

} // namespace

Color32 TextPixels::At(int x, int y) const {
    // Row 0 is the top; x and y must lie inside the picture.
    const uint8_t* pixel = &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TextPixels TextToPixels::Draw(const TextLayout& layout, int width, int height, Vec2 offset) const {
    TextPixels pixels;
    pixels.Width = std::max(0, width);
    pixels.Height = std::max(0, height);
    pixels.Rgba.assign(static_cast<size_t>(pixels.Width) * pixels.Height * 4, 0);
    const GlyphAtlas& atlas = text.Atlas();
    const float pageSize = static_cast<float>(atlas.PageSize());
    for (const TextQuad& quad : layout.Quads) {
        const AtlasPage& page = atlas.Page(quad.Page);
        const Vec2 min = quad.Min + offset;
        const Vec2 max = quad.Max + offset;
        const Vec2 extent = max - min;
        // An empty quad covers no pixel, and its extent is a divisor below.
        if (extent.x <= 0 || extent.y <= 0) continue;
        const int fromX = std::max(0, static_cast<int>(std::floor(min.x)));
        const int toX = std::min(pixels.Width, static_cast<int>(std::ceil(max.x)));
        const int fromY = std::max(0, static_cast<int>(std::floor(min.y)));
        const int toY = std::min(pixels.Height, static_cast<int>(std::ceil(max.y)));
        for (int y = fromY; y < toY; ++y) {
            for (int x = fromX; x < toX; ++x) {
                const Vec2 centre{x + 0.5f, y + 0.5f};
                // The loop range is rounded outwards, so this picks the pixels whose centres are
                // inside: from 2.6 to 5.2 the loop visits 2 to 5 and keeps 3 and 4. The half-open
                // test stops two quads sharing an edge from both drawing a centre on it.
                if (centre.x < min.x || centre.x >= max.x || centre.y < min.y || centre.y >= max.y) continue;
                const Vec2 along = (centre - min) / extent;
                const Vec2 uv = quad.UvMin + along * (quad.UvMax - quad.UvMin);
                // Texel centres sit at half positions, so the centre of texel 10, at 10.5, becomes
                // exactly 10 and is read without blending in its neighbours.
                Texel texel = Sample(page, uv.x * pageSize - 0.5f, uv.y * pageSize - 0.5f);
                texel.Red = texel.Red * quad.Colour.R / 255.0f;
                texel.Green = texel.Green * quad.Colour.G / 255.0f;
                texel.Blue = texel.Blue * quad.Colour.B / 255.0f;
                texel.Alpha = texel.Alpha * quad.Colour.A / 255.0f;
                const int row = pixels.Height - 1 - y;
                BlendOver(&pixels.Rgba[(static_cast<size_t>(row) * pixels.Width + x) * 4], texel);
            }
        }
    }
    pixels.UsedWidth = std::min(pixels.Width, static_cast<int>(std::ceil(layout.UsedSize.x)));
    pixels.UsedHeight = std::min(pixels.Height, static_cast<int>(std::ceil(layout.UsedSize.y)));
    return pixels;
}

TextPixels TextToPixels::CutToText(const TextLayout& layout) const {
    // Laid out from the top-left of an empty box, so the lines hang below y = 0; slants, outlines and emoji
    // may reach past the lines, and the pixels take them in.
    Vec2 min{0, -layout.UsedSize.y};
    Vec2 max{layout.UsedSize.x, 0};
    for (const TextQuad& quad : layout.Quads) {
        min = glm::min(min, quad.Min);
        max = glm::max(max, quad.Max);
    }
    // Rounding outwards keeps the shift whole, so quads keep their fractional positions: corners
    // (-1.5, -20.2) and (40.3, 0) become (-2, -21) and (41, 0), a 43 x 21 picture shifted by (2,
    // 21).
    min = glm::floor(min);
    max = glm::ceil(max);
    TextPixels pixels = Draw(layout, static_cast<int>(max.x - min.x), static_cast<int>(max.y - min.y), -min);
    pixels.UsedWidth = pixels.Width;
    pixels.UsedHeight = pixels.Height;
    return pixels;
}

namespace {

/// One unwrapped line of plain text: the platform's pictures of names and titles never read markup.
TextSettings SingleLine(std::string_view font, Color32 colour, float size) {
    TextSettings settings;
    settings.Font = font;
    settings.Size = size;
    settings.Colour = colour;
    settings.Markup = false;
    settings.OverflowHorizontal = HorizontalOverflow::Overflow;
    return settings;
}

} // namespace

TextPixels TextToPixels::Line(std::string_view line, std::string_view font, Color32 colour, float size) {
    return CutToText(text.Layout(line, SingleLine(font, colour, size), {0, 0}));
}

TextPixels TextToPixels::TwoPart(std::string_view line, std::string_view font, Color32 colour, Color32 secondColour,
                                 float secondSizeFactor, int secondStart, float size) {
    StyledText styled = StyledText::Plain(line);
    size_t offset = 0;
    // secondStart counts code points while runs hold byte offsets: in "é12" a start of 1 becomes
    // offset 2. A start at or past the end leaves the whole line in the first style.
    for (int character = 0; character < secondStart && offset < line.size(); ++character)
        Utf8::Next(line, offset);
    if (offset < line.size()) {
        // Copied before the first run is shortened, so the second keeps the original End.
        TextRun second = styled.Runs.front();
        second.Start = static_cast<uint32_t>(offset);
        second.Colour = secondColour;
        second.SizeFactor = secondSizeFactor;
        styled.Runs.front().End = second.Start;
        styled.Runs.push_back(second);
        // A start of zero or less leaves the first run empty, so it is dropped.
        if (offset == 0) styled.Runs.erase(styled.Runs.begin());
    }
    return CutToText(text.Layout(styled, SingleLine(font, colour, size), {0, 0}));
}

TextPixels TextToPixels::Box(std::string_view box, std::string_view font, float size, int width, int height,
                             Color32 colour) {
    TextSettings settings;
    settings.Font = font;
    settings.Size = size;
    settings.Colour = colour;
    settings.Markup = false;
    settings.OverflowVertical = VerticalOverflow::Truncate;
    const Vec2 area{static_cast<float>(width), static_cast<float>(height)};
    // Layout and picture share one size, so no offset is needed.
    return Draw(text.Layout(box, settings, area), width, height);
}

} // namespace engine
