/*
 * Drives the scene tree through time: `Frame` advances the shared clock, then runs systems,
 * component hooks, physics steps and routines in a fixed order, and carries out queued destruction
 * near the end. Hooks may create, move or destroy objects while lists are being walked, so the
 * code works on copies, on `Ref` handles or on lists whose entries are nulled and compacted later.
 * Objects belong to the persistent scene, the active scene or, until they are attached, to
 * `detached`. Hook calls go through `Guard`, so one throwing component does not stop the frame.
 */
#include "engine/scene/World.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

#include <map>

namespace engine {
namespace {

// Shared by all worlds. The constructor saves the earlier value in `previous` and the destructor
// puts it back, so worlds can nest as long as the last one made is the first one destroyed.
World* current = nullptr;

// A long stall (a debugger, a slow load) must not make the physics catch up for seconds.
constexpr int MaxPhysicsStepsPerFrame = 10;
constexpr float SmoothingFactor = 0.2f;
constexpr float MinSmoothDeltaTime = 1e-4f;

// Maps each object and component of a copied tree to its copy. An entity outside the tree has no
// entry and comes back unchanged, so a reference to it stays shared between original and clone.
class TreeCloner : public CloneContext {
public:
    std::map<const Entity*, Entity*> copies;
    Entity* Remap(Entity* original) override {
        auto found = copies.find(original);
        return found == copies.end() ? original : found->second;
    }
};

} // namespace

World::World() : previous(current) {
    current = this;
    Time::Reset();
    persistentScene = std::make_unique<Scene>(*this, "Persistent");
    activeScene = std::make_unique<Scene>(*this, "Empty");
}

World::~World() {
    // Tear down while this world is still current, so that hooks of dying objects can reach it.
    current = this;
    // `Roots` returns a copy, which matters because `DestroyNow` erases from the scene's own list.
    // The scheduler and services are cleared afterwards, so removal hooks can still use them.
    for (Scene* scene : {activeScene.get(), persistentScene.get()})
        for (Object* root : scene->Roots())
            DestroyNow(*root);
    scheduler.Clear();
    services.clear();
    current = previous;
}

World& World::Current() {
    if (!current) throw std::logic_error("no world is running");
    return *current;
}

World* World::TryCurrent() {
    return current;
}

void World::Frame(float unscaledDelta) {
    // With several worlds alive, each one becomes current when its own frame begins.
    current = this;
    Time::State& time = Time::Mutable();
    ++time.frameCount;
    time.unscaledDeltaTime = unscaledDelta;
    time.deltaTime = unscaledDelta * time.timeScale;
    time.gameTime += double(time.deltaTime);
    time.realTime += double(unscaledDelta);
    // Scaled like the frame time it smooths, but kept above 0: playback divides distances by it, also while paused.
    float sample = time.deltaTime > MinSmoothDeltaTime ? time.deltaTime : MinSmoothDeltaTime;
    // Moves a fifth of the way to the new sample: from 0.020 with a sample of 0.030 the result is
    // 0.022.
    time.smoothDeltaTime += (sample - time.smoothDeltaTime) * SmoothingFactor;

    RunSystems(Phase::Input);
    RunFirstFrames();
    RunPhysicsSteps();
    RunHooks(frameHooks, &Component::OnFrame, "OnFrame");
    scheduler.StepAll();
    RunSystems(Phase::AfterRoutines);
    RunHooks(lateFrameHooks, &Component::OnLateFrame, "OnLateFrame");
    RunSystems(Phase::AfterLateFrame);
    // Destruction runs twice: objects destroyed by hooks and routines are gone before the
    // end-of-frame systems, and whatever those systems destroy is gone before rendering. Anything
    // destroyed during rendering or by end-of-frame routines waits for the next frame.
    ProcessDestruction();
    RunSystems(Phase::EndOfFrame);
    ProcessDestruction();
    RunSystems(Phase::Render);
    scheduler.StepEndOfFrame();
}

void World::RunPhysicsSteps() {
    Time::State& time = Time::Mutable();
    // Time left over carries into the next frame: with a step of 0.02, a frame of 0.05 runs two
    // steps and leaves 0.01.
    physicsAccumulator += double(time.deltaTime);
    // Every step is the same length of game time whatever the time scale, so that a race at four times the speed
    // takes the same steps as at normal speed: the scale changes how many steps a frame holds.
    const double step = double(time.fixedDeltaTime);
    if (step <= 0) return;
    const double frameTime = time.gameTime;
    int steps = 0;
    // A small tolerance keeps 0.02 s frames at exactly one step despite rounding.
    while (physicsAccumulator >= step - 1e-9 && steps < MaxPhysicsStepsPerFrame) {
        physicsAccumulator -= step;
        physicsTime += step;
        ++steps;
        time.inPhysicsStep = true;
        // During a step the clock shows physics time, which grows by whole steps only. The frame's
        // own time is put back after each step.
        time.gameTime = physicsTime;
        RunHooks(physicsHooks, &Component::OnPhysicsStep, "OnPhysicsStep");
        // The flag holds back only the physics systems; `OnPhysicsStep` hooks have already run for
        // this step.
        if (activeScene->PhysicsEnabled) RunSystems(Phase::Physics);
        time.inPhysicsStep = false;
        time.gameTime = frameTime;
    }
    // Drops the backlog once the cap is reached: a frame of 0.5 s at 0.02 s a step owes 25 steps,
    // runs 10 and forgets the rest.
    if (steps == MaxPhysicsStepsPerFrame) physicsAccumulator = 0;
}

Scene& World::ReplaceActiveScene(std::string name) {
    // The old scene is still the active one while its objects run their removal hooks. Objects in
    // the persistent scene are not touched.
    for (Object* root : activeScene->Roots())
        DestroyNow(*root);
    activeScene = std::make_unique<Scene>(*this, std::move(name));
    Time::State& time = Time::Mutable();
    time.sceneLoadTime = time.gameTime;
    time.timeScale = 1; // Every scene starts at normal speed.
    return *activeScene;
}

Object* World::CreateObject(std::string name, Object* parent) {
    // A parent's scene wins over the active one, so a child always shares its parent's scene.
    return (parent && parent->GetScene() ? *parent->GetScene() : *activeScene).CreateObject(std::move(name), parent);
}

Ref<Object> World::CreateDetached(std::string name) {
    std::shared_ptr<Object> object(new Object());
    object->Name = std::move(name);
    // This list is the owner until the object gets a scene or parent; without it the object would
    // be freed on return and the handle would be dead.
    detached.push_back(object);
    return Ref<Object>(object.get());
}

void World::KeepAcrossScenes(Object& object) {
    // Only roots sit in a scene's list, so the whole tree containing the object moves, not just
    // the object.
    Object* root = &object;
    while (root->Parent())
        root = root->Parent();
    if (root->GetScene() == persistentScene.get()) return;
    // Holds the root alive between its removal from one list and its entry in the other.
    std::shared_ptr<Object> self = std::static_pointer_cast<Object>(root->shared_from_this());
    if (root->GetScene()) std::erase(root->GetScene()->roots, self);
    persistentScene->roots.push_back(self);
    root->SetSceneRecursive(persistentScene.get());
}

Object* World::FindObject(std::string_view name) const {
    // Persistent objects are searched first, so they win when a name occurs in both scenes. An
    // inactive root is skipped with its whole subtree.
    for (Scene* scene : {persistentScene.get(), activeScene.get()}) {
        for (Object* root : scene->Roots()) {
            if (!root->ActiveInHierarchy()) continue;
            if (root->Name == name) return root;
            if (Object* found = root->FindDescendant(name, false)) return found;
        }
    }
    return nullptr;
}

void World::CollectAll(std::vector<Component*>& out, bool includeInactive) const {
    std::vector<Component*> all;
    for (Scene* scene : {persistentScene.get(), activeScene.get()})
        for (Object* root : scene->Roots())
            root->CollectComponents(all, includeInactive);
    // The tree walk filters by object activity; this second test also leaves out disabled
    // components on active objects. Results are appended, and `out` is not cleared.
    for (Component* component : all)
        if (includeInactive || component->IsActiveAndEnabled()) out.push_back(component);
}

void World::Destroy(Object& object) {
    // The pending flag keeps an object from being queued twice. Components have no such flag: a
    // second entry is skipped later because its handle tests as false by then.
    if (object.destroyPending || object.destroyed) return;
    object.destroyPending = true;
    destroyPending.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroyed) return;
    componentDestroyPending.emplace_back(&component);
}

void World::DestroyImmediate(Object& object) {
    if (object.destroyed) return;
    DestroyNow(object);
}

void World::ProcessDestruction() {
    // Removal hooks may destroy more objects: keep going until none are waiting.
    while (!destroyPending.empty() || !componentDestroyPending.empty()) {
        // Takes the queue away before walking it, so requests made by hooks land in an empty list
        // and are handled in the next pass of the loop.
        std::vector<Ref<Component>> components = std::move(componentDestroyPending);
        componentDestroyPending.clear();
        for (const Ref<Component>& ref : components) {
            Component* component = ref.Get();
            if (!component) continue;
            Object& owner = component->GetObject();
            // Keeps the component alive after its owner lets go of it, and gives `std::erase` the
            // pointer to look for.
            std::shared_ptr<Component> keep = std::static_pointer_cast<Component>(component->shared_from_this());
            owner.DeactivateComponent(*component);
            if (component->everActive) Guard(*component, "OnRemoved", [&] { component->OnRemoved(); });
            // Set only after the hooks, so handles to the component still work inside them. A
            // component that was never active gets no `OnRemoved`.
            component->destroyed = true;
            std::erase(owner.components, keep);
            owner.ForgetComponentLookups();
        }
        std::vector<Ref<Object>> objects = std::move(destroyPending);
        destroyPending.clear();
        for (const Ref<Object>& ref : objects)
            if (Object* object = ref.Get()) DestroyNow(*object);
    }
    // Objects that found another owner or were destroyed no longer need this list to keep them
    // alive.
    std::erase_if(detached, [](const std::shared_ptr<Object>& object) {
        return object->destroyed || object->GetScene() || object->Parent();
    });
}

// Works in stages: deactivate the subtree, stop its routines and call `OnRemoved`, mark everything
// destroyed, then unlink the top object. Removal hooks therefore still see the complete tree with
// its parent and scene.
void World::DestroyNow(Object& object) {
    // Unlinking may drop the last owner, so this pointer keeps the object valid until the function
    // ends.
    std::shared_ptr<Object> keep = std::static_pointer_cast<Object>(object.shared_from_this());
    object.dying = true;
    object.UpdateHierarchyActivity(false);
    std::vector<Component*> components;
    object.CollectComponents(components, true);
    for (Component* component : components) {
        scheduler.StopAllOf(*component);
        if (component->everActive && !component->destroyed)
            Guard(*component, "OnRemoved", [&] { component->OnRemoved(); });
    }
    // Mark the whole subtree, then cut it loose.
    std::function<void(Object&)> mark = [&](Object& node) {
        node.dying = true;
        node.destroyed = true;
        for (const auto& component : node.components)
            component->destroyed = true;
        for (const auto& child : node.children)
            mark(*child);
    };
    mark(object);
    if (object.parent) {
        std::erase(object.parent->children, keep);
        object.parent = nullptr;
    } else if (object.scene) {
        std::erase(object.scene->roots, keep);
    }
    object.scene = nullptr;
}

// Copies in two passes: first the whole tree with empty components, then the fields. A field may
// refer to an object that comes later in the tree, and `Remap` can only find its copy once every
// copy exists.
Object* World::Clone(const Object& original, Object* parent) {
    TreeCloner cloner;
    std::vector<std::pair<const Component*, Component*>> componentPairs;
    std::function<std::shared_ptr<Object>(const Object&)> copyTree = [&](const Object& source) {
        std::shared_ptr<Object> copy(new Object());
        copy->Name = source.Name;
        copy->Tag = source.Tag;
        copy->Static = source.Static;
        copy->Layer = source.Layer;
        copy->activeSelf = source.activeSelf;
        copy->localPosition = source.localPosition;
        copy->localRotation = source.localRotation;
        copy->localScale = source.localScale;
        cloner.copies[&source] = copy.get();
        for (const auto& component : source.components) {
            if (component->destroyed) continue;
            std::shared_ptr<Component> made = component->type->CreateComponent();
            made->owner = copy.get();
            made->type = component->type;
            made->enabled = component->enabled;
            copy->components.push_back(made);
            copy->ForgetComponentLookups();
            cloner.copies[component.get()] = made.get();
            componentPairs.emplace_back(component.get(), made.get());
        }
        for (const auto& child : source.children) {
            if (child->destroyed) continue;
            std::shared_ptr<Object> childCopy = copyTree(*child);
            childCopy->parent = copy.get();
            copy->children.push_back(childCopy);
        }
        return copy;
    };
    std::shared_ptr<Object> root = copyTree(original);
    for (auto [source, target] : componentPairs)
        for (const FieldInfo* field : source->type->AllFields())
            field->Copy(source, target, cloner);

    // Attaching runs the activation hooks, synchronously, if the copy ends up active.
    detached.push_back(root);
    // The copied local pose is kept as it is, so the clone takes its place relative to the new
    // parent.
    root->SetParent(parent, false);
    return root.get();
}

bool World::SendMessage(std::string_view objectName, std::string_view handler, const Value& argument) {
    Object* target = FindObject(objectName);
    if (!target) return false;
    // Becomes true once a component has the handler, even if the call threw and was logged by
    // `Guard`.
    bool delivered = false;
    for (Component* component : target->Components()) {
        if (const HandlerInfo* info = component->Type().FindHandler(handler)) {
            Guard(*component, info->Name.c_str(), [&] { info->Call(*component, argument); });
            delivered = true;
        }
    }
    return delivered;
}

void World::BroadcastToComponents(const std::function<void(Component&)>& call) {
    std::vector<Component*> all;
    CollectAll(all, false);
    // Handles instead of pointers, because one call may destroy a component that is still to come;
    // that one is then skipped.
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (const Ref<Component>& ref : refs)
        if (Component* component = ref.Get()) call(*component);
}

void World::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    BroadcastToComponents([&](Component& c) { Guard(c, "OnAppPause", [&] { c.OnAppPause(value); }); });
}

void World::SetFocused(bool value) {
    if (focused == value) return;
    focused = value;
    BroadcastToComponents([&](Component& c) { Guard(c, "OnAppFocus", [&] { c.OnAppFocus(value); }); });
}

int World::AddSystem(Phase phase, std::string name, std::function<void()> run) {
    int id = nextSystemId++;
    systems.push_back(System{id, phase, std::move(name), std::move(run)});
    return id;
}

void World::RemoveSystem(int id) {
    // Only empties the function, since `RunSystems` may be walking the list right now. The entry
    // is erased at the end of a `RunSystems` call.
    for (System& system : systems)
        if (system.Id == id) system.Run = nullptr;
}

void World::RunSystems(Phase phase) {
    // Walks by index because a system may add others and make the vector reallocate. The function
    // is copied before the call for the same reason, and so that a system can remove itself while
    // running.
    for (size_t i = 0; i < systems.size(); ++i) {
        if (systems[i].When != phase || !systems[i].Run) continue;
        std::function<void()> run = systems[i].Run;
        try {
            run();
        } catch (const std::exception& error) {
            Log::Error("engine", "{}: {}", systems[i].Name, error.what());
        }
    }
    std::erase_if(systems, [](const System& system) { return !system.Run; });
}

World::HookList& World::ListFor(uint32_t bit) {
    if (bit == HookFrame) return frameHooks;
    if (bit == HookLateFrame) return lateFrameHooks;
    return physicsHooks;
}

// While a list is being run, newcomers wait in `Added` and first take part the next time that list
// runs.
void World::RegisterHooks(Component& component) {
    for (uint32_t bit : {uint32_t(HookFrame), uint32_t(HookLateFrame), uint32_t(HookPhysicsStep)}) {
        if (!(component.type->Hooks & bit)) continue;
        HookList& list = ListFor(bit);
        (list.Iterating ? list.Added : list.Items).push_back(&component);
        list.Dirty = true;
    }
}

void World::UnregisterHooks(Component& component) {
    for (uint32_t bit : {uint32_t(HookFrame), uint32_t(HookLateFrame), uint32_t(HookPhysicsStep)}) {
        if (!(component.type->Hooks & bit)) continue;
        HookList& list = ListFor(bit);
        // Entries are nulled, not erased, so the index of a running loop stays right and a
        // component switched off mid-run is not called again.
        for (Component*& item : list.Items)
            if (item == &component) item = nullptr;
        for (Component*& item : list.Added)
            if (item == &component) item = nullptr;
        list.Dirty = true;
    }
}

void World::QueueFirstFrame(Component& component) {
    if (component.firstFrameDone || !(component.type->Hooks & HookFirstFrame)) return;
    firstFramePending.emplace_back(&component);
}

void World::RunFirstFrames() {
    std::vector<Ref<Component>> pending = std::move(firstFramePending);
    firstFramePending.clear();
    for (const Ref<Component>& ref : pending) {
        Component* component = ref.Get();
        // A component that is inactive now leaves the queue with `firstFrameDone` still false, so
        // `QueueFirstFrame` will accept it again.
        if (!component || component->firstFrameDone || !component->IsActiveAndEnabled()) continue;
        // Set before the call, so the hook runs once even if it throws or the component was queued
        // twice.
        component->firstFrameDone = true;
        Guard(*component, "OnFirstFrame", [&] { component->OnFirstFrame(); });
    }
}

void World::RunHooks(HookList& list, void (Component::*hook)(), const char* name) {
    if (list.Dirty) {
        list.Items.insert(list.Items.end(), list.Added.begin(), list.Added.end());
        list.Added.clear();
        // Nulls must go before sorting, because the comparison reads through the pointers. Lower
        // `Order` runs first, and equal orders run in order of activation.
        std::erase(list.Items, nullptr);
        // Activation serials are unique, so this order is total and needs no stable sort.
        std::sort(list.Items.begin(), list.Items.end(), [](const Component* a, const Component* b) {
            if (a->type->Order != b->type->Order) return a->type->Order < b->type->Order;
            return a->activationSerial < b->activationSerial;
        });
        list.Dirty = false;
    }
    list.Iterating = true;
    for (size_t i = 0; i < list.Items.size(); ++i) {
        Component* component = list.Items[i];
        if (!component) continue;
        Guard(*component, name, [&] { (component->*hook)(); });
    }
    list.Iterating = false;
    if (!list.Added.empty()) list.Dirty = true;
}

// Logs exceptions derived from `std::exception` with the object's path, type and hook name, then
// returns normally, so callers carry on with the next component.
void World::Guard(Component& component, const char* hook, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        std::string where = component.owner ? component.owner->Path() : std::string("(detached)");
        Log::Error("hook", "{} {}.{}: {}", where, component.type ? component.type->Name : "?", hook, error.what());
    }
}

} // namespace engine
