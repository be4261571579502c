/*
 * Boosts a car on each stay callback, finding it through the parents of the touching collider.
 */
#include "race/surfaces/BoostPatch.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "race/car/Car.h"

COMPONENT(BoostPatch, BASE(ui::MPBehaviour<>));

void BoostPatch::OnTouchStay(engine::Collider& other) {
    if (Car* car = other.GetObject().GetComponentInParent<Car>()) car->BoostContinuos();
}
