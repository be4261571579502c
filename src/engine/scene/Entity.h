#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

/// What objects and components have in common: shared ownership by their scene, and a destroyed mark.
/// Handles (`Ref`) watch an entity through its control block, so a freed address is never mistaken for a live one.
class Entity : public std::enable_shared_from_this<Entity> {
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity() = default;

    /// True once destruction has taken effect at the end of a frame (or at once, for DestroyImmediate).
    bool IsDestroyed() const { return destroyed; }

protected:
    friend class World;
    friend class Object;
    bool destroyed = false;
};

/// Thrown when a hook reaches through a handle whose target is gone; the hook runner logs it and goes on.
class NullReferenceError : public std::logic_error {
public:
    explicit NullReferenceError(const std::string& what) : std::logic_error(what) {}
};

} // namespace engine
