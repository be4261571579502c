/*
 * Creates GL textures from bitmaps, raw 3D texels or nothing at all, and replaces or clears parts
 * of them. LayoutOf picks the GL formats and Texels brings RGBA pixels into that layout, copying
 * only when it must. Upload sends level 0, then the smaller levels, then the sampling settings.
 * Methods that touch the texture bind it to the active texture unit and leave it bound.
 */
#include "engine/graphics/Texture.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {

// A mipmap filter is chosen only when Mipmaps is set, because a texture lacking its smaller levels
// is incomplete under such a filter and does not sample properly. Without mipmaps, Trilinear
// equals Bilinear.
GLint MinFilter(const TextureOptions& options) {
    switch (options.Filter) {
    case FilterMode::Point:
        return options.Mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    case FilterMode::Bilinear:
        return options.Mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    case FilterMode::Trilinear:
        return options.Mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    }
    return GL_LINEAR;
}

// The internal format and format arguments for glTexImage2D, with the size of one texel in the
// data handed over.
struct PixelLayout {
    GLint Internal;
    GLenum Format;
    size_t Bytes;
};

PixelLayout LayoutOf(TextureFormat format) {
    if (format == TextureFormat::LuminanceAlpha) return {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2};
    return {GL_RGBA8, GL_RGBA, 4};
}

/// The texels of a width x height block of RGBA pixels, `rowLength` pixels a row, in the format's layout: the
/// pixels themselves for RGBA, else a packed copy in `packed`.
const void* Texels(TextureFormat format, const Color32* pixels, int width, int height, int rowLength,
                   std::vector<uint8_t>& packed) {
    // The result points into either `pixels` or `packed`, so both must outlive the GL call that
    // reads it.
    if (format == TextureFormat::Rgba && rowLength == width) return pixels;
    const size_t bytes = LayoutOf(format).Bytes;
    packed.resize(size_t(width) * size_t(height) * bytes);
    uint8_t* out = packed.data();
    for (int row = 0; row < height; ++row) {
        // Steps by the source picture's row, not the block's: with rowLength 10 and width 3, row 2
        // starts at pixel 20.
        const Color32* in = pixels + size_t(row) * size_t(rowLength);
        for (int column = 0; column < width; ++column, out += bytes) {
            const Color32 pixel = in[column];
            if (format == TextureFormat::LuminanceAlpha) {
                out[0] = pixel.R;
                out[1] = pixel.A;
            } else {
                // Reached for RGBA only when the block is narrower than its source rows, so the
                // copy closes the gaps.
                std::memcpy(out, &pixel, sizeof(pixel));
            }
        }
    }
    return packed.data();
}

} // namespace

Texture::Texture(const Bitmap& image, TextureOptions options) : options(options) {
    // Upload binds this handle, so it has to exist first.
    glGenTextures(1, &handle);
    Upload(image);
}

Texture::Texture(int width, int height, TextureOptions options) : width(width), height(height), options(options) {
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    const PixelLayout layout = LayoutOf(options.Format);
    // A null pointer reserves storage without filling it; the texels are undefined until something
    // writes them.
    glTexImage2D(GL_TEXTURE_2D, 0, layout.Internal, width, height, 0, layout.Format, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists and there is no bitmap to keep. This must precede ApplySampling, which
    // would otherwise select a mipmap filter. `this->` is needed because the parameter hides the
    // member.
    this->options.Mipmaps = false;
    this->options.KeepReadable = false;
    ApplySampling();
}

Texture::~Texture() {
    if (handle) glDeleteTextures(1, &handle);
}

std::shared_ptr<Texture> Texture::Create(const Bitmap& image, TextureOptions options) {
    return std::make_shared<Texture>(image, options);
}

std::shared_ptr<Texture> Texture::Create3D(int width, int height, int depth, std::span<const Color32> texels) {
    // GL reads width x height x depth texels from the pointer without knowing the span's length,
    // so a mismatch is refused before any GL object is made.
    if (texels.size() != size_t(width) * size_t(height) * size_t(depth)) {
        throw GraphicsError(fmt::format("3D texture of {}x{}x{} needs {} texels, got {}", width, height, depth,
                                        size_t(width) * size_t(height) * size_t(depth), texels.size()));
    }
    // The default constructor is private, which rules out std::make_shared.
    std::shared_ptr<Texture> texture(new Texture());
    texture->width = width;
    texture->height = height;
    texture->depth = depth;
    // ApplySampling chooses its GL target from this, and Upload uses it to refuse 2D pictures.
    texture->dimension = TextureDimension::Texture3D;
    texture->options = {FilterMode::Bilinear, WrapMode::Clamp, false, false};
    glGenTextures(1, &texture->handle);
    glBindTexture(GL_TEXTURE_3D, texture->handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, width, height, depth, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    texture->ApplySampling();
    return texture;
}

void Texture::Upload(const Bitmap& image) {
    if (dimension != TextureDimension::Texture2D) throw GraphicsError("a 3D texture cannot take a 2D picture");
    width = image.Width();
    height = image.Height();
    glBindTexture(GL_TEXTURE_2D, handle);
    // Rows are tightly packed. At GL's default alignment of 4, a row of three two-byte texels
    // would be read as 8 bytes instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const PixelLayout layout = LayoutOf(options.Format);
    std::vector<uint8_t> packed;
    // Defines level 0 afresh, which is why the size may change. GL has copied the data when the
    // call returns, so `packed` can be reused or freed.
    glTexImage2D(GL_TEXTURE_2D, 0, layout.Internal, width, height, 0, layout.Format, GL_UNSIGNED_BYTE,
                 Texels(options.Format, image.Pixels().data(), width, height, width, packed));
    if (options.Mipmaps) UploadLevels(image);
    ApplySampling();
    if (options.KeepReadable) readable = image;
}

void Texture::UploadLevels(const Bitmap& image) {
    // Made here rather than by glGenerateMipmap: a software rasteriser draws each level with shaders that it first
    // compiles, a tenth of a second for every new kind of picture.
    if (image.Width() <= 1 && image.Height() <= 1) return;
    Bitmap smaller = image.HalfSize();
    const PixelLayout layout = LayoutOf(options.Format);
    std::vector<uint8_t> packed;
    // GL needs the chain complete down to 1x1, each side halved, rounded down and kept at 1 or
    // more: 8x4 goes on to 4x2, 2x1 and 1x1. HalfSize has to follow that, as the loop ends only at
    // 1x1.
    for (int level = 1;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, layout.Internal, smaller.Width(), smaller.Height(), 0, layout.Format,
                     GL_UNSIGNED_BYTE,
                     Texels(options.Format, smaller.Pixels().data(), smaller.Width(), smaller.Height(), smaller.Width(),
                            packed));
        if (smaller.Width() == 1 && smaller.Height() == 1) break;
        smaller = smaller.HalfSize();
    }
}

void Texture::UploadRegion(Vec2i corner, Vec2i size, const Color32* pixels, int rowLength) {
    if (size.x <= 0 || size.y <= 0) return;
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // `pixels` is the start of the whole picture, and `corner` is the position in both picture and
    // texture. Corner (3, 2) with rowLength 100 starts at pixel 203.
    const Color32* first = pixels + size_t(corner.y) * size_t(rowLength) + size_t(corner.x);
    if (options.Format == TextureFormat::Rgba) {
        // Lets GL skip the rest of each source row, so RGBA needs no packed copy.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, first);
        // This is context-wide state, and the other uploads here rely on it being 0.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        std::vector<uint8_t> packed;
        glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, size.x, size.y, LayoutOf(options.Format).Format,
                        GL_UNSIGNED_BYTE, Texels(options.Format, first, size.x, size.y, rowLength, packed));
    }
    // Only level 0 was changed, so the smaller levels are rebuilt from it on the GPU.
    if (options.Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::ClearRegion(Vec2i corner, Vec2i size) {
    if (size.x <= 0 || size.y <= 0) return;
    // A band of clear rows at a time.
    constexpr int BandRows = 64;
    const PixelLayout layout = LayoutOf(options.Format);
    // One zeroed buffer of at most 64 rows serves every band, which bounds the memory for tall
    // rectangles.
    const std::vector<uint8_t> clear(size_t(size.x) * size_t(std::min(size.y, BandRows)) * layout.Bytes, 0);
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A height of 150 is cleared in bands of 64, 64 and 22 rows.
    for (int row = 0; row < size.y; row += BandRows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y + row, size.x, std::min(BandRows, size.y - row),
                        layout.Format, GL_UNSIGNED_BYTE, clear.data());
    if (options.Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

// Acts on whatever texture is bound to the target, so callers bind theirs first.
void Texture::ApplySampling() {
    const GLenum target = dimension == TextureDimension::Texture3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    const GLint wrap = options.Wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, MinFilter(options));
    // Magnification reads level 0 only, so it has no mipmap variants.
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, options.Filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

} // namespace engine
