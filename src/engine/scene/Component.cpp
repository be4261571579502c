/*
 * Switches a component on and off and lets it own routines. Enabling goes through the owning
 * object's activation path, which may first run a late OnCreate; routine calls pass on to the
 * current world's scheduler. The handle a start returns watches the scheduler's entry without
 * keeping it alive.
 */
#include "engine/scene/Component.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {

COMPONENT(Component);

bool RoutineHandle::IsRunning() const {
    auto locked = entry.lock();
    // Finishing only marks an entry, which stays listed until a later pass erases it, so a
    // successful lock alone does not prove the routine still runs.
    return locked && !locked->Stopped;
}

void RoutineHandle::Stop() const {
    if (auto locked = entry.lock()) World::Current().Routines().Stop(locked);
}

Component::~Component() = default;

Ref<Object> Component::ObjectRef() const {
    return Ref<Object>(owner);
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!owner->ActiveInHierarchy()) return;
    if (value) {
        owner->ActivateComponent(*this);
    } else if (activeHooksRan) {
        // Only the hooks stop; routines go on, as they do when a canvas is switched off.
        activeHooksRan = false;
        World::Current().UnregisterHooks(*this);
        World::Guard(*this, "OnDeactivate", [&] { OnDeactivate(); });
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled && owner && owner->ActiveInHierarchy() && !destroyed;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Starting on an inactive object is harmless and does nothing, as the game expects.
    if (!owner || !owner->ActiveInHierarchy() || destroyed || !routine.Valid()) return {};
    return RoutineHandle(World::Current().Routines().Start(*this, std::move(routine)));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    handle.Stop();
}

void Component::StopAllRoutines() {
    World::Current().Routines().StopAllOf(*this);
}

namespace {

Routine CallAfter(float seconds, std::function<void()> action) {
    // The action sits in the coroutine frame; if the owner's deactivation drops that frame during
    // the wait, it never runs.
    co_await Seconds(seconds);
    action();
}

} // namespace

RoutineHandle Component::Invoke(float seconds, std::function<void()> action) {
    return StartRoutine(CallAfter(seconds, std::move(action)));
}

} // namespace engine
