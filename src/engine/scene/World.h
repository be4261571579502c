#pragma once

#include "engine/routine/Scheduler.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Object;
class Scene;
class TypeInfo;
class Value;

/// Where an engine system (input, physics, animation, UI, renderer...) runs within a frame.
enum class Phase {
    Input,          ///< Before anything else: pointer and key events reach the UI here.
    Physics,        ///< Once per fixed step, after the OnPhysicsStep hooks: the solver and contact hooks.
    AfterRoutines,  ///< After OnFrame hooks and routines: animation state machines.
    AfterLateFrame, ///< After OnLateFrame hooks: layout and UI mesh rebuilds.
    EndOfFrame,     ///< After destruction took effect: scene loading, host callbacks.
    Render,         ///< Last: drawing.
};

/// The running game: its scenes, the frame loop that calls hooks, routines and engine systems in a fixed order,
/// deferred destruction, and the registry of engine services. One world at a time is current.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent();

    /// Runs one frame of `unscaledDelta` real seconds:
    /// input -> first-frame hooks -> physics steps (OnPhysicsStep, solver, contacts) -> OnFrame -> routines ->
    /// animation -> OnLateFrame -> layout -> destruction -> end-of-frame work -> render.
    void Frame(float unscaledDelta);

    // Scenes.
    Scene& ActiveScene() const { return *activeScene; }
    Scene& PersistentScene() const { return *persistentScene; }
    /// Replaces the active scene by an empty one of that name; objects kept across scenes survive.
    Scene& ReplaceActiveScene(std::string name);
    /// Creates an active object at the root of the active scene, or under `parent`.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    /// Creates an object outside any scene: inactive until it is given a parent or a scene.
    Ref<Object> CreateDetached(std::string name);
    /// Moves a root object into the persistent scene, so that it survives scene changes with its routines.
    void KeepAcrossScenes(Object& object);
    /// The first active object of that name at any depth, persistent scene first.
    Object* FindObject(std::string_view name) const;
    /// Active components that are a T (subclasses count), in scene order, depth first.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const;

    // Destruction takes effect at the end of the frame; until then the object is still there and walkable.
    void Destroy(Object& object);
    void Destroy(Component& component);
    void DestroyImmediate(Object& object);

    /// Deep copy of a live subtree: references inside it point into the copy, those outside stay. The copy is
    /// created under `parent` (or at the scene root) and keeps the original's own active flag.
    Object* Clone(const Object& original, Object* parent = nullptr);

    /// Sends a message by name to a handler registered on a component of the named object ("Game").
    bool SendMessage(std::string_view objectName, std::string_view handler, const Value& argument);

    // Application state, forwarded to the OnAppPause / OnAppFocus hooks. A resume without a pause is ignored.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    bool Paused() const { return paused; }
    /// Asks the application to end after the current frame (the window loop and the script driver stop).
    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    Scheduler& Routines() { return scheduler; }

    // Engine systems.
    int AddSystem(Phase phase, std::string name, std::function<void()> run);
    void RemoveSystem(int id);

    /// Services: one instance per class, owned by the world (physics world, mixer, renderer, assets...).
    template <class S>
    S* Get() const {
        auto found = services.find(typeid(S));
        return found == services.end() ? nullptr : static_cast<S*>(found->second.get());
    }
    template <class S>
    S& Set(std::shared_ptr<S> service) {
        S& stored = *service;
        services[typeid(S)] = std::move(service);
        return stored;
    }

    // Used by objects and components.
    void RegisterHooks(Component& component);
    void UnregisterHooks(Component& component);
    void QueueFirstFrame(Component& component);
    uint64_t NextActivationSerial() { return ++activationSerial; }
    /// Runs a hook, logging an exception with the object's path and going on.
    static void Guard(Component& component, const char* hook, const std::function<void()>& call);

private:
    struct HookList {
        uint32_t Bit = 0;
        std::vector<Component*> Items;
        bool Dirty = false;
        bool Iterating = false;
        std::vector<Component*> Added;
    };
    struct System {
        int Id;
        Phase When;
        std::string Name;
        std::function<void()> Run;
    };

    void RunHooks(HookList& list, void (Component::*hook)(), const char* name);
    void RunSystems(Phase phase);
    void RunFirstFrames();
    void RunPhysicsSteps();
    void ProcessDestruction();
    void DestroyNow(Object& object);
    void CollectAll(std::vector<Component*>& out, bool includeInactive) const;
    void BroadcastToComponents(const std::function<void(Component&)>& call);
    HookList& ListFor(uint32_t bit);

    std::unique_ptr<Scene> persistentScene;
    std::unique_ptr<Scene> activeScene;
    Scheduler scheduler;
    HookList frameHooks{1u << 0};
    HookList lateFrameHooks{1u << 1};
    HookList physicsHooks{1u << 2};
    std::vector<Ref<Component>> firstFramePending;
    std::vector<Ref<Object>> destroyPending;
    std::vector<Ref<Component>> componentDestroyPending;
    std::vector<System> systems;
    int nextSystemId = 1;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services;
    /// Objects made outside any scene (templates being built, clones before they are placed).
    std::vector<std::shared_ptr<Object>> detached;
    double physicsAccumulator = 0;
    double physicsTime = 0;
    uint64_t activationSerial = 0;
    bool paused = false;
    bool quitRequested = false;
    bool focused = true;
    World* previous = nullptr;
};

} // namespace engine

#include "engine/scene/Object.h"

template <class T>
std::vector<T*> engine::World::FindAll(bool includeInactive) const {
    std::vector<Component*> all;
    CollectAll(all, includeInactive);
    std::vector<T*> found;
    for (Component* component : all)
        if (auto* cast = ComponentCast<T>(component)) found.push_back(cast);
    return found;
}
