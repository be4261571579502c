#pragma once

#include "engine/math/Vector.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

class PhysicsSystem;

/// Makes its object a rigid body of the physics: the colliders on it and below it (up to another Rigidbody) move
/// with it. Each step the body's pose is written to the object; writing the object's pose teleports the body
/// before the next step. The fields are the starting values; change them through the setters once the object is
/// live. Drag, forces and units are those of PhysicsBody.
class Rigidbody : public Component {
public:
    float Mass = 1.0f;         ///< Kilograms.
    float Drag = 0.0f;         ///< Per second: v *= 1 / (1 + Drag * step) each step.
    float AngularDrag = 0.05f; ///< Per second, likewise for the spin.
    bool UseGravity = true;
    bool Kinematic = false;
    bool Interpolate = false; ///< Shows the object between the last two steps instead of at the last one.
    bool ContinuousDetection = false;
    PhysicsAxes FreezePosition = PhysicsAxes::None; ///< World axes: 1 = x, 2 = y, 4 = z.
    PhysicsAxes FreezeRotation = PhysicsAxes::None;

    void SetMass(float kilograms);
    void SetDrag(float perSecond);
    void SetAngularDrag(float perSecond);
    void SetUseGravity(bool use);
    void SetKinematic(bool kinematic);
    void SetInterpolate(bool interpolate);
    void SetContinuousDetection(bool continuous);
    void SetFrozen(PhysicsAxes position, PhysicsAxes rotation);

    // The body's own pose, which may run ahead of the object's until the step writes it back.
    Vec3 Position() const;
    glm::quat Rotation() const;
    /// Teleports the body, keeping its velocity.
    void SetPosition(Vec3 position);
    void SetRotation(glm::quat rotation);
    void Teleport(Vec3 position, glm::quat rotation, bool keepVelocity);
    void MovePosition(Vec3 position);
    void MoveRotation(glm::quat rotation);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    /// Degrees per second.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 degreesPerSecond);
    Vec3 VelocityAt(Vec3 worldPoint) const;
    void AddForce(Vec3 force);
    void AddForceAt(Vec3 force, Vec3 worldPoint);
    void AddTorque(Vec3 torque);
    void AddImpulse(Vec3 impulse);
    void AddImpulseAt(Vec3 impulse, Vec3 worldPoint);

    /// In the object's frame; worked out from the colliders until set.
    Vec3 CenterOfMass() const;
    void SetCenterOfMass(Vec3 local);
    void ResetCenterOfMass();
    Vec3 WorldCenterOfMass() const;

    PhysicsBody* Native() const { return native; }
    static Rigidbody* Of(const PhysicsBody* native);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnRemoved() override;

private:
    friend class PhysicsSystem;
    friend class Collider;

    /// Creates the native body on first use, switched off until the object is active.
    PhysicsBody& EnsureNative();
    /// Teleports the body to its object when game code moved the object since the last sync.
    void Sync();
    /// Puts the object where the body is (or between its last two steps).
    void WriteBack(const PhysicsPose& pose);

    PhysicsBody* native = nullptr;
    uint64_t syncedPose = 0;
};

} // namespace engine
