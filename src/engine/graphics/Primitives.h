#pragma once

#include "engine/graphics/Mesh.h"

#include <memory>

namespace engine {

/// Simple shapes for tests, sample scenes and placeholders, in the low-poly style: flat faces (each face has its own
/// vertices), one vertex colour, front faces wound clockwise as seen from outside, normals set.
namespace Primitives {

inline constexpr Color32 White{255, 255, 255, 255};

/// A box centred on the origin.
std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1.0f), Color32 colour = White);
/// A square on y = 0 facing up, centred on the origin, split into cells a side (so that fog and lights have
/// vertices to work with and culling has pieces).
std::shared_ptr<Mesh> Plane(float size = 10.0f, int cells = 10, Color32 colour = White);
/// A square in the xy plane facing -z (towards a camera looking along +z), centred on the origin; texture
/// coordinates run from (0, 0) at the bottom left to (1, 1).
std::shared_ptr<Mesh> Quad(Vec2 size = Vec2(1.0f), Color32 colour = White);
/// A faceted sphere of `segments` around and segments / 2 from pole to pole.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 12, Color32 colour = White);

} // namespace Primitives

} // namespace engine
