/*
 * Builds, grows and queries axis-aligned boxes kept as centre and half size. Encapsulate works on
 * corners and goes back through FromMinMax, while the overlap tests compare centre offsets with
 * Extents. FromMinMax and Expand keep Extents from going negative, which those tests rely on.
 */
#include "engine/math/Bounds.h"

#include "engine/math/Scalar.h"

namespace engine {

Bounds Bounds::FromMinMax(Vec3 min, Vec3 max) {
    Bounds bounds;
    bounds.Center = (min + max) * 0.5f;
    // Swapped corners still work: 4 and 2 give centre 3 and extent 1.
    bounds.Extents = glm::abs(max - min) * 0.5f;
    return bounds;
}

void Bounds::Encapsulate(Vec3 point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

void Bounds::Expand(float amount) {
    // Shrinking stops at zero: extent 1 with amount -3 would be -0.5 and is stored as 0.
    Extents = glm::max(Extents + Vec3(amount * 0.5f), Vec3(0.0f));
}

bool Bounds::Contains(Vec3 point) const {
    return glm::all(glm::lessThanEqual(glm::abs(point - Center), Extents));
}

Vec3 Bounds::ClosestPoint(Vec3 point) const {
    return glm::clamp(point, Min(), Max());
}

float Bounds::SqrDistance(Vec3 point) const {
    return SqrMagnitude(ClosestPoint(point) - point);
}

bool Bounds::Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(glm::abs(other.Center - Center), Extents + other.Extents));
}

// Slab test: the ray is inside the box between the largest entry and the smallest exit over the three axes.
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    const Vec3 low = Min();
    const Vec3 high = Max();
    float entry = -Infinity;
    float exit = Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.Origin[axis];
        const float direction = ray.Direction[axis];
        // A ray parallel to the slab never crosses its planes, and 0 / 0 would give NaN, so the
        // origin alone decides.
        if (direction == 0.0f) {
            if (origin < low[axis] || origin > high[axis]) return false;
            continue;
        }
        float near = (low[axis] - origin) / direction;
        float far = (high[axis] - origin) / direction;
        if (near > far) std::swap(near, far);
        entry = engine::Max(entry, near);
        exit = engine::Min(exit, far);
        if (entry > exit) return false;
    }
    // The whole box lies behind the origin; distance stays unwritten on a miss.
    if (exit < 0.0f) return false;
    distance = engine::Max(entry, 0.0f);
    return true;
}

} // namespace engine
