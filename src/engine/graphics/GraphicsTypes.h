#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Mat4 = glm::mat4;
using Quat = glm::quat;
/// A colour of 8-bit channels as vertices and pictures store it (red, green, blue, alpha).
using Rgba8 = glm::u8vec4;

/// A missing display, a GL that cannot do what the game needs, or a picture or shader that cannot be read.
/// The message says what failed and, where it helps, what to do about it.
class GraphicsError : public std::runtime_error {
public:
    explicit GraphicsError(const std::string& message) : std::runtime_error(message) {}
};

/// An axis-aligned box kept as centre and half size, as the renderer culls with it.
struct BoundingBox {
    Vec3 Center{0.0f};
    Vec3 Extents{0.0f}; ///< Half the size on each axis.

    static BoundingBox FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vec3 Min() const { return Center - Extents; }
    Vec3 Max() const { return Center + Extents; }
    /// Grows the box to take in point.
    void Encapsulate(Vec3 point);
    void Encapsulate(const BoundingBox& other);
    /// The box that holds this one after transform (the box of its eight transformed corners).
    BoundingBox Transformed(const Mat4& transform) const;

    bool operator==(const BoundingBox&) const = default;
};

struct BoundingSphere {
    Vec3 Center{0.0f};
    float Radius = 0.0f; ///< Metres.
};

/// The six planes of a camera's view volume, normals pointing inwards.
struct Frustum {
    Vec4 Planes[6]; ///< (normal, distance): a point p is inside a plane when dot(normal, p) + distance >= 0.

    /// Planes of a GL-style projection times view matrix (clip z from -w to w).
    static Frustum FromViewProjection(const Mat4& viewProjection);
    /// True when some part of the box may be inside (conservative near the corners).
    bool Intersects(const BoundingBox& box) const;
    bool Intersects(const BoundingSphere& sphere) const;
};

/// A half-line through the scene, for picking from the screen.
struct ViewRay {
    Vec3 Origin{0.0f};
    Vec3 Direction{0.0f, 0.0f, 1.0f}; ///< Unit length.

    Vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

} // namespace engine
