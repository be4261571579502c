#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// Collects flat-shaded triangles with vertex colours, each with its own three vertices, for the small models the
/// game builds from a description at load time (chests, pickups). Every face is turned to face away from a point
/// the caller names inside the shape, so the caller need not mind the winding.
class FlatMeshBuilder {
public:
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Color32 colour, Vec3 inside);
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color32 colour, Vec3 inside);
    /// An axis-aligned box between two corners.
    void Box(Vec3 low, Vec3 high, Color32 colour);
    /// The mesh of everything added so far; the builder is empty afterwards.
    std::shared_ptr<Mesh> Finish(std::string_view name);

private:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color32> colours;
    std::vector<uint32_t> indices;
};

} // namespace engine
