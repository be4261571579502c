/*
 * Ties a scene component to a body in the physics world. The component's fields hold the settings,
 * and the native body is made from them on activation or at the first call that has to act on it.
 * Poses flow both ways: Sync pushes a moved object into the body, WriteBack copies a body's pose
 * onto the object, and a remembered pose version keeps one from mistaking the other's work for a
 * new move. Readers never create a body and fall back to the object's pose or to zero.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

// EnsureNative copies each of these into a new body, so a setting added here also needs a line
// there and a setter that updates both sides.
COMPONENT(Rigidbody, FIELDS(Mass, Drag, AngularDrag, UseGravity, Kinematic, Interpolate, ContinuousDetection,
                            FreezePosition, FreezeRotation));

namespace {

// An object outside any scene falls back to the current world.
World& WorldOf(const Component& component) {
    Scene* scene = component.GetObject().GetScene();
    return scene ? scene->GetWorld() : World::Current();
}

} // namespace

Rigidbody* Rigidbody::Of(const PhysicsBody* native) {
    return native ? static_cast<Rigidbody*>(native->UserData) : nullptr;
}

// Returns the existing body or builds one. The pointer is stored before anything else runs, so a
// nested call returns at once instead of making a second body.
PhysicsBody& Rigidbody::EnsureNative() {
    if (native) return *native;
    PhysicsSystem& system = PhysicsSystem::Of(WorldOf(*this));
    Object& object = GetObject();
    native = &system.Physics().CreateBody(object.WorldPosition(), object.WorldRotation());
    native->UserData = this;
    // Kept disabled while the settings go in, and enabled at the end only if the component is
    // active, so a body made by a setter on an inactive object stays out of the simulation.
    native->SetEnabled(false);
    native->SetMass(Mass);
    native->SetDrag(Drag);
    native->SetAngularDrag(AngularDrag);
    native->SetUseGravity(UseGravity);
    native->SetKinematic(Kinematic);
    native->SetInterpolate(Interpolate);
    native->SetContinuousDetection(ContinuousDetection);
    native->SetFrozen(FreezePosition, FreezeRotation);
    native->SetEnabled(IsActiveAndEnabled());
    // The body was created at the object's present pose, so the next Sync has nothing to move.
    syncedPose = object.PoseVersion();
    system.Add(*this);
    // Colliders made before the body (earlier on the object, or while it was off) join it now.
    for (Collider* collider : object.GetComponentsInChildren<Collider>(true))
        if (collider->native) collider->FindBody();
    return *native;
}

// Moves the body only when the object's pose changed since the last exchange, and keeps its
// velocity.
void Rigidbody::Sync() {
    if (!native) return;
    Object& object = GetObject();
    if (object.PoseVersion() == syncedPose) return;
    native->Teleport(object.WorldPosition(), object.WorldRotation(), true);
    syncedPose = object.PoseVersion();
}

void Rigidbody::WriteBack(const PhysicsPose& pose) {
    Object& object = GetObject();
    object.SetWorldPosition(pose.Position);
    object.SetWorldRotation(pose.Rotation);
    // Read after both setters. An earlier reading would make Sync take this write for an outside
    // move and teleport the body.
    syncedPose = object.PoseVersion();
}

void Rigidbody::OnActivate() {
    EnsureNative();
    // The object may have moved while the component was off, so the body is placed before it is
    // enabled.
    Sync();
    native->SetEnabled(true);
}

void Rigidbody::OnDeactivate() {
    // The body is kept, along with state that no field holds, such as its centre of mass.
    if (native) native->SetEnabled(false);
}

void Rigidbody::OnRemoved() {
    if (!native) return;
    // The system may already be gone; then the pointer is simply dropped. Otherwise the system
    // forgets the component before its body is destroyed.
    if (PhysicsSystem* system = WorldOf(*this).Get<PhysicsSystem>()) {
        system->Remove(*this);
        system->Physics().DestroyBody(*native);
    }
    native = nullptr;
}

// Like the setters below, this stores the field first, so a value set before the body exists is
// applied when EnsureNative builds it.
void Rigidbody::SetMass(float kilograms) {
    Mass = kilograms;
    if (native) native->SetMass(kilograms);
}

void Rigidbody::SetDrag(float perSecond) {
    Drag = perSecond;
    if (native) native->SetDrag(perSecond);
}

void Rigidbody::SetAngularDrag(float perSecond) {
    AngularDrag = perSecond;
    if (native) native->SetAngularDrag(perSecond);
}

void Rigidbody::SetUseGravity(bool use) {
    UseGravity = use;
    if (native) native->SetUseGravity(use);
}

void Rigidbody::SetKinematic(bool kinematic) {
    Kinematic = kinematic;
    if (native) native->SetKinematic(kinematic);
}

void Rigidbody::SetInterpolate(bool interpolate) {
    Interpolate = interpolate;
    if (!native) return;
    native->SetInterpolate(interpolate);
    // Playback switches it off and then places the car itself: the object must not stay a step behind.
    if (!interpolate && native->IsEnabled()) WriteBack(native->Pose());
}

void Rigidbody::SetContinuousDetection(bool continuous) {
    ContinuousDetection = continuous;
    if (native) native->SetContinuousDetection(continuous);
}

void Rigidbody::SetFrozen(PhysicsAxes position, PhysicsAxes rotation) {
    FreezePosition = position;
    FreezeRotation = rotation;
    if (native) native->SetFrozen(position, rotation);
}

Vec3 Rigidbody::Position() const {
    return native ? native->Position() : GetObject().WorldPosition();
}

glm::quat Rigidbody::Rotation() const {
    return native ? native->Rotation() : GetObject().WorldRotation();
}

// Acts on the body alone; the object's own pose is not changed here but by WriteBack.
void Rigidbody::SetPosition(Vec3 position) {
    EnsureNative().SetPosition(position);
}

void Rigidbody::SetRotation(glm::quat rotation) {
    EnsureNative().SetRotation(rotation);
}

void Rigidbody::Teleport(Vec3 position, glm::quat rotation, bool keepVelocity) {
    EnsureNative().Teleport(position, rotation, keepVelocity);
}

void Rigidbody::MovePosition(Vec3 position) {
    EnsureNative().MovePosition(position);
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    EnsureNative().MoveRotation(rotation);
}

Vec3 Rigidbody::Velocity() const {
    return native ? native->Velocity() : Vec3(0.0f);
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    EnsureNative().SetVelocity(velocity);
}

Vec3 Rigidbody::AngularVelocity() const {
    return native ? native->AngularVelocity() : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
    EnsureNative().SetAngularVelocity(degreesPerSecond);
}

Vec3 Rigidbody::VelocityAt(Vec3 worldPoint) const {
    return native ? native->VelocityAt(worldPoint) : Vec3(0.0f);
}

void Rigidbody::AddForce(Vec3 force) {
    EnsureNative().AddForce(force);
}

void Rigidbody::AddForceAt(Vec3 force, Vec3 worldPoint) {
    EnsureNative().AddForceAt(force, worldPoint);
}

void Rigidbody::AddTorque(Vec3 torque) {
    EnsureNative().AddTorque(torque);
}

void Rigidbody::AddImpulse(Vec3 impulse) {
    EnsureNative().AddImpulse(impulse);
}

void Rigidbody::AddImpulseAt(Vec3 impulse, Vec3 worldPoint) {
    EnsureNative().AddImpulseAt(impulse, worldPoint);
}

Vec3 Rigidbody::CenterOfMass() const {
    return native ? native->CenterOfMass() : Vec3(0.0f);
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    EnsureNative().SetCenterOfMass(local);
}

void Rigidbody::ResetCenterOfMass() {
    EnsureNative().ResetCenterOfMass();
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    // Agrees with CenterOfMass, whose fallback of zero in local space is the object's position in
    // the world.
    return native ? native->WorldCenterOfMass() : GetObject().WorldPosition();
}

} // namespace engine
