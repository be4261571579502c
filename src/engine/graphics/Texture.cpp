#include "engine/graphics/Texture.h"

#include <GLES3/gl3.h>

namespace engine {

namespace {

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

} // namespace

Texture::Texture(const Bitmap& image, TextureOptions options) : options(options) {
    glGenTextures(1, &handle);
    Upload(image);
}

Texture::Texture(int width, int height, TextureOptions options) : width(width), height(height), options(options) {
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
    if (texels.size() != size_t(width) * size_t(height) * size_t(depth)) {
        throw GraphicsError(fmt::format("3D texture of {}x{}x{} needs {} texels, got {}", width, height, depth,
                                        size_t(width) * size_t(height) * size_t(depth), texels.size()));
    }
    std::shared_ptr<Texture> texture(new Texture());
    texture->width = width;
    texture->height = height;
    texture->depth = depth;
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
    if (options.Mipmaps) UploadLevels(image);
    ApplySampling();
    if (options.KeepReadable) readable = image;
}

void Texture::UploadLevels(const Bitmap& image) {
    // Made here rather than by glGenerateMipmap: a software rasteriser draws each level with shaders that it first
    // compiles, a tenth of a second for every new kind of picture.
    if (image.Width() <= 1 && image.Height() <= 1) return;
    Bitmap smaller = image.HalfSize();
    for (int level = 1;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, smaller.Width(), smaller.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     smaller.Pixels().data());
        if (smaller.Width() == 1 && smaller.Height() == 1) break;
        smaller = smaller.HalfSize();
    }
}

void Texture::UploadRegion(Vec2i corner, Vec2i size, const Color32* pixels, int rowLength) {
    if (size.x <= 0 || size.y <= 0) return;
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels + size_t(corner.y) * size_t(rowLength) + size_t(corner.x));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (options.Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::ClearRegion(Vec2i corner, Vec2i size) {
    if (size.x <= 0 || size.y <= 0) return;
    // A band of clear rows at a time.
    constexpr int BandRows = 64;
    const std::vector<Color32> clear(size_t(size.x) * size_t(std::min(size.y, BandRows)), Color32{0, 0, 0, 0});
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int row = 0; row < size.y; row += BandRows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y + row, size.x, std::min(BandRows, size.y - row), GL_RGBA,
                        GL_UNSIGNED_BYTE, clear.data());
    if (options.Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::ApplySampling() {
    const GLenum target = dimension == TextureDimension::Texture3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    const GLint wrap = options.Wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, MinFilter(options));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, options.Filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

} // namespace engine
