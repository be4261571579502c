#pragma once

#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class Component;
template <class T, class Enable>
struct FieldTraits;

/// Handlers to call when something happens (a tap, an animation event): bound by name in scene data
/// ("onTap: Confirm.OnBuy") or added at run time. Bindings whose target is gone are skipped.
class Event {
public:
    struct Binding {
        Ref<Component> Target;
        const HandlerInfo* Handler = nullptr;
        Value Argument;
    };

    /// Calls every binding in order, then every listener. `argument` goes to handlers bound without one of their own.
    void Invoke(const Value& argument = Value()) const;
    /// Binds a registered handler of `target` by name; throws `DataError` when it has none of that name.
    void Bind(Component& target, std::string_view handler, Value argument = Value());
    /// Adds a run-time listener; the number it returns takes that one listener off again.
    int AddListener(std::function<void()> listener);
    /// Removes the listener that AddListener numbered so; an unknown or already removed number does nothing, so
    /// code that registers once can remove first and add again.
    void RemoveListener(int id);
    bool Empty() const { return bindings.empty() && listeners.empty(); }
    const std::vector<Binding>& Bindings() const { return bindings; }

private:
    friend struct FieldTraits<Event, void>;
    std::vector<Binding> bindings;
    struct Listener {
        int Id = 0;
        std::function<void()> Call;
    };
    std::vector<Listener> listeners;
    int lastListenerId = 0;
};

} // namespace engine
