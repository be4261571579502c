/*
 * Builds and searches the tree of one scene. Each root is owned through `roots` and each child
 * through its parent's `children`, so callers get plain pointers that carry no ownership.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {

Scene::Scene(World& world, std::string name) : world(world), name(std::move(name)) {}

Scene::~Scene() = default;

Object* Scene::CreateObject(std::string objectName, Object* parent) {
    // The object is linked to its owner before its activity is worked out. A root counts as having
    // an active parent, while a child of an inactive parent starts inactive in the hierarchy.
    std::shared_ptr<Object> object(new Object());
    object->Name = std::move(objectName);
    object->activeSelf = true;
    if (parent) {
        object->parent = parent;
        object->scene = parent->scene;
        parent->children.push_back(object);
        object->UpdateHierarchyActivity(parent->activeInHierarchy);
    } else {
        object->scene = this;
        roots.push_back(object);
        object->UpdateHierarchyActivity(true);
    }
    return object.get();
}

std::vector<Object*> Scene::Roots() const {
    std::vector<Object*> list;
    list.reserve(roots.size());
    for (const auto& root : roots)
        list.push_back(root.get());
    return list;
}

Object* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots) {
        // Roots may share a name: if "Popup/Title" fails under the first "Popup", the next one is
        // tried.
        if (root->Name != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        if (Object* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

} // namespace engine
