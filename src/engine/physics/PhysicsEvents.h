#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class PhysicsCollider;

/// One point where two colliders touch, as the receiving collider sees it.
struct ContactPoint {
    glm::vec3 Point{0.0f};  ///< World position, midway between the two surfaces.
    glm::vec3 Normal{0.0f}; ///< Unit; points from the other collider toward the receiving one.
    float Separation = 0;   ///< Metres between the surfaces; negative while they overlap.
};

enum class ContactPhase { Begin, Stay, End };

/// Two solid colliders touching, at least one of them on a moving (not kinematic) body. Each collider of the pair
/// receives its own event after the step that found the touch, so several colliders of one body each report.
struct ContactEvent {
    ContactPhase Phase = ContactPhase::Begin;
    PhysicsCollider* Collider = nullptr; ///< The receiving collider.
    PhysicsCollider* Other = nullptr;
    std::vector<ContactPoint> Points; ///< Empty at the end of a contact.
    /// The receiving body's velocity minus the other's, at the first point, after the solver has acted (m/s).
    glm::vec3 RelativeVelocity{0.0f};
    float Impulse = 0; ///< Sum of the solver's normal impulses over the points in this step (N s).
};

enum class TriggerPhase { Enter, Stay, Exit };

/// A trigger collider overlapping another collider, at least one of them on a body (moving or kinematic). Both
/// colliders receive an event.
struct TriggerEvent {
    TriggerPhase Phase = TriggerPhase::Enter;
    PhysicsCollider* Collider = nullptr; ///< The receiving collider.
    PhysicsCollider* Other = nullptr;
};

} // namespace engine
