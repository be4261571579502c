#pragma once

#include "engine/math/Bounds.h"
#include "engine/physics/ColliderShape.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {

/// A convex piece of a collider with the collider's scale already applied. Bounds, closest points, mass
/// properties and the solver's own shapes are all worked out from these, so they always agree.
struct SolidPrimitive {
    enum class Kind { Box, Sphere, Capsule };

    Kind Type = Kind::Box;
    glm::vec3 Position{0.0f}; ///< Centre.
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 HalfExtents{0.5f}; ///< Box only, metres.
    float Radius = 0.5f;         ///< Sphere and capsule, metres.
    float HalfLength = 0.0f;     ///< Capsule: half the distance between its cap centres, along its local y.
};

/// A position and rotation: a collider's place on its body, a body's place in the world.
struct PhysicsPose {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};

    glm::vec3 Apply(glm::vec3 point) const { return Position + Rotation * point; }
    glm::vec3 ApplyInverse(glm::vec3 point) const { return glm::inverse(Rotation) * (point - Position); }
    /// This pose followed by `local` inside it.
    PhysicsPose operator*(const PhysicsPose& local) const {
        return {Apply(local.Position), glm::normalize(Rotation * local.Rotation)};
    }
    PhysicsPose Inverse() const {
        const glm::quat inverse = glm::inverse(Rotation);
        return {inverse * -Position, inverse};
    }
};

/// The convex pieces of `shape` in the collider's frame, stretched by `scale` along that frame's axes (signs are
/// ignored). A sphere takes the largest stretch, a capsule's radius the larger of its two cross axes. A rotated piece
/// of a compound under uneven scale stays a box, stretched along its own axes. Meshes give no pieces.
std::vector<SolidPrimitive> MakePrimitives(const ColliderShape& shape, glm::vec3 scale);

SolidPrimitive Placed(const PhysicsPose& pose, const SolidPrimitive& primitive);

/// The point of the solid nearest to `point`, which is the point itself when inside.
glm::vec3 ClosestPointOn(const SolidPrimitive& primitive, glm::vec3 point);
Bounds BoundsOf(const SolidPrimitive& primitive);
float VolumeOf(const SolidPrimitive& primitive);
/// Inertia tensor of the solid with uniform density and the given mass, about its own centre, in the axes its
/// position is given in (kg m^2).
glm::mat3 InertiaOf(const SolidPrimitive& primitive, float mass);

/// Shortest distance between the segment from `start` to `end` and the solid; 0 when they meet.
float SegmentDistance(const SolidPrimitive& primitive, glm::vec3 start, glm::vec3 end);
/// Shortest distance between the segment from `start` to `end` and triangle abc.
float SegmentTriangleDistance(glm::vec3 start, glm::vec3 end, glm::vec3 a, glm::vec3 b, glm::vec3 c);

/// The point of triangle abc nearest to `point`.
glm::vec3 ClosestPointOnTriangle(glm::vec3 point, glm::vec3 a, glm::vec3 b, glm::vec3 c);
/// Weights of a, b and c for a point in the triangle's plane.
glm::vec3 BarycentricWeights(glm::vec3 point, glm::vec3 a, glm::vec3 b, glm::vec3 c);

} // namespace engine
