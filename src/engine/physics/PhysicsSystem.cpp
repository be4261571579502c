/*
 * Joins the scene's colliders and bodies to one PhysicsWorld. A step pushes object poses into the
 * physics, then runs the solver; PhysicsWorld calls back first to write the solved poses to the
 * objects and then once per event, so hooks run after the write-back. A later phase of the frame
 * shows poses between two steps for bodies that interpolate. Queries go straight to PhysicsWorld,
 * and their results are translated from native colliders to scene ones.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/assets/Assets.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <deque>

namespace engine {
namespace {

QueryFilter FilterOf(uint32_t layerMask, bool hitTriggers) {
    return {layerMask, hitTriggers};
}

// Empty both when nothing was hit and when the native collider has no scene Collider. In the
// second case no search is made for something further along the path.
std::optional<ColliderHit> InSceneTerms(const std::optional<RayHit>& hit) {
    if (!hit) return std::nullopt;
    Collider* collider = Collider::Of(hit->Collider);
    if (!collider) return std::nullopt;
    return ColliderHit{hit->Point, hit->Normal, hit->Distance, collider, hit->Triangle, hit->TexCoord};
}

std::vector<Collider*> InSceneTerms(const std::vector<PhysicsCollider*>& found) {
    std::vector<Collider*> list;
    for (PhysicsCollider* native : found)
        if (Collider* collider = Collider::Of(native)) list.push_back(collider);
    return list;
}

/// Calls a hook on every component of the object, as long as the object stays active. The components are listed
/// first, as a hook may add or remove some; a hook may also reach another object's hooks, so each depth of telling
/// has its own list. The lists keep their room, so that a steady physics step allocates nothing.
template <class Call>
void Tell(Object& object, const char* hook, const Call& call) {
    // A deque, because a nested call may append a list while an outer call still holds a reference
    // to its own; growing a vector would move the lists and leave that reference dangling.
    static std::deque<std::vector<Component*>> lists;
    static size_t depth = 0;
    if (depth == lists.size()) lists.emplace_back();
    std::vector<Component*>& components = lists[depth];
    object.Components(components);
    ++depth;
    // Gives the depth back on every way out, including the early return below and an exception. A
    // level left behind would make later calls use ever deeper lists.
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{depth};
    for (Component* component : components) {
        // Asked again before each component, since the hook just run may have switched the object
        // off; the remaining components are then not told.
        if (!object.ActiveInHierarchy()) return;
        // The list was taken before the first hook ran, so an entry may have been destroyed since.
        if (component->IsDestroyed()) continue;
        World::Guard(*component, hook, [&] { call(*component); });
    }
}

/// A collider's hooks go to its own object and, when the body sits on another object, to that one too.
template <class Call>
void TellOwners(Collider& collider, const char* hook, const Call& call) {
    Object& own = collider.GetObject();
    Rigidbody* body = collider.AttachedBody();
    Tell(own, hook, call);
    // When body and collider share an object, a second call would run each hook twice for one
    // event.
    if (body && &body->GetObject() != &own) Tell(body->GetObject(), hook, call);
}

} // namespace

PhysicsSystem::PhysicsSystem(World& world) : world(world) {
    // The physics layers take the names of layers.yaml, so that code finds a layer by name under the number that
    // the objects' data gave them.
    if (const Assets* assets = world.Get<Assets>(); assets && assets->Exists("layers", ".yaml"))
        for (const auto& [name, number] : assets->Yaml("layers").Members())
            physics.SetLayerName(int(number.AsInt64()), name);
    // PhysicsWorld calls the solved handler before it sends events, so a hook that reads an
    // object's pose finds the result of this step.
    physics.SetSolvedHandler([this] { WriteBack(); });
    physics.SetContactHandler([this](const ContactEvent& event) { Send(event); });
    physics.SetTriggerHandler([this](const TriggerEvent& event) { Send(event); });
    // These callbacks capture this, so their ids are kept for the destructor to remove them before
    // the object is gone.
    systems.push_back(world.AddSystem(Phase::Physics, "Physics", [this] { StepOnce(); }));
    systems.push_back(world.AddSystem(Phase::AfterRoutines, "Physics interpolation", [this] { ShowInterpolated(); }));
}

PhysicsSystem::~PhysicsSystem() {
    for (int id : systems)
        world.RemoveSystem(id);
}

PhysicsSystem& PhysicsSystem::Of(World& world) {
    if (PhysicsSystem* existing = world.Get<PhysicsSystem>()) return *existing;
    return world.Set(std::make_shared<PhysicsSystem>(world));
}

void PhysicsSystem::Add(Collider& collider) {
    colliders.push_back(&collider);
}

void PhysicsSystem::Remove(Collider& collider) {
    std::erase(colliders, &collider);
}

// Only raises a flag: colliders look for their body at the next sync, so adding many bodies at
// once costs a single pass over the colliders.
void PhysicsSystem::Add(Rigidbody& body) {
    bodies.push_back(&body);
    bodiesChanged = true;
}

void PhysicsSystem::Remove(Rigidbody& body) {
    std::erase(bodies, &body);
    bodiesChanged = true;
}

void PhysicsSystem::SyncTransforms() {
    if (bodiesChanged) {
        // Cleared before the loop, so that a body added or removed during the lookup raises it
        // again for the next sync.
        bodiesChanged = false;
        for (Collider* collider : colliders)
            collider->FindBody();
    }
    for (Rigidbody* body : bodies)
        body->Sync();
    for (Collider* collider : colliders)
        collider->Sync(false);
}

// The order matters: the sync must come before the solver, or poses written by game code since the
// last step would not take part in this one.
void PhysicsSystem::StepOnce() {
    // Inside a step the frame time is the step length, which follows the time scale.
    const float length = Time::DeltaTime();
    // SetStepLength throws for anything not above 0, so a zero frame time keeps the length set
    // before.
    if (length > 0.0f && length != physics.StepLength()) physics.SetStepLength(length);
    SyncTransforms();
    // The starting point from which ShowInterpolated measures how far the frame has moved past
    // this step.
    lastStepTime = Time::PreciseGameTime();
    physics.Step();
}

// Runs inside physics.Step(), through the solved handler. A body whose native side is absent or
// disabled is skipped, so its object keeps the pose it has.
void PhysicsSystem::WriteBack() {
    for (Rigidbody* body : bodies)
        if (body->native && body->native->IsEnabled()) body->WriteBack(body->native->Pose());
}

void PhysicsSystem::ShowInterpolated() {
    // Subtracts in double and narrows afterwards, so the small difference stays exact enough late
    // in a long game. With a step of 0.02 s, a frame 0.015 s after the last step gets factor 0.75;
    // one 0.03 s after it is clamped to 1 instead of running ahead.
    const double since = Time::PreciseGameTime() - lastStepTime;
    const float factor = std::clamp(static_cast<float>(since / physics.StepLength()), 0.0f, 1.0f);
    for (Rigidbody* body : bodies)
        if (body->native && body->native->IsEnabled() && body->native->Interpolates())
            body->WriteBack(body->native->InterpolatedPose(factor));
}

void PhysicsSystem::Send(const ContactEvent& event) {
    Collider* own = Collider::Of(event.Collider);
    Collider* other = Collider::Of(event.Other);
    // The end of a contact calls no hook, and neither does a contact where one side has no scene
    // Collider.
    if (!own || !other || event.Phase == ContactPhase::End) return;
    const Contact contact{own, other, event.Points, event.RelativeVelocity, event.Impulse};
    if (event.Phase == ContactPhase::Begin) {
        TellOwners(*own, "OnHit", [&](Component& component) { component.OnHit(contact); });
    } else {
        TellOwners(*own, "OnHitStay", [&](Component& component) { component.OnHitStay(contact); });
    }
}

// Follows the same path as contacts: Exit is dropped, Enter calls OnTouch and the remaining phase
// calls OnTouchStay. The hooks receive just the other collider, as a trigger event brings no
// points or impulse to them.
void PhysicsSystem::Send(const TriggerEvent& event) {
    Collider* own = Collider::Of(event.Collider);
    Collider* other = Collider::Of(event.Other);
    if (!own || !other || event.Phase == TriggerPhase::Exit) return;
    if (event.Phase == TriggerPhase::Enter) {
        TellOwners(*own, "OnTouch", [&](Component& component) { component.OnTouch(*other); });
    } else {
        TellOwners(*own, "OnTouchStay", [&](Component& component) { component.OnTouchStay(*other); });
    }
}

std::optional<ColliderHit> PhysicsSystem::CastRay(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                  bool hitTriggers) const {
    return InSceneTerms(physics.CastRay(origin, direction, maxDistance, FilterOf(layerMask, hitTriggers)));
}

std::vector<ColliderHit> PhysicsSystem::CastRayAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                   bool hitTriggers) const {
    std::vector<ColliderHit> hits;
    // A hit without a scene Collider is left out on its own; the others keep the order
    // PhysicsWorld gave them.
    for (const RayHit& hit : physics.CastRayAll(origin, direction, maxDistance, FilterOf(layerMask, hitTriggers)))
        if (std::optional<ColliderHit> found = InSceneTerms(hit)) hits.push_back(*found);
    return hits;
}

std::optional<ColliderHit> PhysicsSystem::CastSphere(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                     uint32_t layerMask, bool hitTriggers) const {
    return InSceneTerms(physics.CastSphere(origin, radius, direction, maxDistance, FilterOf(layerMask, hitTriggers)));
}

std::optional<ColliderHit> PhysicsSystem::CastCapsule(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                                      float maxDistance, uint32_t layerMask, bool hitTriggers) const {
    return InSceneTerms(
        physics.CastCapsule(point1, point2, radius, direction, maxDistance, FilterOf(layerMask, hitTriggers)));
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                    bool hitTriggers) const {
    // An overlap has no path and so no distance or normal to report: the list overload of
    // InSceneTerms returns bare colliders, and an empty list when nothing is found.
    return InSceneTerms(physics.OverlapSphere(center, radius, FilterOf(layerMask, hitTriggers)));
}

std::vector<Collider*> PhysicsSystem::OverlapBox(Vec3 center, Vec3 halfExtents, glm::quat rotation, uint32_t layerMask,
                                                 bool hitTriggers) const {
    return InSceneTerms(physics.OverlapBox(center, halfExtents, rotation, FilterOf(layerMask, hitTriggers)));
}

} // namespace engine
