/*
 * Ties a collider component to its native physics collider, which is created on first need and
 * destroyed on removal. State flows from the component to the native side: the setters push
 * trigger, material and shape once a native exists, and Sync pushes layer, scale and pose.
 * UserData leads back from the native collider to the component.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

COMPONENT(Collider, FIELDS(Trigger, Friction, Bounciness));

namespace {

// Poses worked out again from moving objects differ by rounding; smaller changes than this leave a body's
// collider where it is instead of rebuilding the body every step.
constexpr float PoseTolerance = 1e-5f;

bool SamePose(const PhysicsPose& a, const PhysicsPose& b) {
    // The absolute value matters because a quaternion and its negation describe the same rotation,
    // with a dot product of -1.
    return glm::distance(a.Position, b.Position) <= PoseTolerance &&
           std::abs(glm::dot(a.Rotation, b.Rotation)) >= 1.0f - PoseTolerance;
}

World& WorldOf(const Component& component) {
    Scene* scene = component.GetObject().GetScene();
    return scene ? scene->GetWorld() : World::Current();
}

} // namespace

Collider* Collider::Of(const PhysicsCollider* native) {
    return native ? static_cast<Collider*>(native->UserData) : nullptr;
}

PhysicsCollider& Collider::EnsureNative() {
    if (native) return *native;
    PhysicsSystem& system = PhysicsSystem::Of(WorldOf(*this));
    native = &system.Physics().CreateCollider(MakeShape());
    native->UserData = this;
    native->SetEnabled(IsActiveAndEnabled());
    native->SetTrigger(Trigger);
    native->SetMaterial({Friction, Bounciness});
    system.Add(*this);
    // FindBody and Sync both work on the native pointer, so they must come after it is set.
    FindBody();
    Sync(true);
    return *native;
}

void Collider::FindBody() {
    Rigidbody* body = MovesWithBody() ? GetObject().GetComponentInParent<Rigidbody>() : nullptr;
    PhysicsBody* target = body ? &body->EnsureNative() : nullptr;
    if (native->Body() == target) return;
    native->AttachTo(target);
    // A new body changes what the local pose is measured from, though the object itself has not
    // moved, so the version check has to be bypassed.
    Sync(true);
}

void Collider::Sync(bool force) {
    if (!native) return;
    Object& object = GetObject();
    const int layer = std::clamp(object.Layer, 0, PhysicsLayers::Count - 1);
    // Handled ahead of the early return, so a layer change gets through even when the pose version
    // is unchanged.
    if (layer != native->Layer()) native->SetLayer(layer);
    const uint64_t version = object.PoseVersion();
    if (!force && version == syncedPose) return;
    syncedPose = version;

    const Vec3 scale = object.LossyScale();
    if (scale != native->Scale()) native->SetScale(scale);
    const PhysicsPose pose{object.WorldPosition(), object.WorldRotation()};
    if (const Rigidbody* body = AttachedBody()) {
        const Object& bodyObject = body->GetObject();
        const PhysicsPose bodyPose{bodyObject.WorldPosition(), bodyObject.WorldRotation()};
        // With a body at x = 10 and the collider at x = 12, unrotated, the local x is 2. It stays
        // 2 when both move by 5, apart from the rounding that SamePose absorbs.
        const PhysicsPose local = bodyPose.Inverse() * pose;
        if (!SamePose(local, native->LocalPose())) native->SetLocalPose(local.Position, local.Rotation);
    } else if (pose.Position != native->LocalPose().Position || pose.Rotation != native->LocalPose().Rotation) {
        native->SetLocalPose(pose.Position, pose.Rotation);
    }
}

void Collider::OnActivate() {
    EnsureNative();
    Sync(true);
    native->SetEnabled(true);
}

void Collider::OnDeactivate() {
    if (native) native->SetEnabled(false);
}

void Collider::OnRemoved() {
    if (!native) return;
    if (PhysicsSystem* system = WorldOf(*this).Get<PhysicsSystem>()) {
        system->Remove(*this);
        system->Physics().DestroyCollider(*native);
    }
    native = nullptr;
}

void Collider::SetTrigger(bool trigger) {
    Trigger = trigger;
    if (native) native->SetTrigger(trigger);
}

void Collider::SetMaterial(float friction, float bounciness) {
    Friction = friction;
    Bounciness = bounciness;
    if (native) native->SetMaterial({friction, bounciness});
}

void Collider::ShapeChanged() {
    if (native) native->SetShape(MakeShape());
}

Rigidbody* Collider::AttachedBody() const {
    return native && native->Body() ? Rigidbody::Of(native->Body()) : nullptr;
}

Bounds Collider::WorldBounds() const {
    // Even a const query may create the native collider. An existing one answers with the pose
    // from its last Sync.
    return const_cast<Collider*>(this)->EnsureNative().Bounds();
}

Vec3 Collider::ClosestPoint(Vec3 point) const {
    return const_cast<Collider*>(this)->EnsureNative().ClosestPoint(point);
}

Vec3 Collider::ClosestPointOnBounds(Vec3 point) const {
    return WorldBounds().ClosestPoint(point);
}

} // namespace engine
