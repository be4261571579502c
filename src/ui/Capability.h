#pragma once

#include <stdexcept>

namespace ui {

template <class T = void>
class MPBehaviour;
template <class T = void>
class Capability;

/// A small add-on that a view holds in a public field and that gives it a shared behaviour without a common base
/// class (being the one live instance of its class, one of a set, a popup...). A capability made with its view
/// (`Singleton<Game> Single{*this, true};`) is bound to it by the view's creation hook, in declaration order.
/// One made without a view (`MappedResource`) is never bound.
template <>
class Capability<void> {
public:
    Capability() = default;
    Capability(const Capability&) = delete;
    Capability& operator=(const Capability&) = delete;
    virtual ~Capability() = default;

protected:
    /// Puts the capability on the list that `holder`'s creation hook binds.
    explicit Capability(MPBehaviour<>& holder);

private:
    friend class MPBehaviour<>;
    virtual void BindTo(MPBehaviour<>& view) {}
};

/// A capability of views of class T; `SetMaster` runs when the view is created.
template <class T>
class Capability : public Capability<> {
public:
    explicit Capability(T& holder) : Capability<>(static_cast<MPBehaviour<>&>(holder)) {}

    /// The view that holds the capability; null until it is created.
    T* Master() const { return master; }
    virtual void SetMaster(T& view) { master = &view; }

private:
    void BindTo(MPBehaviour<>& view) final {
        T* typed = dynamic_cast<T*>(&view);
        if (!typed) throw std::logic_error("a capability is bound to a view of another class than its own");
        SetMaster(*typed);
    }

    T* master = nullptr;
};

} // namespace ui
