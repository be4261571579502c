#pragma once

namespace engine {

/// How a collider's surface grips and bounces. Where two colliders touch, each value is the average of the two.
struct PhysicsMaterial {
    float Friction = 0.6f;   ///< Coulomb coefficient, 0 = ice.
    float Bounciness = 0.0f; ///< Share of the normal speed kept after an impact, 0..1.
};

} // namespace engine
