#pragma once

#include "engine/physics/ColliderShape.h"
#include "engine/physics/NavigationAreas.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCollider.h"
#include "engine/physics/PhysicsEvents.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsQueries.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

/// The physics of one scene: bodies and colliders, stepped at a fixed rate, with contact and trigger events and
/// queries. Every client steps with the same length, so that replays and races repeat exactly.
///
/// A step runs: pending moves and drag, the solver, the stop of fast bodies at what they would have jumped over, then
/// the events. Contacts and overlaps are found at the poses the step started from. Events go out after the step,
/// contacts first and then triggers, each sorted by the receiving collider's id and then the other's, never by
/// address. Handlers may change, move, create or destroy anything; an event whose collider is gone or disabled by
/// its turn, or that is no longer a trigger (or solid) pair, is dropped.
class PhysicsWorld {
public:
    static constexpr float DefaultStepLength = 0.02f;
    static constexpr float Unlimited = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // Time.
    float StepLength() const { return stepLength; }
    /// Seconds per step, above 0; 0.02 unless changed.
    void SetStepLength(float seconds);
    /// Whether Advance runs steps; a scene can switch its physics off and still query it.
    void SetSimulating(bool simulating);
    /// Runs exactly one step, simulating or not.
    void Step();
    /// Adds `seconds` to the time owed and runs the whole steps it now covers, at most MaxStepsPerAdvance (time owed
    /// beyond that is dropped). Calls `beforeEachStep` before each. Returns the number of steps run.
    int Advance(float seconds, const std::function<void()>& beforeEachStep = {});
    int MaxStepsPerAdvance = 8;
    /// Share of a step owed after the last Advance (0..1): the factor for InterpolatedPose.
    float InterpolationFactor() const { return static_cast<float>(owed / stepLength); }
    uint64_t StepCount() const { return stepCount; }

    /// m/s^2; (0, -9.81, 0) by default.
    glm::vec3 Gravity() const { return gravity; }
    void SetGravity(glm::vec3 gravity);

    const PhysicsLayers& Layers() const { return layers; }
    void SetLayerName(int layer, std::string name);
    void SetLayersCollide(int a, int b, bool collide);

    // Bodies and colliders. References stay valid until destroyed.
    PhysicsBody& CreateBody(glm::vec3 position = glm::vec3(0.0f), glm::quat rotation = glm::quat(1, 0, 0, 0));
    /// Its colliders stay where they are, as static colliders.
    void DestroyBody(PhysicsBody& body);
    /// Attached to `body` when given, else static. Throws std::invalid_argument for a malformed mesh or a mesh on a
    /// body.
    PhysicsCollider& CreateCollider(ColliderShape shape, PhysicsBody* body = nullptr);
    void DestroyCollider(PhysicsCollider& collider);
    /// Bodies in id order.
    std::vector<PhysicsBody*> Bodies() const;

    // Events.
    void SetContactHandler(std::function<void(const ContactEvent&)> handler);
    void SetTriggerHandler(std::function<void(const TriggerEvent&)> handler);
    /// Called in each step after the solver and before the events: where owners take the new body poses.
    void SetSolvedHandler(std::function<void()> handler);

    // Queries. A zero or non-finite direction, or a distance of 0, finds nothing. Colliders that the query starts in
    // (a ray's origin inside, a cast shape overlapping them where it starts) are skipped; on a mesh, the triangles
    // that the cast shape starts on. Mesh triangles are hit from either side. Unlimited queries end where the world
    // does.
    std::optional<RayHit> CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance = Unlimited,
                                  const QueryFilter& filter = {}) const;
    /// Every hit, nearest first (ties by collider id), one per collider.
    std::vector<RayHit> CastRayAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = Unlimited,
                                   const QueryFilter& filter = {}) const;
    std::optional<RayHit> CastSphere(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance = Unlimited,
                                     const QueryFilter& filter = {}) const;
    /// A capsule between the centres of its two caps, which may be given in either order or be the same point.
    std::optional<RayHit> CastCapsule(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction,
                                      float maxDistance = Unlimited, const QueryFilter& filter = {}) const;
    /// Colliders overlapping the ball, in id order.
    std::vector<PhysicsCollider*> OverlapSphere(glm::vec3 center, float radius, const QueryFilter& filter = {}) const;
    std::vector<PhysicsCollider*> OverlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                             glm::quat rotation = glm::quat(1, 0, 0, 0),
                                             const QueryFilter& filter = {}) const;

    NavigationAreas& Areas() { return areas; }
    const NavigationAreas& Areas() const { return areas; }

    struct Impl;

private:
    friend class PhysicsBody;
    friend class PhysicsCollider;

    uint32_t NextId() { return ++lastId; }

    // Keeping the native objects in line with the settings (PhysicsWorld.cpp, PhysicsWorldObjects.cpp).
    void RebuildCollider(PhysicsCollider& collider, bool keepTouches);
    void RemoveOwnObject(PhysicsCollider& collider);
    void PlaceOwnObject(PhysicsCollider& collider);
    void RebuildBody(PhysicsBody& body);
    void ApplyMotionSettings(PhysicsBody& body);
    void PlaceBody(PhysicsBody& body, const PhysicsPose& pose, bool teleport);
    void PlaceFollowers(PhysicsBody& body);
    void RefreshBody(PhysicsBody& body);
    void Refilter();
    void ForgetTouches(uint32_t colliderId);

    // Stepping (PhysicsWorld.cpp) and events (PhysicsWorldEvents.cpp).
    void StepOnce();
    void PrepareStep();
    void FinishStep();
    void StopAtImpact(PhysicsBody& body);
    void SendEvents();
    template <class Event>
    void Dispatch(const std::vector<Event>& events, size_t count, std::vector<std::pair<uint32_t, uint32_t>>& ids,
                  const std::function<void(const Event&)>& handler, bool triggers);

    std::unique_ptr<Impl> impl;
    std::map<uint32_t, std::unique_ptr<PhysicsBody>> bodies;
    std::map<uint32_t, std::unique_ptr<PhysicsCollider>> colliders;
    PhysicsLayers layers;
    NavigationAreas areas;
    std::function<void(const ContactEvent&)> contactHandler;
    std::function<void(const TriggerEvent&)> triggerHandler;
    std::function<void()> solvedHandler;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float stepLength = DefaultStepLength;
    double owed = 0;
    uint64_t stepCount = 0;
    uint32_t lastId = 0;
    bool simulating = true;
};

} // namespace engine
