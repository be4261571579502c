#pragma once

#include "engine/math/Bounds.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsMaterial.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsBody;
class PhysicsWorld;
struct ColliderNative;

/// A shape that takes part in contacts, triggers and queries, owned by a `PhysicsWorld`. Attached to a body it moves
/// with it and, unless it is a trigger, gives the body shape and mass; otherwise it is static and stays where it is
/// put (moving it each frame is allowed). Every change takes effect at once, also for queries.
///
/// A collider that is disabled, switched between trigger and solid, moved to another layer or body, or destroyed
/// leaves its contacts and trigger overlaps without an end or exit event; overlaps found afterwards begin afresh.
class PhysicsCollider {
public:
    PhysicsCollider(const PhysicsCollider&) = delete;
    PhysicsCollider& operator=(const PhysicsCollider&) = delete;
    ~PhysicsCollider();

    /// Unique within the world and given in creation order (bodies and colliders share the count).
    uint32_t Id() const { return id; }
    PhysicsWorld& World() const { return *world; }
    void* UserData = nullptr; ///< Free for the owner, e.g. the component this collider serves.

    PhysicsBody* Body() const { return body; }
    /// Moves the collider onto a body (keeping its local pose, now relative to the body) or, with null, makes it
    /// static. Throws std::invalid_argument for a mesh collider.
    void AttachTo(PhysicsBody* body);

    const ColliderShape& Shape() const { return shape; }
    /// Throws std::invalid_argument for a malformed mesh, or a mesh on a body.
    void SetShape(ColliderShape shape);

    /// Relative to the body when attached, else the world pose.
    const PhysicsPose& LocalPose() const { return localPose; }
    void SetLocalPose(glm::vec3 position, glm::quat rotation);
    glm::vec3 Scale() const { return scale; }
    /// Stretches the shape along the collider's own axes (see MakePrimitives).
    void SetScale(glm::vec3 scale);
    PhysicsPose WorldPose() const;

    bool IsTrigger() const { return trigger; }
    void SetTrigger(bool trigger);
    bool IsEnabled() const { return enabled; }
    /// Disabled colliders take part in nothing: no contacts, no triggers, no queries, no mass.
    void SetEnabled(bool enabled);
    /// Enabled, and on an enabled body if attached to one.
    bool IsActive() const;
    int Layer() const { return layer; }
    /// 0..31; throws std::out_of_range otherwise.
    void SetLayer(int layer);
    const PhysicsMaterial& Material() const { return material; }
    /// Applies to touches found from now on.
    void SetMaterial(const PhysicsMaterial& material);

    /// The world axis-aligned box around the collider.
    engine::Bounds Bounds() const;
    /// The point of the collider nearest to `point`: the point itself when inside a solid shape. On a mesh, the
    /// nearest point of its surface.
    glm::vec3 ClosestPoint(glm::vec3 point) const;
    glm::vec3 ClosestPointOnBounds(glm::vec3 point) const { return Bounds().ClosestPoint(point); }

    bool IsMesh() const;
    /// Whether `test` holds for one of the convex pieces in world space; allocates nothing, so queries made every
    /// physics step can ask it.
    template <class Test>
    bool AnyWorldPrimitive(Test test) const {
        const PhysicsPose pose = WorldPose();
        for (const SolidPrimitive& primitive : primitives)
            if (test(Placed(pose, primitive))) return true;
        return false;
    }

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    PhysicsCollider(PhysicsWorld& world, uint32_t id, ColliderShape shape);

    PhysicsWorld* world;
    uint32_t id;
    std::unique_ptr<ColliderNative> native;
    ColliderShape shape;
    PhysicsBody* body = nullptr;
    PhysicsPose localPose;
    glm::vec3 scale{1.0f};
    bool trigger = false;
    bool enabled = true;
    int layer = 0;
    PhysicsMaterial material;
    std::vector<SolidPrimitive> primitives; ///< In the collider's frame, scale applied.
};

} // namespace engine
