#pragma once

#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Rigidbody;
class World;

/// The physics of a running World: one PhysicsWorld for all its scenes, kept in line with the scene objects, and the
/// one place that game code casts rays from. Each fixed step, after the OnPhysicsStep hooks: object poses that game
/// code wrote go to their bodies and colliders, the solver runs, body poses go back to their objects, then the
/// OnHit and OnTouch hooks run. Made on first use by any physics component or query.
class PhysicsSystem {
public:
    explicit PhysicsSystem(World& world);
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;
    ~PhysicsSystem();

    static PhysicsSystem& Of(World& world);
    PhysicsWorld& Physics() { return physics; }

    /// Brings every body and collider up to the pose, scale and layer of its object now. Every step does this
    /// first; queries between steps see objects where the last sync found them.
    void SyncTransforms();

    /// The layer with that name, or -1.
    int LayerIndex(std::string_view name) const { return physics.Layers().IndexOf(name); }

    std::optional<ColliderHit> CastRay(Vec3 origin, Vec3 direction, float maxDistance = PhysicsWorld::Unlimited,
                                       uint32_t layerMask = PhysicsLayers::All, bool hitTriggers = false) const;
    std::vector<ColliderHit> CastRayAll(Vec3 origin, Vec3 direction, float maxDistance = PhysicsWorld::Unlimited,
                                        uint32_t layerMask = PhysicsLayers::All, bool hitTriggers = false) const;
    std::optional<ColliderHit> CastSphere(Vec3 origin, float radius, Vec3 direction,
                                          float maxDistance = PhysicsWorld::Unlimited,
                                          uint32_t layerMask = PhysicsLayers::All, bool hitTriggers = false) const;
    std::optional<ColliderHit> CastCapsule(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                           float maxDistance = PhysicsWorld::Unlimited,
                                           uint32_t layerMask = PhysicsLayers::All, bool hitTriggers = false) const;
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = PhysicsLayers::All,
                                         bool hitTriggers = false) const;
    std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, glm::quat rotation = glm::quat(1, 0, 0, 0),
                                      uint32_t layerMask = PhysicsLayers::All, bool hitTriggers = false) const;

private:
    friend class Collider;
    friend class Rigidbody;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void StepOnce();
    void WriteBack();
    void ShowInterpolated();
    void Send(const ContactEvent& event);
    void Send(const TriggerEvent& event);

    World& world;
    PhysicsWorld physics;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<int> systems;
    double lastStepTime = 0;
    bool bodiesChanged = false; ///< A body came or went: colliders look for theirs again.
};

} // namespace engine
