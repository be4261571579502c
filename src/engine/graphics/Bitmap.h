#pragma once

#include "engine/graphics/GraphicsTypes.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

/// A picture in memory: RGBA with 8 bits a channel, not premultiplied. Rows are kept bottom row first, as
/// textures and the game read them; PNG files are written and read top row first.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color32 fill = Color32(0, 0, 0, 0));

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return pixels.empty(); }

    /// x from the left, y from the bottom; both must be inside.
    Color32 Pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void SetPixel(int x, int y, Color32 colour) { pixels[size_t(y) * size_t(width) + size_t(x)] = colour; }
    /// All pixels, bottom row first.
    std::span<const Color32> Pixels() const { return pixels; }
    std::span<Color32> Pixels() { return pixels; }

    /// Bilinear sample at texture coordinates (0, 0 = bottom left corner, 1, 1 = top right), repeating outside
    /// [0, 1). Channels in [0, 1].
    Color SampleBilinear(float u, float v) const;
    /// The next mipmap level: half as wide and as high (rounded down, at least 1), each texel the bilinear blend of
    /// this picture at its centre, clamped at the edges, in the steps that GL's own levels take.
    Bitmap HalfSize() const;

    /// Throws GraphicsError naming the file when it is missing or not a PNG.
    static Bitmap LoadPng(const std::filesystem::path& path);
    static Bitmap DecodePng(std::span<const uint8_t> bytes);
    /// Throws GraphicsError when the file cannot be written.
    void SavePng(const std::filesystem::path& path) const;
    std::vector<uint8_t> EncodePng() const;

    /// Draws an SVG document scaled to fill width x height pixels (the aspect ratio is not kept).
    static Bitmap RasteriseSvg(const std::filesystem::path& path, int width, int height);
    /// The size an SVG document declares, in pixels.
    static Vec2 SvgSize(const std::filesystem::path& path);
    static Bitmap RasteriseSvgText(std::string_view svg, int width, int height);

private:
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

} // namespace engine
