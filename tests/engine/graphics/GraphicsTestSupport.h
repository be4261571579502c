#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Primitives.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine::graphicstest {

/// One headless graphics for every picture test (a context is slow to make), current and with its screen resized
/// to `screen`. Shaders come from the game's assets, then the tests' own.
std::shared_ptr<Graphics> SharedGraphicsPointer(Vec2i screen = {270, 480});
inline Graphics& SharedGraphics(Vec2i screen = {270, 480}) {
    return *SharedGraphicsPointer(screen);
}

/// Writes a picture under the test temp folder for looking at, and returns where.
std::filesystem::path SavePicture(const Bitmap& image, const std::string& name);

/// Channels of a pixel in [0, 1].
Vec4 ColorAt(const Bitmap& image, Vec2 pixel);
float Luminance(Vec4 colour);

} // namespace engine::graphicstest
