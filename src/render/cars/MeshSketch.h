#pragma once

#include "engine/graphics/Mesh.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// A flat-shaded mesh drawn one face at a time: every triangle has its own three vertices, its face normal and one
/// colour. Faces are given with a direction that points out of the solid, and are wound so that they face it.
class MeshSketch {
public:
    void Triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Color colour, engine::Vec3 outward);
    /// Corners in order around the quad.
    void Quad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Color colour,
              engine::Vec3 outward);
    /// A convex polygon, corners in order around it.
    void Polygon(std::span<const engine::Vec3> corners, engine::Color colour, engine::Vec3 outward);
    /// A box on its centre with half sizes along its axes, turned by `pitch` degrees about x (positive lifts the
    /// front).
    void Box(engine::Vec3 centre, engine::Vec3 half, engine::Color colour, float pitch = 0.0f);
    /// A prism of `sides` facets about `axis` (unit length) through `centre`, capped at both ends.
    void Cylinder(engine::Vec3 centre, engine::Vec3 axis, float radius, float halfLength, int sides, engine::Color side,
                  engine::Color cap);

    int TriangleCount() const { return int(positions.size() / 3); }
    /// The mesh, with bounds, named `name`.
    std::shared_ptr<engine::Mesh> Finish(const std::string& name) const { return Join(name, {this}); }
    /// One mesh of several sketches, each its own sub-mesh (drawn with its own material), in the order given.
    static std::shared_ptr<engine::Mesh> Join(const std::string& name, std::initializer_list<const MeshSketch*> parts);

private:
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    std::vector<engine::Color32> colours;
};
