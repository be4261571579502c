/*
 * Keeps one node of the scene tree: its components, its children, its activity and its pose.
 * Activity flows downwards, and an object's components are switched before its children. Pose
 * setters only mark the subtree as out of date, and the matrix is rebuilt when it is next read.
 * Hooks may change the tree while it is being walked, so the activity walks go over copies of the
 * lists and check a child's parent again. SetParent joins these parts, and its order of steps
 * matters.
 */
#include "engine/scene/Object.h"

#include "engine/base/Log.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <atomic>
#include <cmath>

namespace engine {

Object::~Object() = default;

const TypeInfo& Object::TypeInfoOf(const std::type_info& id) {
    if (const TypeInfo* type = TypeInfo::Find(std::type_index(id))) return *type;
    throw std::logic_error(fmt::format("{} is not registered: add COMPONENT(...) to its .cpp", id.name()));
}

void Object::CreateComponent(Component& component) {
    // Both flags are set before the hook, so a hook that leads back into activation does not
    // create the component twice.
    component.created = true;
    component.everActive = true;
    World::Guard(component, "OnCreate", [&] { component.OnCreate(); });
}

// Safe to repeat on the same subtree, since components already created are passed over. A child
// that a hook has moved to another parent is left to that parent.
void Object::CreateInactiveComponents() {
    if (!scene || destroyed) return;
    std::vector<std::shared_ptr<Component>> snapshot = components;
    for (const auto& component : snapshot)
        if (!component->created && !component->destroyed && component->CreateWhileInactive())
            CreateComponent(*component);
    std::vector<std::shared_ptr<Object>> childSnapshot = children;
    for (const auto& child : childSnapshot)
        if (child->parent == this) child->CreateInactiveComponents();
}

void Object::ActivateComponent(Component& component) {
    if (component.destroyed) return;
    if (!component.created) CreateComponent(component);
    // OnCreate may have switched the object or the component off.
    if (!activeInHierarchy || !component.enabled || component.activeHooksRan || component.destroyed) return;
    World& world = World::Current();
    // Set before the hooks, so that an OnActivate which toggles its own component finds it already
    // active and can be paired with an OnDeactivate.
    component.activeHooksRan = true;
    component.activationSerial = world.NextActivationSerial();
    world.RegisterHooks(component);
    world.QueueFirstFrame(component);
    World::Guard(component, "OnActivate", [&] { component.OnActivate(); });
}

void Object::DeactivateComponent(Component& component) {
    World& world = World::Current();
    // Comes before the test below because a disabled component may still own running routines:
    // SetEnabled(false) leaves them going, and only the object's deactivation ends them here.
    world.Routines().StopAllOf(component);
    if (!component.activeHooksRan) return;
    component.activeHooksRan = false;
    world.UnregisterHooks(component);
    World::Guard(component, "OnDeactivate", [&] { component.OnDeactivate(); });
}

Object* Object::Child(int index) const {
    if (index < 0 || index >= int(children.size())) return nullptr;
    return children[size_t(index)].get();
}

std::vector<Object*> Object::Children() const {
    std::vector<Object*> copy;
    copy.reserve(children.size());
    for (const auto& child : children)
        copy.push_back(child.get());
    return copy;
}

void Object::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    // A root has no parent to ask, so it counts as under an active one as soon as it is in a
    // scene.
    bool parentActive = parent ? parent->activeInHierarchy : scene != nullptr;
    UpdateHierarchyActivity(parentActive);
}

void Object::UpdateHierarchyActivity(bool parentActive) {
    bool nowActive = parentActive && activeSelf && !dying && !destroyed;
    // No change here means none below, so the walk stops. With an active parent and a child
    // switched off by its own flag, the child stays inactive and its subtree is not visited.
    if (nowActive == activeInHierarchy) return;
    // Stored before the hooks run, so they see the new state, and Activate can tell when one of
    // them has reversed it.
    activeInHierarchy = nowActive;
    if (nowActive)
        Activate();
    else
        Deactivate();
}

void Object::Activate() {
    // Hooks may deactivate or destroy this very object: check again before each step.
    std::vector<std::shared_ptr<Component>> snapshot = components;
    for (const auto& component : snapshot) {
        if (!activeInHierarchy) return;
        ActivateComponent(*component);
    }
    std::vector<std::shared_ptr<Object>> childSnapshot = children;
    for (const auto& child : childSnapshot) {
        if (!activeInHierarchy) return;
        // A child moved away by a hook had its activity settled by SetParent under its new parent.
        if (child->parent == this) child->UpdateHierarchyActivity(true);
    }
}

void Object::Deactivate() {
    std::vector<std::shared_ptr<Component>> snapshot = components;
    for (const auto& component : snapshot)
        DeactivateComponent(*component);
    std::vector<std::shared_ptr<Object>> childSnapshot = children;
    for (const auto& child : childSnapshot)
        if (child->parent == this) child->UpdateHierarchyActivity(false);
}

void Object::SetParent(Object* newParent, bool keepWorldPose) {
    // A null parent on an object without a scene is not a repeat: it goes on and places the object
    // among the roots of the active scene.
    if (newParent == parent && (newParent || scene)) return;
    // A cycle would make upward walks such as Path and IsChildOf endless. The test comes before
    // any change, so a throw leaves the tree as it was.
    if (newParent && (newParent == this || newParent->IsChildOf(*this)))
        throw std::logic_error(fmt::format("{} cannot become a child of its own descendant", Path()));
    // Read before detaching, because the matrix is computed through the old parent.
    glm::mat4 world = LocalToWorld();
    // The lists own their objects; without this pointer, erasing the entry could destroy the
    // object in the middle of the move.
    std::shared_ptr<Object> self = std::static_pointer_cast<Object>(shared_from_this());

    // Detach.
    if (parent) {
        std::erase(parent->children, self);
    } else if (scene) {
        std::erase(scene->roots, self);
    }

    // Attach.
    Scene* newScene = newParent ? newParent->scene : (scene ? scene : &World::Current().ActiveScene());
    parent = newParent;
    if (newParent)
        newParent->children.push_back(self);
    else
        newScene->roots.push_back(self);
    // The whole subtree learns its scene before any hook below runs, so hooks find it set.
    SetSceneRecursive(newScene);

    if (keepWorldPose) {
        // Solves parent * local = world. With an unrotated, unscaled parent at x = 2 and a world x
        // of 5, the local x becomes 3.
        glm::mat4 local = newParent ? glm::inverse(newParent->LocalToWorld()) * world : world;
        glm::vec3 skew;
        glm::vec4 perspective;
        // Skew and perspective are dropped, since position, rotation and scale cannot express
        // them.
        glm::decompose(local, localScale, localRotation, localPosition, skew, perspective);
    }
    // Needed even when the local pose is untouched: the cached matrices below still contain the
    // old parent.
    MarkPoseChanged();

    UpdateHierarchyActivity(newParent ? newParent->activeInHierarchy : newScene != nullptr);
    // Parts of the tree that stayed inactive: classes that register while inactive are created now.
    if (scene) CreateInactiveComponents();
    std::vector<Component*> affected;
    CollectComponents(affected, true);
    for (Component* component : affected)
        if (component->activeHooksRan)
            World::Guard(*component, "OnParentChanged", [&] { component->OnParentChanged(); });
    // A second pass, so that the OnParentChanged calls for the subtree are finished before the
    // first OnCanvasChanged.
    for (Component* component : affected)
        if (component->activeHooksRan)
            World::Guard(*component, "OnCanvasChanged", [&] { component->OnCanvasChanged(); });
}

void Object::SetSceneRecursive(Scene* newScene) {
    scene = newScene;
    for (const auto& child : children)
        child->SetSceneRecursive(newScene);
}

int Object::SiblingIndex() const {
    // With neither parent nor scene, the search falls to the object's own children, which never
    // include it, and the result is 0.
    const auto& list = parent ? parent->children : (scene ? scene->roots : children);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return 0;
}

void Object::SetSiblingIndex(int index) {
    auto* list = parent ? &parent->children : (scene ? &scene->roots : nullptr);
    if (!list) return;
    std::shared_ptr<Object> self = std::static_pointer_cast<Object>(shared_from_this());
    // The index counts places after the removal. In A, B, C, moving A to 1 first leaves B, C and
    // then gives B, A, C; a negative or too large index puts it last.
    std::erase(*list, self);
    if (index < 0 || index > int(list->size())) index = int(list->size());
    list->insert(list->begin() + index, self);
}

// Follows one name per level, so "Panel/Button" takes the child Panel and then its child Button.
// Among children of the same name only the first is followed, with no going back to try the next.
// An empty path gives null, not this object.
Object* Object::Find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& child : current->children)
            if (child->Name == name) {
                next = child.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(current == this ? nullptr : current);
}

// Depth first: a child's whole branch is searched before its next sibling. Skipping an inactive
// child also skips everything beneath it.
Object* Object::FindDescendant(std::string_view name, bool includeInactive) const {
    for (const auto& child : children) {
        if (!includeInactive && !child->activeInHierarchy) continue;
        if (child->Name == name) return child.get();
        if (Object* found = child->FindDescendant(name, includeInactive)) return found;
    }
    return nullptr;
}

bool Object::IsChildOf(const Object& ancestor) const {
    for (const Object* object = parent; object; object = object->parent)
        if (object == &ancestor) return true;
    return false;
}

std::string Object::Path() const {
    return parent ? parent->Path() + "/" + Name : Name;
}

// Visits the whole subtree even if it is already out of date, so poseVersion rises with each
// change whether or not anyone read the matrix in between.
void Object::MarkPoseChanged() {
    worldDirty = true;
    ++poseVersion;
    for (const auto& child : children)
        child->MarkPoseChanged();
}

void Object::SetLocalPosition(const glm::vec3& position) {
    localPosition = position;
    MarkPoseChanged();
}

void Object::SetLocalRotation(const glm::quat& rotation) {
    // WorldRotation returns a root's rotation as it stands, so it is brought to unit length here.
    localRotation = glm::normalize(rotation);
    MarkPoseChanged();
}

void Object::SetLocalScale(const glm::vec3& scale) {
    localScale = scale;
    MarkPoseChanged();
}

glm::vec3 Object::LocalEulerAngles() const {
    return ToEuler(localRotation);
}

void Object::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(Euler(degrees));
}

// Rebuilds only when marked, pulling the parents up to date on the way. The reference is to the
// cached matrix, so its contents change with a later rebuild.
const glm::mat4& Object::LocalToWorld() const {
    if (worldDirty) {
        // Scale applies first, then rotation, then translation: with scale 2 and position x = 3,
        // an unrotated local point at x = 1 lands at 2 + 3 = 5.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                          glm::scale(glm::mat4(1.0f), localScale);
        localToWorld = parent ? parent->LocalToWorld() * local : local;
        worldDirty = false;
    }
    return localToWorld;
}

glm::mat4 Object::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::vec3 Object::WorldPosition() const {
    return glm::vec3(LocalToWorld()[3]);
}

glm::quat Object::WorldRotation() const {
    return parent ? glm::normalize(parent->WorldRotation() * localRotation) : localRotation;
}

// Multiplies axis by axis and ignores rotations between the levels, so it is only approximate
// under a rotated child of an unevenly scaled parent.
glm::vec3 Object::LossyScale() const {
    return parent ? parent->LossyScale() * localScale : localScale;
}

void Object::SetWorldPosition(const glm::vec3& position) {
    SetLocalPosition(parent ? glm::vec3(parent->WorldToLocal() * glm::vec4(position, 1.0f)) : position);
}

void Object::SetWorldRotation(const glm::quat& rotation) {
    // Takes the parent's turn off the wanted one: for 90 degrees in the world under a parent
    // turned 30 about the same axis, 60 is stored.
    SetLocalRotation(parent ? glm::inverse(parent->WorldRotation()) * rotation : rotation);
}

glm::vec3 Object::EulerAngles() const {
    return ToEuler(WorldRotation());
}

void Object::SetEulerAngles(const glm::vec3& degrees) {
    SetWorldRotation(Euler(degrees));
}

glm::vec3 Object::Forward() const {
    return WorldRotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Object::Right() const {
    return WorldRotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Object::Up() const {
    return WorldRotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Object::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(LocalToWorld() * glm::vec4(point, 1.0f));
}
glm::vec3 Object::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(WorldToLocal() * glm::vec4(point, 1.0f));
}
glm::vec3 Object::TransformDirection(const glm::vec3& direction) const {
    // Rotation only, so unlike TransformPoint it keeps the vector's length and ignores position
    // and scale.
    return WorldRotation() * direction;
}

Component* Object::AddComponent(const TypeInfo& type) {
    if (!type.CreateComponent) throw std::logic_error(fmt::format("{} cannot be added as a component", type.Name));
    std::shared_ptr<Component> component = type.CreateComponent();
    // Owner and type must be set before the hooks, which may call GetObject or Type, and both
    // dereference these pointers.
    component->owner = this;
    component->type = &type;
    components.push_back(component);
    ForgetComponentLookups();
    // Added at run time to a live object: its creation and activation hooks run now.
    if (activeInHierarchy)
        ActivateComponent(*component);
    else if (scene && component->CreateWhileInactive())
        CreateComponent(*component);
    return component.get();
}

// One counter serves all objects, so a version remembered from one object does not match
// another's. The first number is 1. Relaxed order is enough because only the uniqueness of the
// number matters.
uint64_t Object::NextComponentsVersion() {
    static std::atomic<uint64_t> latest{0};
    return latest.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::vector<Component*> Object::Components() const {
    std::vector<Component*> list;
    Components(list);
    return list;
}

// Clears the list but keeps its capacity, so a caller can reuse one buffer; CollectComponents
// appends instead.
void Object::Components(std::vector<Component*>& out) const {
    out.clear();
    for (const auto& component : components)
        out.push_back(component.get());
}

void Object::RemoveComponent(Component* component) {
    // Null and components of other objects are ignored. The list here is not touched; the world
    // carries out the removal.
    if (component && component->owner == this) World::Current().Destroy(*component);
}

void Object::CollectComponents(std::vector<Component*>& out, bool includeInactive) const {
    // An inactive object ends the walk for its whole branch, as nothing under it can be active.
    if (!includeInactive && !activeInHierarchy) return;
    for (const auto& component : components)
        out.push_back(component.get());
    for (const auto& child : children)
        child->CollectComponents(out, includeInactive);
}

} // namespace engine
