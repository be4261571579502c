/*
 * Builds planes with unit normals and intersects them with rays.
 */
#include "engine/math/Plane.h"

#include <cmath>

namespace engine {

// Normal is declared before Distance, so the dot product already sees the normalised vector.
Plane::Plane(Vec3 normal, Vec3 point) : Normal(Normalized(normal)), Distance(-glm::dot(Normal, point)) {}

Plane::Plane(Vec3 normal, float distance) : Normal(Normalized(normal)), Distance(distance) {}

Plane Plane::Through(Vec3 a, Vec3 b, Vec3 c) {
    return Plane(glm::cross(b - a, c - a), a);
}

bool Plane::Raycast(const Ray& ray, float& distance) const {
    const float approach = glm::dot(ray.Direction, Normal);
    constexpr float parallel = 1e-7f;
    if (std::fabs(approach) < parallel) {
        distance = 0.0f;
        return false;
    }
    distance = -SignedDistance(ray.Origin) / approach;
    // An origin lying on the plane gives distance 0 and counts as a miss.
    return distance > 0.0f;
}

} // namespace engine
