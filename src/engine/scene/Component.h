#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Entity.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class TypeInfo;
class Collider;
struct Contact;
struct RoutineEntry;

/// A running routine as its starter sees it. Safe to stop or ask about after the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> entry) : entry(std::move(entry)) {}
    bool IsRunning() const;
    void Stop() const;

private:
    std::weak_ptr<RoutineEntry> entry;
};

/// Base of everything that lives on a scene object. The engine calls the hooks; a class registers its stored fields
/// and handlers with COMPONENT(...) in its .cpp. Hooks are called only while the object is active in the hierarchy;
/// the frame hooks only while the component is also enabled.
class Component : public Entity {
public:
    ~Component() override;

    Object& GetObject() const { return *owner; }
    Ref<Object> ObjectRef() const;
    const TypeInfo& Type() const { return *type; }

    /// A component's own switch, apart from its object's active flag. Changing it runs OnActivate / OnDeactivate.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    /// Starts a routine owned by this component: it runs at once to its first wait, then once a frame after the
    /// frame hooks. It ends with the object's deactivation or removal. Does nothing on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    /// Calls `action` after `seconds` of game time, unless this object is deactivated or removed first.
    RoutineHandle Invoke(float seconds, std::function<void()> action);

    template <class T>
    T* GetComponent() const;

    // Hooks. OnCreate runs once, at first activation, after the fields are filled from data.
    virtual void OnCreate() {}
    /// True for classes that must register themselves while their object is inactive (members of a set that are
    /// switched on and off by others, screens that start hidden): their OnCreate runs as soon as the object is
    /// placed in a scene, active or not (loaded, spawned, copied, or added to such an object), and their OnRemoved
    /// runs when they go. OnActivate still waits for the activation.
    virtual bool CreateWhileInactive() const { return false; }
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    /// Runs when the component or its object is destroyed, only if it was ever active.
    virtual void OnRemoved() {}
    virtual void OnAppPause(bool paused) {}
    virtual void OnAppFocus(bool focused) {}
    virtual void OnParentChanged() {}
    /// The canvas above may have changed: the object was re-parented, or a canvas above it was switched on or off.
    virtual void OnCanvasChanged() {}
    /// A trigger collider on this object was entered by `other`, or one of this object's colliders entered a trigger.
    virtual void OnTouch(Collider& other) {}
    virtual void OnTouchStay(Collider& other) {}
    /// A solid contact began; the contact carries the velocity after the solver ran.
    virtual void OnHit(const Contact& contact) {}
    virtual void OnHitStay(const Contact& contact) {}

private:
    friend class Object;
    friend class World;
    friend class Scheduler;

    Object* owner = nullptr;
    const TypeInfo* type = nullptr;
    bool enabled = true;
    bool created = false;
    bool everActive = false;
    bool activeHooksRan = false; // OnActivate ran and OnDeactivate has not.
    bool firstFrameDone = false;
    int routineCount = 0;
    uint64_t activationSerial = 0;
};

} // namespace engine

#include "engine/scene/Object.h"

template <class T>
T* engine::Component::GetComponent() const {
    return owner->GetComponent<T>();
}
