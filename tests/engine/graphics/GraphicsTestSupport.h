#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine::graphicstest {

/// One headless graphics for every picture test (a context is slow to make), its screen resized to `screen`.
/// Shaders come from the game's assets, then the tests' own.
Graphics& SharedGraphics(Vec2i screen = {270, 480});

/// Writes a picture under the test temp folder for looking at, and returns where.
std::filesystem::path SavePicture(const Image& image, const std::string& name);

/// Channels of a pixel in [0, 1].
Vec4 ColorAt(const Image& image, Vec2 pixel);
float Luminance(Vec4 colour);

/// A box centred on the origin with flat faces (four vertices each) of one colour.
std::shared_ptr<Mesh> MakeBox(Vec3 size, Color32 colour);
/// A flat square on y = 0 facing up, split into cells a side so that culling and fog have vertices to work with.
std::shared_ptr<Mesh> MakeGround(float size, int cells, Color32 colour);
/// A square facing -z (towards a camera looking along +z), centred on the origin.
std::shared_ptr<Mesh> MakeQuad(Vec2 size, Color32 colour);

} // namespace engine::graphicstest
