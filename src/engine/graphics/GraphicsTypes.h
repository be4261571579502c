#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

#include <stdexcept>
#include <string>

namespace engine {

/// A missing display, a GL that cannot do what the game needs, or a picture or shader that cannot be read.
/// The message says what failed and, where it helps, what to do about it.
class GraphicsError : public std::runtime_error {
public:
    explicit GraphicsError(const std::string& message) : std::runtime_error(message) {}
};

/// The box that holds `bounds` after transform (the box of its eight transformed corners).
Bounds TransformBounds(const Bounds& bounds, const Mat4& transform);

struct BoundingSphere {
    Vec3 Center{0.0f};
    float Radius = 0.0f; ///< Metres.
};

/// The six planes of a camera's view volume, normals pointing inwards.
struct Frustum {
    Plane Planes[6];

    /// Planes of a projection times view matrix in GL clip space (depth from -w to w).
    static Frustum FromViewProjection(const Mat4& viewProjection);
    /// True when some part of the box may be inside (conservative near the corners).
    bool Intersects(const Bounds& box) const;
    bool Intersects(const BoundingSphere& sphere) const;
};

/// Colour channels as the GL takes them.
inline Vec4 ToVec4(Color colour) {
    return {colour.R, colour.G, colour.B, colour.A};
}
inline Color ToColor(Vec4 value) {
    return {value.x, value.y, value.z, value.w};
}

} // namespace engine
