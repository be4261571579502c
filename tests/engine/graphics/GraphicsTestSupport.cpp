#include "engine/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace engine::graphicstest {

namespace {

/// Adds a face with outward normal `normal`, wound clockwise as seen from outside (the engine's front faces).
void AddFace(Mesh& mesh, std::vector<uint32_t>& indices, Vec3 center, Vec3 normal, Vec3 across, Vec2 half,
             Color32 colour) {
    const Vec3 up = glm::cross(across, normal);
    const Vec3 u = across * half.x;
    const Vec3 v = up * half.y;
    auto& positions = mesh.EditPositions();
    auto& colours = mesh.EditColors();
    auto& normals = mesh.EditNormals();
    const auto first = uint32_t(positions.size());
    for (const Vec3& corner : {center - u - v, center - u + v, center + u + v, center + u - v}) {
        positions.push_back(corner);
        colours.push_back(colour);
        normals.push_back(normal);
    }
    for (uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(first + offset);
}

} // namespace

Graphics& SharedGraphics(Vec2i screen) {
    static std::unique_ptr<Graphics> graphics;
    if (!graphics) {
        auto context = std::make_unique<HeadlessContext>(screen);
        graphics = std::make_unique<Graphics>(
            std::move(context),
            std::vector<std::filesystem::path>{std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "shaders",
                                               std::filesystem::path(SKARVOLE_TEST_ASSETS) / "shaders"});
    }
    auto& context = static_cast<HeadlessContext&>(graphics->Context());
    if (context.ScreenSize() != screen) context.Resize(screen);
    return *graphics;
}

std::filesystem::path SavePicture(const Image& image, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "skarvole-pictures";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (name + ".png");
    image.SavePng(path);
    return path;
}

Vec4 ColorAt(const Image& image, Vec2 pixel) {
    const int x = std::clamp(int(pixel.x), 0, image.Width() - 1);
    const int y = std::clamp(int(pixel.y), 0, image.Height() - 1);
    const Color32 colour = image.Pixel(x, y);
    return Vec4(colour.R, colour.G, colour.B, colour.A) / 255.0f;
}

float Luminance(Vec4 colour) {
    return 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
}

std::shared_ptr<Mesh> MakeBox(Vec3 size, Color32 colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = "box";
    std::vector<uint32_t> indices;
    const Vec3 half = size * 0.5f;
    AddFace(*mesh, indices, {0, half.y, 0}, {0, 1, 0}, {1, 0, 0}, {half.x, half.z}, colour);
    AddFace(*mesh, indices, {0, -half.y, 0}, {0, -1, 0}, {1, 0, 0}, {half.x, half.z}, colour);
    AddFace(*mesh, indices, {half.x, 0, 0}, {1, 0, 0}, {0, 0, 1}, {half.z, half.y}, colour);
    AddFace(*mesh, indices, {-half.x, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {half.z, half.y}, colour);
    AddFace(*mesh, indices, {0, 0, half.z}, {0, 0, 1}, {1, 0, 0}, {half.x, half.y}, colour);
    AddFace(*mesh, indices, {0, 0, -half.z}, {0, 0, -1}, {1, 0, 0}, {half.x, half.y}, colour);
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MakeGround(float size, int cells, Color32 colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = "ground";
    std::vector<uint32_t> indices;
    const float cell = size / float(cells);
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const Vec3 center{-size * 0.5f + (float(column) + 0.5f) * cell, 0.0f,
                              -size * 0.5f + (float(row) + 0.5f) * cell};
            AddFace(*mesh, indices, center, {0, 1, 0}, {1, 0, 0}, {cell * 0.5f, cell * 0.5f}, colour);
        }
    }
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MakeQuad(Vec2 size, Color32 colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = "quad";
    std::vector<uint32_t> indices;
    AddFace(*mesh, indices, Vec3(0.0f), {0, 0, -1}, {1, 0, 0}, size * 0.5f, colour);
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace engine::graphicstest
