#pragma once

#include "engine/math/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Mesh;
struct CollisionMesh;
} // namespace engine

/// Flat-coloured triangles gathered on the CPU while a zone is built: every face has its own vertices and colour,
/// so the lit shader's flat shading shows each one. Faces are given clockwise as seen from the front.
class ZoneMesh {
public:
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, engine::Color colour);
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, engine::Color colour);
    /// A box standing on `base`, turned by `yaw` degrees; the bottom face is left out (it sits on the ground).
    void AddBox(glm::vec3 base, glm::vec3 size, float yaw, engine::Color colour);
    /// A cone or pyramid (sides 4) standing on `base`, width and depth from `size`.
    void AddCone(glm::vec3 base, glm::vec3 size, float yaw, int sides, engine::Color colour);
    void AddCylinder(glm::vec3 base, glm::vec3 size, float yaw, int sides, engine::Color colour);
    /// A lumpy boulder: an octahedron squashed and its corners pushed by `seed`.
    void AddRock(glm::vec3 base, glm::vec3 size, float yaw, uint32_t seed, engine::Color colour);
    /// Appends another mesh moved by `transform`.
    void Append(const ZoneMesh& other, const glm::mat4& transform);
    /// The triangles in squares of `cell` metres on the ground, each going where its centre lies: the squares
    /// that hold any, keyed by their column (x) and row (z), in that order. Corners shared within a square stay
    /// shared.
    std::vector<std::pair<glm::ivec2, ZoneMesh>> SplitIntoCells(float cell) const;

    bool Empty() const { return positions.empty(); }
    int TriangleCount() const { return int(indices.size() / 3); }
    /// Bytes the arrays hold, spare room included.
    size_t Bytes() const;
    const std::vector<glm::vec3>& Positions() const { return positions; }
    const std::vector<engine::Color32>& Colours() const { return colours; }
    const std::vector<uint32_t>& Indices() const { return indices; }

    std::shared_ptr<engine::Mesh> ToMesh(const char* name) const;
    std::shared_ptr<engine::CollisionMesh> ToCollisionMesh() const;

private:
    std::vector<glm::vec3> positions;
    std::vector<engine::Color32> colours;
    std::vector<uint32_t> indices;
};
