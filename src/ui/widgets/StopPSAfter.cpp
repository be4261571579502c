/*
 * The wait runs in a routine started on activation, and the object is deactivated last, after its
 * particle systems have been stopped.
 */
#include "ui/widgets/StopPSAfter.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"

COMPONENT(StopPSAfter, FIELDS(Time));

void StopPSAfter::OnActivate() {
    StartRoutine(StopLater());
}

engine::Routine StopPSAfter::StopLater() {
    co_await engine::Seconds(Time);
    for (engine::ParticleSystem* system : GetObject().GetComponentsInChildren<engine::ParticleSystem>())
        system->Stop(true, true);
    GetObject().SetActive(false);
}
