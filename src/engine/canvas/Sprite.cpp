#include "engine/canvas/Sprite.h"

#include "engine/assets/Assets.h"
#include "engine/reflect/Value.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <cmath>

namespace engine {
namespace {

[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<Sprite>([](Assets& assets, std::string_view name) { return Sprite::Load(assets, name); });
    return true;
}();

struct SvgHandle {
    RsvgHandle* handle = nullptr;
    explicit SvgHandle(const std::filesystem::path& file) {
        GError* error = nullptr;
        handle = rsvg_handle_new_from_file(file.c_str(), &error);
        if (!handle) {
            std::string message = error ? error->message : "unreadable";
            if (error) g_error_free(error);
            throw DataError(fmt::format("{}: {}", file.string(), message));
        }
    }
    ~SvgHandle() { g_object_unref(handle); }
    SvgHandle(const SvgHandle&) = delete;
    SvgHandle& operator=(const SvgHandle&) = delete;
};

glm::vec2 ReadVector(const Value& data, glm::vec2 fallback) {
    if (!data.IsArray() || data.Size() != 2) return fallback;
    return {float(data[0].AsDouble()), float(data[1].AsDouble())};
}

} // namespace

glm::vec4 Sprite::OuterUv() const {
    if (TextureSize.x <= 0 || TextureSize.y <= 0) return {0, 0, 1, 1};
    return {Area.Min() / TextureSize, Area.Max() / TextureSize};
}

glm::vec4 Sprite::InnerUv() const {
    if (TextureSize.x <= 0 || TextureSize.y <= 0) return {0, 0, 1, 1};
    glm::vec2 low = Area.Min() + glm::vec2(Border.x, Border.y);
    glm::vec2 high = Area.Max() - glm::vec2(Border.z, Border.w);
    return {low / TextureSize, high / TextureSize};
}

std::shared_ptr<Sprite> Sprite::Load(Assets& assets, std::string_view name) {
    std::string artName = "art/" + std::string(name);
    std::optional<std::filesystem::path> source = assets.Locate(artName, {".svg"});
    if (!source) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = std::string(name);
    sprite->Texture = artName;
    sprite->Source = *source;
    sprite->TextureSize = SvgSize(*source);
    sprite->Area = Rect(0.0f, 0.0f, sprite->TextureSize.x, sprite->TextureSize.y);
    if (assets.Exists(artName, ".yaml")) {
        const Value& description = assets.Yaml(artName);
        for (const auto& [key, item] : description.Members()) {
            if (key == "border") {
                if (!item.IsArray() || item.Size() != 4) throw DataError(item.Where() + ": border takes four numbers");
                for (size_t i = 0; i < 4; ++i)
                    sprite->Border[int(i)] = float(item[i].AsDouble());
            } else if (key == "pivot") {
                sprite->Pivot = ReadVector(item, sprite->Pivot);
            } else {
                throw DataError(fmt::format("{}: unknown sprite setting \"{}\"", item.Where(), key));
            }
        }
    }
    return sprite;
}

void SavePng(const Picture& picture, const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.Width);
    image.height = png_uint_32(picture.Height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride writes the rows bottom first, as pictures keep them.
    int stride = -picture.Width * 4;
    if (!png_image_write_to_file(&image, file.c_str(), 0, picture.Pixels.data(), stride, nullptr))
        throw DataError(fmt::format("{}: cannot write the picture ({})", file.string(), image.message));
}

glm::vec2 SvgSize(const std::filesystem::path& file) {
    SvgHandle svg(file);
    gdouble width = 0;
    gdouble height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(svg.handle, &width, &height))
        throw DataError(fmt::format("{}: the picture declares no size", file.string()));
    return {float(width), float(height)};
}

Picture RasteriseSvg(const std::filesystem::path& file, float scale) {
    SvgHandle svg(file);
    glm::vec2 size = SvgSize(file) * scale;
    Picture picture;
    picture.Width = std::max(1, int(std::lround(size.x)));
    picture.Height = std::max(1, int(std::lround(size.y)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.Width, picture.Height);
    cairo_t* context = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(picture.Width), double(picture.Height)};
    GError* error = nullptr;
    bool drawn = rsvg_handle_render_document(svg.handle, context, &viewport, &error);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    if (!drawn) {
        std::string message = error ? error->message : "cannot draw";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        throw DataError(fmt::format("{}: {}", file.string(), message));
    }
    // Cairo keeps premultiplied BGRA rows from the top; textures take straight RGBA rows from the bottom.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    picture.Pixels.resize(size_t(picture.Width) * size_t(picture.Height) * 4);
    for (int row = 0; row < picture.Height; ++row) {
        const uint32_t* source = reinterpret_cast<const uint32_t*>(data + size_t(row) * size_t(stride));
        uint8_t* target = picture.Pixels.data() + size_t(picture.Height - 1 - row) * size_t(picture.Width) * 4;
        for (int column = 0; column < picture.Width; ++column) {
            uint32_t pixel = source[column];
            uint32_t alpha = pixel >> 24;
            auto straight = [alpha](uint32_t channel) {
                return uint8_t(alpha == 0 ? 0 : std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
            };
            target[column * 4 + 0] = straight((pixel >> 16) & 0xff);
            target[column * 4 + 1] = straight((pixel >> 8) & 0xff);
            target[column * 4 + 2] = straight(pixel & 0xff);
            target[column * 4 + 3] = uint8_t(alpha);
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

} // namespace engine
