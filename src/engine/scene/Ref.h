#pragma once

#include "engine/scene/Entity.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

/// The one handle to scene objects and components. It tests as false once its target is destroyed and can tell
/// "destroyed" from "never set". Two handles are equal when they watch the same entity, so handles are safe map keys:
/// the control block they hold keeps the identity alive even after the target itself is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : watched(other.Watched()), raw(other.Raw()) {}

    /// The target, or null once it is destroyed or when never set.
    T* Get() const { return Alive() ? raw : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Alive(); }

    bool Alive() const { return raw != nullptr && !watched.expired() && !raw->IsDestroyed(); }
    bool IsSet() const { return raw != nullptr; }
    /// Set once, and its target gone since.
    bool IsDestroyed() const { return IsSet() && !Alive(); }
    void Reset(T* target = nullptr) {
        raw = target;
        watched = target ? std::weak_ptr<const Entity>(static_cast<const Entity*>(target)->weak_from_this())
                         : std::weak_ptr<const Entity>();
    }

    /// Cast to a derived or base class; empty when the target is not of that class.
    template <class U>
    Ref<U> As() const {
        Ref<U> result;
        if (auto* cast = dynamic_cast<U*>(raw)) result.AdoptFrom(watched, cast);
        return result;
    }

    friend bool operator==(const Ref& a, const Ref& b) {
        return !a.watched.owner_before(b.watched) && !b.watched.owner_before(a.watched) && a.raw == b.raw;
    }
    friend bool operator<(const Ref& a, const Ref& b) { return a.watched.owner_before(b.watched); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.Alive(); }

    const std::weak_ptr<const Entity>& Watched() const { return watched; }
    T* Raw() const { return raw; }
    void AdoptFrom(std::weak_ptr<const Entity> other, T* target) {
        watched = std::move(other);
        raw = target;
    }

private:
    T& Checked() const {
        if (!Alive())
            throw NullReferenceError(IsSet() ? "access to a destroyed object" : "access to an unset reference");
        return *raw;
    }

    std::weak_ptr<const Entity> watched;
    T* raw = nullptr;
};

} // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    // Equal handles share an address, so the address serves as the hash; equality still compares identity, so a
    // reused address never matches a key of an entity that is gone.
    size_t operator()(const engine::Ref<T>& ref) const noexcept {
        return std::hash<const void*>()(static_cast<const void*>(ref.Raw()));
    }
};
