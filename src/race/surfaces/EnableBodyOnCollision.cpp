/*
 * Holds a prop still as a kinematic body with trigger colliders until something other than the
 * ground touches it. It then either brings out the replacement object or makes its own body
 * dynamic and its colliders solid.
 */
#include "race/surfaces/EnableBodyOnCollision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

#include <algorithm>

COMPONENT(EnableBodyOnCollision, FIELDS(OPTIONAL(OnHitReplacement)));

void EnableBodyOnCollision::OnCreate() {
    body = engine::Ref<engine::Rigidbody>(GetObject().GetComponent<engine::Rigidbody>());
    if (engine::Rigidbody* rigid = body.Get()) rigid->SetKinematic(true);
    colliders.clear();
    for (engine::Collider* collider : GetObject().GetComponents<engine::Collider>()) {
        collider->SetTrigger(true);
        colliders.emplace_back(collider);
    }
}

void EnableBodyOnCollision::OnTouch(engine::Collider& other) {
    const int ground = engine::PhysicsSystem::Of(engine::World::Current()).LayerIndex("Ground");
    if (other.GetObject().Layer == ground) return;
    if (engine::Object* replacement = OnHitReplacement.Get()) {
        replacement->SetParent(nullptr, true);
        replacement->SetActive(true);
        return;
    }
    // Contact between the prop's own colliders must not release it.
    const bool own = std::ranges::any_of(colliders, [&](const auto& mine) { return mine.Get() == &other; });
    if (own) return;
    // Both changes belong together: a dynamic body whose colliders were still triggers would fall
    // through the road.
    if (engine::Rigidbody* rigid = body.Get()) rigid->SetKinematic(false);
    for (const engine::Ref<engine::Collider>& collider : colliders)
        if (engine::Collider* alive = collider.Get()) alive->SetTrigger(false);
}
