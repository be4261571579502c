/*
 * Disables the component on creation and leaves `Apply` without effect.
 */
#include "race/effects/CarBatching.h"

#include "engine/reflect/Reflect.h"

COMPONENT(CarBatching);

void CarBatching::OnCreate() {
    SetEnabled(false);
}

void CarBatching::Apply() {}
