#pragma once

#include <glm/glm.hpp>

namespace engine {

/// A world axis-aligned box, as collider bounds are reported.
struct PhysicsBounds {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};

    glm::vec3 Center() const { return (Min + Max) * 0.5f; }
    /// Half the size along each axis.
    glm::vec3 Extents() const { return (Max - Min) * 0.5f; }
    glm::vec3 Size() const { return Max - Min; }
    bool Contains(glm::vec3 point) const {
        return glm::all(glm::greaterThanEqual(point, Min)) && glm::all(glm::lessThanEqual(point, Max));
    }
    bool Intersects(const PhysicsBounds& other) const {
        return glm::all(glm::lessThanEqual(Min, other.Max)) && glm::all(glm::lessThanEqual(other.Min, Max));
    }
    /// The point of the box nearest to `point`: the point itself when inside.
    glm::vec3 ClosestPoint(glm::vec3 point) const { return glm::clamp(point, Min, Max); }
    void Encapsulate(glm::vec3 point) {
        Min = glm::min(Min, point);
        Max = glm::max(Max, point);
    }
    void Encapsulate(const PhysicsBounds& other) {
        Min = glm::min(Min, other.Min);
        Max = glm::max(Max, other.Max);
    }
};

} // namespace engine
