/*
 * Builds an indexed triangle mesh and converts it to and from a flat list of three vertices per
 * triangle.
 */
#include "engine/canvas/VertexList.h"

#include <cmath>

namespace engine {

glm::u8vec4 ToColour32(const glm::vec4& colour) {
    // Clamping first keeps each rounded channel within a byte: 0.5 becomes 127.5 and rounds to
    // 128, and 1.7 becomes 255.
    glm::vec4 scaled = glm::clamp(colour, 0.0f, 1.0f) * 255.0f;
    return glm::u8vec4(uint8_t(std::lround(scaled.r)), uint8_t(std::lround(scaled.g)), uint8_t(std::lround(scaled.b)),
                       uint8_t(std::lround(scaled.a)));
}

void VertexList::Clear() {
    Vertices.clear();
    Indices.clear();
}

uint32_t VertexList::Add(const UiVertex& vertex) {
    Vertices.push_back(vertex);
    return uint32_t(Vertices.size() - 1);
}

void VertexList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    Indices.insert(Indices.end(), {a, b, c});
}

void VertexList::AddQuad(const UiVertex& bottomLeft, const UiVertex& topLeft, const UiVertex& topRight,
                         const UiVertex& bottomRight) {
    uint32_t first = Add(bottomLeft);
    Add(topLeft);
    Add(topRight);
    Add(bottomRight);
    // Both triangles share the bottom left to top right diagonal; for a second quad, first is 4,
    // giving 4, 5, 6 and 6, 7, 4.
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

std::vector<UiVertex> VertexList::TriangleList() const {
    std::vector<UiVertex> triangles;
    triangles.reserve(Indices.size());
    for (uint32_t index : Indices)
        triangles.push_back(Vertices[index]);
    return triangles;
}

void VertexList::SetTriangleList(const std::vector<UiVertex>& triangles) {
    Vertices = triangles;
    // Leftover vertices that make no whole triangle get no index: 7 vertices give indices 0 to 5.
    Indices.resize(triangles.size() - triangles.size() % 3);
    for (size_t i = 0; i < Indices.size(); ++i)
        Indices[i] = uint32_t(i);
}

} // namespace engine
