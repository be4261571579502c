#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsEvents.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class PhysicsCollider;
class PhysicsSystem;
class Rigidbody;

/// Base of the collider components: a shape on this object that takes part in contacts, triggers and queries.
/// It moves with the nearest Rigidbody on its object or above it, and is static without one. The object's layer,
/// world pose and scale reach the physics before every step (see PhysicsSystem::SyncTransforms); change the other
/// settings through the setters once the object is live.
///
/// Contacts and touches are told to the components of this object and, when it differs, of the body's object:
/// OnHit / OnHitStay for solid contacts, OnTouch / OnTouchStay for trigger overlaps (both sides hear of them).
class Collider : public Component {
public:
    bool Trigger = false;    ///< Overlaps are reported as touches and push nothing.
    float Friction = 0.6f;   ///< Where two colliders touch, the average of both.
    float Bounciness = 0.0f; ///< 0..1, averaged like friction.

    void SetTrigger(bool trigger);
    void SetMaterial(float friction, float bounciness);
    /// The body this collider moves with, if any.
    Rigidbody* AttachedBody() const;

    /// The world axis-aligned box around the collider.
    engine::Bounds WorldBounds() const;
    /// The point of the collider nearest to `point`: the point itself when inside.
    Vec3 ClosestPoint(Vec3 point) const;
    Vec3 ClosestPointOnBounds(Vec3 point) const;

    PhysicsCollider* Native() const { return native; }
    /// The component behind a native collider, or null.
    static Collider* Of(const PhysicsCollider* native);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnRemoved() override;

protected:
    /// The shape as the fields describe it now, in the object's own frame before its scale.
    virtual ColliderShape MakeShape() const = 0;
    /// To be called by setters of shape fields.
    void ShapeChanged();
    /// Mesh colliders stay static even below a body.
    virtual bool MovesWithBody() const { return true; }

private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    /// Creates the native collider on first use, switched off until the object is active.
    PhysicsCollider& EnsureNative();
    /// Brings pose, scale, layer and body up to date with the object.
    void Sync(bool force);
    /// Joins the nearest body above, or becomes static.
    void FindBody();

    PhysicsCollider* native = nullptr;
    uint64_t syncedPose = 0;
};

/// A solid contact as OnHit and OnHitStay receive it, seen from this object's collider.
struct Contact {
    engine::Collider* Collider = nullptr; ///< The collider of the object receiving the hook.
    engine::Collider* Other = nullptr;
    std::span<const ContactPoint> Points; ///< Valid during the hook only.
    /// This body's velocity minus the other's at the first point, after the solver has acted (m/s).
    Vec3 RelativeVelocity{0.0f};
    float Impulse = 0; ///< N s over the step.

    Object& OtherObject() const { return Other->GetObject(); }
};

/// What a ray or a cast met, in scene terms.
struct ColliderHit {
    Vec3 Point{0.0f};
    Vec3 Normal{0.0f}; ///< Unit, facing the query.
    float Distance = 0;
    engine::Collider* Collider = nullptr;
    int Triangle = -1;   ///< On mesh colliders.
    Vec2 TexCoord{0.0f}; ///< Interpolated on mesh colliders with texture coordinates.
};

} // namespace engine
