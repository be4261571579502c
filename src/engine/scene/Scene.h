#pragma once

#include "engine/reflect/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class World;

/// A loaded scene: the root objects it owns and the settings its file gave (sky, fog, physics...).
/// The world has one persistent scene for objects that survive scene changes.
class Scene {
public:
    Scene(World& world, std::string name);
    ~Scene();

    const std::string& Name() const { return name; }
    World& GetWorld() const { return world; }
    /// Creates an active object at the root of this scene (or under `parent`).
    Object* CreateObject(std::string name, Object* parent = nullptr);
    std::vector<Object*> Roots() const;
    /// The root object or descendant at a path of names ("Canvas/Popup/Title"), or null.
    Object* Find(std::string_view path) const;

    /// Settings from the scene file's `settings:` map; systems read what concerns them.
    Value Settings;
    /// Physics steps run only in scenes that want them.
    bool PhysicsEnabled = true;

private:
    friend class Object;
    friend class World;

    World& world;
    std::string name;
    std::vector<std::shared_ptr<Object>> roots;
};

} // namespace engine
