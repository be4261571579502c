#pragma once

#include "engine/math/Rect.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Assets;

/// A picture for the UI, found by name ("ui/button" is assets/art/ui/button.svg). An optional description beside the
/// source (art/ui/button.yaml: `border: [l, b, r, t]`, `pivot: [x, y]`) gives the nine-slice border and the pivot.
/// One sprite pixel is one canvas unit.
struct Sprite {
    std::string Name;
    /// The texture the sprite lives on; the renderer loads it by this name.
    std::string Texture;
    /// Where it lies on the texture, in pixels from the bottom left.
    Rect Area;
    glm::vec2 TextureSize{0.0f};
    /// Nine-slice border in pixels: left, bottom, right, top.
    glm::vec4 Border{0.0f};
    glm::vec2 Pivot{0.5f};
    /// The source picture, for whoever rasterises it.
    std::filesystem::path Source;

    glm::vec2 Size() const { return Area.Size(); }
    bool HasBorder() const { return Border != glm::vec4(0.0f); }
    /// Texture coordinates of the sprite's corners: min u, min v, max u, max v.
    glm::vec4 OuterUv() const;
    /// The same inside the border.
    glm::vec4 InnerUv() const;

    /// Reads a sprite by name through the assets; none when there is no such picture.
    static std::shared_ptr<Sprite> Load(Assets& assets, std::string_view name);
};

/// RGBA pixels, rows from the bottom, straight (not premultiplied) alpha.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
};

/// Writes a picture as PNG (for screenshots and checks); throws `DataError` naming the file when it cannot.
void SavePng(const Picture& picture, const std::filesystem::path& file);

/// Pixel size an SVG file declares.
glm::vec2 SvgSize(const std::filesystem::path& file);
/// Draws an SVG file at `scale` times its declared size. Throws `DataError` naming the file when it cannot be read.
Picture RasteriseSvg(const std::filesystem::path& file, float scale = 1.0f);

} // namespace engine
