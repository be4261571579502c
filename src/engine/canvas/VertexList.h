#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

/// One UI vertex as the UI shader takes it.
struct UiVertex {
    glm::vec3 Position{0.0f};
    glm::u8vec4 Color{255};
    glm::vec2 Uv0{0.0f};
    glm::vec2 Uv1{0.0f}; ///< Second set: effects and special shaders (the road image's raw channels) read it.
    glm::vec3 Normal{0.0f, 0.0f, -1.0f};
};

/// Eight-bit colour from 0..1 channels, clamped and rounded.
glm::u8vec4 ToColour32(const glm::vec4& colour);

/// The mesh of one graphic: vertices and triangles. Effects may also read and write it as a flat triangle list,
/// three vertices a triangle.
class VertexList {
public:
    std::vector<UiVertex> Vertices;
    std::vector<uint32_t> Indices;

    void Clear();
    bool Empty() const { return Indices.empty(); }
    uint32_t Add(const UiVertex& vertex);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    /// Four corners in order bottom left, top left, top right, bottom right, as two triangles.
    void AddQuad(const UiVertex& bottomLeft, const UiVertex& topLeft, const UiVertex& topRight,
                 const UiVertex& bottomRight);
    std::vector<UiVertex> TriangleList() const;
    void SetTriangleList(const std::vector<UiVertex>& triangles);
};

} // namespace engine
