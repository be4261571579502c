#pragma once

#include "engine/math/Ray.h"

namespace engine {

/// An axis-aligned box, kept as centre and half size (extents).
struct Bounds {
    Vec3 Center{0.0f};
    Vec3 Extents{0.0f}; ///< Half the size on each axis; never negative.

    Bounds() = default;
    /// Box of the given full size around center.
    Bounds(Vec3 center, Vec3 size) : Center(center), Extents(glm::abs(size) * 0.5f) {}
    static Bounds FromMinMax(Vec3 min, Vec3 max);

    Vec3 Min() const { return Center - Extents; }
    Vec3 Max() const { return Center + Extents; }
    Vec3 Size() const { return Extents * 2.0f; }

    /// Grows the box to take in point or other.
    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    /// Grows every side by amount / 2.
    void Expand(float amount);

    /// Inside or on the surface.
    bool Contains(Vec3 point) const;
    /// The point in or on the box nearest to point (point itself when it is inside).
    Vec3 ClosestPoint(Vec3 point) const;
    float SqrDistance(Vec3 point) const;
    /// True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    /// Distance along the ray to the first surface it meets, 0 when it starts inside.
    bool IntersectRay(const Ray& ray, float& distance) const;

    bool operator==(const Bounds&) const = default;
};

} // namespace engine
