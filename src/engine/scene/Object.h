#pragma once

#include "engine/scene/ComponentCast.h"
#include "engine/scene/Entity.h"
#include "engine/scene/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scene;
class TypeInfo;

/// A scene object: a node of the scene tree with a name, tag, layer, an active flag, its local pose and its
/// components. Owned by its parent (or its scene when at the root); reached through `Ref<Object>`.
class Object final : public Entity {
public:
    std::string Name;
    std::string Tag;
    /// One of 32 layers; cameras and physics filter by it.
    int Layer = 0;
    /// Promised never to move again (marked by static batching and by scene set-up): merged meshes rely on it.
    bool Static = false;

    ~Object() override;

    // Activity.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    /// Runs activation or deactivation hooks synchronously for the whole subtree.
    void SetActive(bool active);

    // Hierarchy.
    Object* Parent() const { return parent; }
    Scene* GetScene() const { return scene; }
    int ChildCount() const { return int(children.size()); }
    Object* Child(int index) const;
    /// A copy of the child list, safe to walk while hooks change the tree.
    std::vector<Object*> Children() const;
    /// Moves under `newParent` (null: the scene root). With `keepWorldPose` the world pose stays the same,
    /// otherwise the local values do.
    void SetParent(Object* newParent, bool keepWorldPose = true);
    int SiblingIndex() const;
    /// Clamped: -1 or past the end means last. Inactive children count.
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// The descendant at a path of child names ("Panel/Buy/Label"), or null.
    Object* Find(std::string_view path) const;
    /// The first descendant with that name, depth first.
    Object* FindDescendant(std::string_view name, bool includeInactive = true) const;
    bool IsChildOf(const Object& ancestor) const;
    /// "Root/Panel/Buy": for log lines.
    std::string Path() const;

    // Local pose.
    const glm::vec3& LocalPosition() const { return localPosition; }
    const glm::quat& LocalRotation() const { return localRotation; }
    const glm::vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalScale(const glm::vec3& scale);
    /// Degrees, applied about z, then x, then y; read back in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 WorldPosition() const;
    glm::quat WorldRotation() const;
    glm::vec3 LossyScale() const;
    void SetWorldPosition(const glm::vec3& position);
    void SetWorldRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    /// Counts pose changes of this object or an ancestor, so that physics and UI can tell when to sync.
    uint64_t PoseVersion() const { return poseVersion; }

    // Components.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeInfoOf(typeid(T))));
    }
    Component* AddComponent(const TypeInfo& type);
    /// The first component that is a T (a subclass counts), active or not.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Calls `visit` with each component that is a T, in order, without making a list; `visit` must not add or
    /// remove components of this object.
    template <class T, class Visit>
    void ForEachComponent(const Visit& visit) const;
    /// Depth first from this object; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object or the nearest ancestor with a T.
    template <class T>
    T* GetComponentInParent() const;
    std::vector<Component*> Components() const;
    /// The same list written into `out`, which keeps its room.
    void Components(std::vector<Component*>& out) const;
    /// A stamp of this object's component list, taken anew from one count for all objects whenever a component is
    /// added or removed: a list taken from `Components` with the same stamp, for an object at the same address, is
    /// still the list (an object that never had a component has the stamp 0 and no list).
    uint64_t ComponentsVersion() const { return componentsVersion; }
    /// Destroys one component at the end of the frame.
    void RemoveComponent(Component* component);

private:
    friend class Scene;
    friend class World;
    friend class Component;

    Object() = default;
    static const TypeInfo& TypeInfoOf(const std::type_info& id);
    void MarkPoseChanged();
    void UpdateHierarchyActivity(bool parentActive);
    void Activate();
    void Deactivate();
    void ActivateComponent(Component& component);
    /// Runs OnCreate of the components in this subtree that ask to be created while inactive.
    void CreateInactiveComponents();
    void CreateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void SetSceneRecursive(Scene* newScene);
    void CollectComponents(std::vector<Component*>& out, bool includeInactive) const;
    /// To be called whenever `components` changes: the remembered answers of `GetComponent` may be wrong.
    void ForgetComponentLookups() {
        componentLookups.fill({nullptr, nullptr});
        nextLookup = 0;
        componentsVersion = NextComponentsVersion();
    }
    static uint64_t NextComponentsVersion();

    Object* parent = nullptr;
    Scene* scene = nullptr;
    std::vector<std::shared_ptr<Object>> children;
    std::vector<std::shared_ptr<Component>> components;
    /// `GetComponent`'s latest answers by the type asked for (the T* as it was found, or null), kept until the
    /// component list changes. The interface asks for the same few types of every object every frame, and the casts
    /// were most of its time. A fixed few, taken in turn, so that a lookup never allocates (physics steps may not).
    /// Enough for the interface's walks: they ask each object for seven types in turn (rectangle, canvas, graphic,
    /// both masks, group, layout element), and fewer places taken in turn forgot every answer before it was asked
    /// again.
    static constexpr size_t RememberedLookups = 8;
    mutable std::array<std::pair<const std::type_info*, void*>, RememberedLookups> componentLookups{};
    mutable uint8_t nextLookup = 0;
    uint64_t componentsVersion = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroyPending = false;
    bool dying = false; // Destruction is under way: the object may not become active again.

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    mutable glm::mat4 localToWorld{1.0f};
    mutable bool worldDirty = true;
    uint64_t poseVersion = 0;
};

template <class T>
T* Object::GetComponent() const {
    const std::type_info* asked = &typeid(T);
    for (const auto& [type, answer] : componentLookups)
        if (type == asked) return static_cast<T*>(answer);
    T* found = nullptr;
    for (const auto& component : components)
        if (auto* cast = ComponentCast<T>(component.get())) {
            found = cast;
            break;
        }
    componentLookups[nextLookup] = {asked, found};
    nextLookup = uint8_t((nextLookup + 1) % RememberedLookups);
    return found;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components)
        if (auto* cast = ComponentCast<T>(component.get())) found.push_back(cast);
    return found;
}

template <class T, class Visit>
void Object::ForEachComponent(const Visit& visit) const {
    for (const auto& component : components)
        if (auto* cast = ComponentCast<T>(component.get())) visit(*cast);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children)
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    CollectComponents(all, includeInactive);
    std::vector<T*> found;
    for (Component* component : all)
        if (auto* cast = ComponentCast<T>(component)) found.push_back(cast);
    return found;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* object = this; object; object = object->parent)
        if (T* found = object->GetComponent<T>()) return found;
    return nullptr;
}

} // namespace engine
