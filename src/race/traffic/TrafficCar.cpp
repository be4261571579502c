/*
 * Registers the traffic types' fields and switches a car's border colliders.
 */
#include "race/traffic/TrafficCar.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

COMPONENT(TrafficCar, FIELDS(OPTIONAL(LeftBorderCollider), OPTIONAL(RightBorderCollider)));
RECORD(TrafficTemplateColliderType, FIELDS(TrafficTemplate));

void TrafficCar::SetColliders(bool left, bool right) {
    // The collider's whole object is switched, so whatever else sits on or below it goes too.
    if (engine::Collider* collider = LeftBorderCollider.Get()) collider->GetObject().SetActive(left);
    if (engine::Collider* collider = RightBorderCollider.Get()) collider->GetObject().SetActive(right);
}
