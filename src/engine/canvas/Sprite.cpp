/*
 * Builds sprites from SVG files with an optional YAML description, and moves pixels between the
 * renderer's Bitmap and the plain Picture buffer. Load takes the declared SVG size as both the
 * texture size and the area, then lets the description set border and pivot; the texture
 * coordinates are worked out from these on request. Graphics errors met while measuring, drawing
 * or writing a file are rethrown as DataError.
 */
#include "engine/canvas/Sprite.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/Bitmap.h"
#include "engine/reflect/Value.h"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

// The flag exists so that its initialiser runs at static initialisation and registers the loader
// without anyone calling it.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<Sprite>([](Assets& assets, std::string_view name) { return Sprite::Load(assets, name); });
    return true;
}();

glm::vec2 ReadVector(const Value& data, glm::vec2 fallback) {
    // Anything but an array of two gives the fallback, so a pivot of another shape keeps its
    // default, whereas a border without four entries throws.
    if (!data.IsArray() || data.Size() != 2) return fallback;
    return {float(data[0].AsDouble()), float(data[1].AsDouble())};
}

} // namespace

glm::vec4 Sprite::OuterUv() const {
    // A texture without a size would mean dividing by zero; the whole 0..1 range stands in for it.
    if (TextureSize.x <= 0 || TextureSize.y <= 0) return {0, 0, 1, 1};
    return {Area.Min() / TextureSize, Area.Max() / TextureSize};
}

glm::vec4 Sprite::InnerUv() const {
    if (TextureSize.x <= 0 || TextureSize.y <= 0) return {0, 0, 1, 1};
    // The border's x and y raise the low corner, its z and w lower the high one: a 100 by 50
    // sprite with border 10, 5, 20, 5 gives 0.1, 0.1, 0.8, 0.9.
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
                // Throwing here makes a misspelt key show up at load instead of being ignored.
                throw DataError(fmt::format("{}: unknown sprite setting \"{}\"", item.Where(), key));
            }
        }
    }
    return sprite;
}

static_assert(sizeof(Color32) == 4, "a Bitmap's pixels copy byte for byte into a Picture");

// One reader and writer of pictures serves the engine: these adapt the renderer's Bitmap (rows from the bottom too)
// to the plain buffer the UI keeps, and keep reporting data errors that name the file.

void SavePng(const Picture& picture, const std::filesystem::path& file) {
    Bitmap bitmap(picture.Width, picture.Height);
    // The length comes from the Picture, so its Pixels must hold Width * Height * 4 bytes to match
    // the bitmap just made.
    std::memcpy(bitmap.Pixels().data(), picture.Pixels.data(), picture.Pixels.size());
    try {
        bitmap.SavePng(file);
    } catch (const GraphicsError& error) {
        throw DataError(fmt::format("{}: cannot write the picture ({})", file.string(), error.what()));
    }
}

glm::vec2 SvgSize(const std::filesystem::path& file) {
    try {
        Vec2 size = Bitmap::SvgSize(file);
        return {size.x, size.y};
    } catch (const GraphicsError& error) {
        throw DataError(error.what());
    }
}

Picture RasteriseSvg(const std::filesystem::path& file, float scale) {
    glm::vec2 size = SvgSize(file) * scale;
    Picture picture;
    // Rounded to the nearest pixel and kept at one or more: 33 at scale 0.5 is 16.5 and gives 17,
    // while 5 at scale 0.05 would round to 0 and gives 1.
    picture.Width = std::max(1, int(std::lround(size.x)));
    picture.Height = std::max(1, int(std::lround(size.y)));
    Bitmap drawn;
    try {
        drawn = Bitmap::RasteriseSvg(file, picture.Width, picture.Height);
    } catch (const GraphicsError& error) {
        throw DataError(error.what());
    }
    // Widened to size_t before multiplying, so that a large picture does not overflow int.
    picture.Pixels.resize(size_t(picture.Width) * size_t(picture.Height) * 4);
    std::memcpy(picture.Pixels.data(), drawn.Pixels().data(), picture.Pixels.size());
    return picture;
}

} // namespace engine
