#pragma once

#include "engine/physics/PhysicsLayers.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class PhysicsCollider;

/// Which colliders a ray, cast or overlap query may find. Disabled colliders are never found.
struct QueryFilter {
    uint32_t LayerMask = PhysicsLayers::All;
    bool HitTriggers = false; ///< Triggers are left out unless asked for.
};

/// What a ray or a swept shape met first.
struct RayHit {
    glm::vec3 Point{0.0f};  ///< World position of the contact.
    glm::vec3 Normal{0.0f}; ///< Unit surface normal at the hit, facing the query.
    float Distance = 0;     ///< Metres travelled along the direction before the hit.
    PhysicsCollider* Collider = nullptr;
    int Triangle = -1;        ///< Triangle index on mesh colliders, else -1.
    glm::vec2 TexCoord{0.0f}; ///< Interpolated on mesh colliders that have texture coordinates, else 0.
};

} // namespace engine
