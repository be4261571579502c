#pragma once

#include "engine/math/Ray.h"

namespace engine {

/// An infinite plane: the points p with dot(Normal, p) + Distance = 0.
struct Plane {
    Vec3 Normal = Axis::Up; ///< Unit length.
    float Distance = 0.0f;  ///< Signed distance of the origin from the plane, along Normal.

    Plane() = default;
    Plane(Vec3 normal, Vec3 point);
    Plane(Vec3 normal, float distance);
    /// Plane through three points; the normal follows the left-hand rule, so a, b, c running clockwise
    /// as seen from the front give a normal toward the viewer.
    static Plane Through(Vec3 a, Vec3 b, Vec3 c);

    /// Positive on the side the normal points to.
    float SignedDistance(Vec3 point) const { return glm::dot(Normal, point) + Distance; }
    bool IsOnPositiveSide(Vec3 point) const { return SignedDistance(point) > 0.0f; }
    Vec3 ClosestPoint(Vec3 point) const { return point - Normal * SignedDistance(point); }
    Plane Flipped() const { return Plane(-Normal, -Distance); }
    /// Distance along the ray to the plane. False when the ray is parallel or the plane lies behind it;
    /// distance is then 0 for a parallel ray and the (negative) distance behind otherwise.
    bool Raycast(const Ray& ray, float& distance) const;
};

} // namespace engine
