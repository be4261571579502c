/*
 * Drives one Bullet rigid body, whose transform sits at the centre of mass while callers place the
 * body by its own origin. Velocities, forces and impulses go straight to Bullet, whereas changes
 * of placement, mass, shape or freezing go through the world. MovePosition and MoveRotation only
 * store a target for the next step. `previousPose` is the start of the interpolation, so every
 * direct placement resets it.
 */
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsNative.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps the mass above zero, since Bullet takes a mass of zero to mean a static object.
constexpr float SmallestMass = 1e-6f;

// Guards the velocity, force and impulse setters: a single NaN or infinity would spread into the
// body's motion.
bool IsFinite(glm::vec3 value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

} // namespace

// The centre of mass is still zero here, so the given pose can serve as Bullet's transform
// unchanged. With 1 kg and 1/6 per kilogram, the starting inertia is 1/6 about each axis.
PhysicsBody::PhysicsBody(PhysicsWorld& world, uint32_t id, const PhysicsPose& pose)
    : world(&world), id(id), native(std::make_unique<BodyNative>()), previousPose(pose) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, world.impl->EmptyShape.get(),
                                                  ToNative(unitInertia * mass));
    info.m_startWorldTransform = ToNative(pose);
    native->Rigid = std::make_unique<btRigidBody>(info);
}

// Defined here because BodyNative is only declared in the header, and unique_ptr needs the full
// type to delete it.
PhysicsBody::~PhysicsBody() = default;

glm::vec3 PhysicsBody::Position() const {
    const btTransform& transform = native->Rigid->getWorldTransform();
    // Steps back from the centre of mass by the turned local offset: a centre at (0, 2, 0) with
    // offset (0, 0.5, 0) and no rotation puts the origin at (0, 1.5, 0).
    return FromNative(transform.getOrigin()) - glm::normalize(FromNative(transform.getRotation())) * centerOfMass;
}

glm::quat PhysicsBody::Rotation() const {
    return glm::normalize(FromNative(native->Rigid->getWorldTransform().getRotation()));
}

void PhysicsBody::SetPosition(glm::vec3 position) {
    // A target left from MovePosition would otherwise undo this placement in the next step. A
    // pending rotation is kept.
    pendingPosition.reset();
    world->PlaceBody(*this, {position, Rotation()}, true);
    // Without this, InterpolatedPose would draw a slide from the old place to the new one.
    previousPose = Pose();
}

void PhysicsBody::SetRotation(glm::quat rotation) {
    pendingRotation.reset();
    world->PlaceBody(*this, {Position(), glm::normalize(rotation)}, true);
    previousPose = Pose();
}

void PhysicsBody::Teleport(glm::vec3 position, glm::quat rotation, bool keepVelocity) {
    pendingPosition.reset();
    pendingRotation.reset();
    world->PlaceBody(*this, {position, glm::normalize(rotation)}, true);
    previousPose = Pose();
    if (!keepVelocity) {
        native->Rigid->setLinearVelocity(btVector3(0, 0, 0));
        native->Rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void PhysicsBody::MovePosition(glm::vec3 position) {
    // A later call before the step replaces this target.
    pendingPosition = position;
}

void PhysicsBody::MoveRotation(glm::quat rotation) {
    pendingRotation = glm::normalize(rotation);
}

glm::vec3 PhysicsBody::Velocity() const {
    return FromNative(native->Rigid->getLinearVelocity());
}

void PhysicsBody::SetVelocity(glm::vec3 velocity) {
    if (!IsFinite(velocity)) return;
    // The product is taken per axis: a factor of (1, 0, 1) turns (3, 4, 5) into (3, 0, 5), so no
    // velocity enters along a frozen axis.
    native->Rigid->setLinearVelocity(ToNative(velocity) * native->Rigid->getLinearFactor());
}

glm::vec3 PhysicsBody::AngularVelocity() const {
    return glm::degrees(FromNative(native->Rigid->getAngularVelocity()));
}

void PhysicsBody::SetAngularVelocity(glm::vec3 degreesPerSecond) {
    if (!IsFinite(degreesPerSecond)) return;
    // Bullet counts in radians, so 180 degrees per second is handed over as about 3.14.
    native->Rigid->setAngularVelocity(ToNative(glm::radians(degreesPerSecond)) * native->Rigid->getAngularFactor());
}

glm::vec3 PhysicsBody::VelocityAt(glm::vec3 worldPoint) const {
    // Bullet wants the offset from the centre of mass in world axes, not a world point; the result
    // is the linear velocity plus the spin's share at that offset.
    return FromNative(native->Rigid->getVelocityInLocalPoint(ToNative(worldPoint - WorldCenterOfMass())));
}

void PhysicsBody::AddForce(glm::vec3 force) {
    if (!kinematic && IsFinite(force)) native->Rigid->applyCentralForce(ToNative(force));
}

void PhysicsBody::AddForceAt(glm::vec3 force, glm::vec3 worldPoint) {
    if (!kinematic && IsFinite(force) && IsFinite(worldPoint))
        native->Rigid->applyForce(ToNative(force), ToNative(worldPoint - WorldCenterOfMass()));
}

void PhysicsBody::AddTorque(glm::vec3 torque) {
    if (!kinematic && IsFinite(torque)) native->Rigid->applyTorque(ToNative(torque));
}

void PhysicsBody::AddImpulse(glm::vec3 impulse) {
    if (!kinematic && IsFinite(impulse)) native->Rigid->applyCentralImpulse(ToNative(impulse));
}

void PhysicsBody::AddImpulseAt(glm::vec3 impulse, glm::vec3 worldPoint) {
    if (!kinematic && IsFinite(impulse) && IsFinite(worldPoint))
        native->Rigid->applyImpulse(ToNative(impulse), ToNative(worldPoint - WorldCenterOfMass()));
}

void PhysicsBody::SetEnabled(bool on) {
    if (enabled == on) return;
    // Set before the colliders are rebuilt, because their IsActive reads this flag.
    enabled = on;
    for (PhysicsCollider* collider : colliders)
        world->RebuildCollider(*collider, false);
    world->RebuildBody(*this);
}

void PhysicsBody::SetMass(float kilograms) {
    // Zero and negative masses become 1e-6, while NaN and infinity become 1 kg.
    mass = std::isfinite(kilograms) ? std::max(kilograms, SmallestMass) : 1.0f;
    world->ApplyMotionSettings(*this);
}

void PhysicsBody::SetDrag(float perSecond) {
    // The order of arguments matters: std::max returns its first argument when the second is NaN,
    // so NaN gives no drag.
    drag = std::max(0.0f, perSecond);
}

void PhysicsBody::SetAngularDrag(float perSecond) {
    angularDrag = std::max(0.0f, perSecond);
}

void PhysicsBody::SetUseGravity(bool use) {
    usesGravity = use;
    world->ApplyMotionSettings(*this);
}

void PhysicsBody::SetKinematic(bool on) {
    if (kinematic == on) return;
    kinematic = on;
    world->RefreshBody(*this);
}

void PhysicsBody::SetInterpolate(bool interpolate) {
    interpolates = interpolate;
}

void PhysicsBody::SetContinuousDetection(bool on) {
    continuous = on;
    world->ApplyMotionSettings(*this);
}

void PhysicsBody::SetFrozen(PhysicsAxes position, PhysicsAxes rotation) {
    frozenPosition = position;
    frozenRotation = rotation;
    world->ApplyMotionSettings(*this);
}

glm::vec3 PhysicsBody::CenterOfMass() const {
    return centerOfMass;
}

void PhysicsBody::SetCenterOfMass(glm::vec3 local) {
    // Overrides the centre worked out from the colliders until ResetCenterOfMass drops it.
    fixedCenterOfMass = local;
    world->RebuildBody(*this);
}

void PhysicsBody::ResetCenterOfMass() {
    fixedCenterOfMass.reset();
    world->RebuildBody(*this);
}

glm::vec3 PhysicsBody::WorldCenterOfMass() const {
    return FromNative(native->Rigid->getWorldTransform().getOrigin());
}

PhysicsPose PhysicsBody::InterpolatedPose(float factor) const {
    const PhysicsPose current = Pose();
    if (!interpolates) return current;
    // Keeps the result between the two steps, never beyond them. With x going from 0 to 4, a
    // factor of 0.25 gives 1.
    factor = std::clamp(factor, 0.0f, 1.0f);
    return {glm::mix(previousPose.Position, current.Position, factor),
            glm::normalize(glm::slerp(previousPose.Rotation, current.Rotation, factor))};
}

} // namespace engine
