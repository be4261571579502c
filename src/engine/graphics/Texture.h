#pragma once

#include "engine/graphics/Bitmap.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace engine {

enum class FilterMode {
    Point,     ///< Nearest texel, no mipmaps.
    Bilinear,  ///< Blend of the four nearest texels, nearest mipmap level.
    Trilinear, ///< Bilinear within and between mipmap levels.
};

enum class WrapMode { Repeat, Clamp };

enum class TextureDimension { Texture2D, Texture3D };

/// How the GPU keeps a 2D picture's texels.
enum class TextureFormat {
    Rgba,           ///< Four bytes a texel.
    LuminanceAlpha, ///< Two bytes a texel, sampled as (grey, grey, grey, alpha): for pictures whose red, green
                    ///< and blue are equal everywhere. Pixels handed in are RGBA; their red and alpha are kept.
};

/// Options for a picture on the GPU.
struct TextureOptions {
    FilterMode Filter = FilterMode::Bilinear;
    WrapMode Wrap = WrapMode::Repeat;
    bool Mipmaps = true;
    /// Keep the picture in memory too, for sampling on the CPU (`Readable()`).
    bool KeepReadable = false;
    TextureFormat Format = TextureFormat::Rgba;
};

/// A picture on the GPU: a 2D texture (RGBA8, or grey and alpha) with optional mipmaps, or a clamped 3D RGBA8
/// volume (for colour grading tables). Needs a current graphics context for its whole life.
class Texture {
public:
    /// Uploads image (bottom row first, as Bitmap keeps it).
    explicit Texture(const Bitmap& image, TextureOptions options = {});
    /// An empty 2D texture whose contents a render target writes.
    Texture(int width, int height, TextureOptions options);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A clamped, bilinear volume of width x height x depth texels; slice z starts at texels[z * width * height],
    /// each slice bottom row first.
    static std::shared_ptr<Texture> Create3D(int width, int height, int depth, std::span<const Color32> texels);
    static std::shared_ptr<Texture> Create(const Bitmap& image, TextureOptions options = {});

    /// Replaces the whole picture (the size may change); mipmaps are rebuilt.
    void Upload(const Bitmap& image);
    /// Replaces a rectangle of texels from rows of `rowLength` pixels (the picture it is cut from), first row
    /// first. The kept readable copy, if any, is not updated.
    void UploadRegion(Vec2i corner, Vec2i size, const Color32* pixels, int rowLength);
    /// Makes a rectangle of texels clear (all zero), without a picture of its size.
    void ClearRegion(Vec2i corner, Vec2i size);

    int Width() const { return width; }
    int Height() const { return height; }
    int Depth() const { return depth; }
    TextureDimension Dimension() const { return dimension; }
    const TextureOptions& Options() const { return options; }
    /// The kept picture, or null when the texture was not made readable.
    const Bitmap* Readable() const { return readable ? &*readable : nullptr; }
    std::string Name;

    /// The GL name, for the renderer.
    unsigned int Handle() const { return handle; }

private:
    Texture() = default;
    void ApplySampling();
    /// Uploads every mipmap level below the first, made from `image`.
    void UploadLevels(const Bitmap& image);

    unsigned int handle = 0;
    int width = 0;
    int height = 0;
    int depth = 1;
    TextureDimension dimension = TextureDimension::Texture2D;
    TextureOptions options;
    std::optional<Bitmap> readable;
};

} // namespace engine
