#pragma once

#include "engine/physics/ColliderGeometry.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class PhysicsCollider;
class PhysicsWorld;
struct BodyNative;

/// Bit set of world axes, for freezing a body's motion.
enum class PhysicsAxes : uint8_t { None = 0, X = 1, Y = 2, Z = 4, All = 7 };
constexpr PhysicsAxes operator|(PhysicsAxes a, PhysicsAxes b) {
    return static_cast<PhysicsAxes>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasAxis(PhysicsAxes set, PhysicsAxes axis) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(axis)) != 0;
}

/// A rigid body owned by a `PhysicsWorld`. Its colliders give it shape, centre of mass and inertia; its mass is set
/// directly. Bodies never sleep.
///
/// Each step, before forces act, drag scales the velocities: v *= 1 / (1 + Drag * step) and likewise the angular
/// velocity with AngularDrag. A force F then changes the velocity by F * step / mass over that step; an impulse J
/// by J / mass at once. Angular velocities are in degrees per second, torques in newton metres.
///
/// The body's position is its own origin, which colliders are placed relative to; the centre of mass may sit apart
/// from it. Kinematic bodies follow MovePosition and MoveRotation and push moving bodies out of their way, but
/// forces, gravity and contacts do not move them.
class PhysicsBody {
public:
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;
    ~PhysicsBody();

    /// Unique within the world and given in creation order; events are sorted by it.
    uint32_t Id() const { return id; }
    PhysicsWorld& World() const { return *world; }
    void* UserData = nullptr; ///< Free for the owner, e.g. the component this body serves.

    // Placement.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    PhysicsPose Pose() const { return {Position(), Rotation()}; }
    /// Writing the position or rotation teleports the body and keeps its velocity.
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    /// Moves the body at once, without sweeping through what lies between; triggers and contacts at the new place are
    /// found in the next step.
    void Teleport(glm::vec3 position, glm::quat rotation, bool keepVelocity);
    /// Target for the end of the next step. A kinematic body travels there during the step, carrying what it pushes;
    /// a moving body is teleported there at the start of the step.
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    // Motion.
    /// Velocity of the centre of mass, m/s.
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    /// Degrees per second about each world axis.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(glm::vec3 degreesPerSecond);
    /// Velocity of the body's material at a world point, m/s.
    glm::vec3 VelocityAt(glm::vec3 worldPoint) const;

    /// Force in newtons acting through the centre of mass for the next step.
    void AddForce(glm::vec3 force);
    /// Force in newtons acting at a world point for the next step: it also turns the body.
    void AddForceAt(glm::vec3 force, glm::vec3 worldPoint);
    void AddTorque(glm::vec3 torque);
    /// Impulse in newton seconds through the centre of mass, applied at once.
    void AddImpulse(glm::vec3 impulse);
    void AddImpulseAt(glm::vec3 impulse, glm::vec3 worldPoint);

    // Settings.
    bool IsEnabled() const { return enabled; }
    /// A disabled body stays where it is, out of the simulation, and its colliders take part in nothing.
    void SetEnabled(bool enabled);
    float Mass() const { return mass; }
    /// Kilograms, above 0 (smaller values are raised to 1e-6).
    void SetMass(float kilograms);
    float Drag() const { return drag; }
    void SetDrag(float perSecond);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float perSecond);
    void SetUseGravity(bool use);
    bool IsKinematic() const { return kinematic; }
    /// Switching keeps the velocity; a kinematic body reports the velocity of its last move.
    void SetKinematic(bool kinematic);
    bool Interpolates() const { return interpolates; }
    /// Interpolated bodies report a pose between the last two steps through InterpolatedPose; others their pose.
    void SetInterpolate(bool interpolate);
    /// Sweeps the body between steps so that a fast body cannot pass through thin walls.
    void SetContinuousDetection(bool continuous);
    /// Frozen world axes: no velocity, force or contact moves or turns the body along them.
    void SetFrozen(PhysicsAxes position, PhysicsAxes rotation);

    /// In the body's own frame. Worked out from the solid colliders (by volume) until set.
    glm::vec3 CenterOfMass() const;
    void SetCenterOfMass(glm::vec3 local);
    void ResetCenterOfMass();
    glm::vec3 WorldCenterOfMass() const;
    /// Diagonal of the inertia tensor about the centre of mass in the body's axes (kg m^2): worked out from the solid
    /// colliders with the mass spread by volume, products of inertia dropped. A body without solid colliders has that
    /// of a 1 m cube.
    glm::vec3 Inertia() const { return unitInertia * mass; }

    /// Pose between the previous step (factor 0) and the last one (factor 1), for drawing between steps.
    PhysicsPose InterpolatedPose(float factor) const;
    /// The colliders attached, enabled or not, in attachment order.
    const std::vector<PhysicsCollider*>& Colliders() const { return colliders; }

private:
    friend class PhysicsWorld;
    friend class PhysicsCollider;
    PhysicsBody(PhysicsWorld& world, uint32_t id, const PhysicsPose& pose);

    PhysicsWorld* world;
    uint32_t id;
    std::unique_ptr<BodyNative> native;
    std::vector<PhysicsCollider*> colliders;
    bool enabled = true;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool usesGravity = true;
    bool kinematic = false;
    bool interpolates = false;
    bool continuous = false;
    PhysicsAxes frozenPosition = PhysicsAxes::None;
    PhysicsAxes frozenRotation = PhysicsAxes::None;
    std::optional<glm::vec3> fixedCenterOfMass;
    glm::vec3 centerOfMass{0.0f};
    glm::vec3 unitInertia{1.0f / 6.0f}; ///< Inertia per kilogram.
    std::optional<glm::vec3> pendingPosition;
    std::optional<glm::quat> pendingRotation;
    PhysicsPose previousPose;
};

} // namespace engine
