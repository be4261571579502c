/*
 * Calls component handlers bound by name, then plain functions added at run time. Loading rebuilds
 * the bindings from a single entry or an array of them, and cloning redirects them to the copied
 * components.
 */
#include "engine/scene/Event.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneTraits.h"
#include "engine/scene/World.h"

namespace engine {

void Event::Invoke(const Value& argument) const {
    // Copies: a handler may rebind this very event or destroy its owner.
    std::vector<Binding> calls = bindings;
    // A listener that a handler removes during this call still runs this once.
    std::vector<Listener> listening = listeners;
    for (const Binding& binding : calls) {
        Component* target = binding.Target.Get();
        if (!target || !binding.Handler) continue;
        // A bound argument wins: bound with 5 and invoked with 7, a handler gets 5; bound without
        // one, it gets 7.
        const Value& given = binding.Argument.IsNull() ? argument : binding.Argument;
        World::Guard(*target, binding.Handler->Name.c_str(), [&] { binding.Handler->Call(*target, given); });
    }
    for (const Listener& listener : listening)
        listener.Call();
}

int Event::AddListener(std::function<void()> listener) {
    // Numbers start at 1 and are not reused after a removal, so 0 matches no listener.
    listeners.push_back(Listener{++lastListenerId, std::move(listener)});
    return lastListenerId;
}

void Event::RemoveListener(int id) {
    std::erase_if(listeners, [id](const Listener& listener) { return listener.Id == id; });
}

void Event::Bind(Component& target, std::string_view handler, Value argument) {
    const HandlerInfo* info = target.Type().FindHandler(handler);
    if (!info) throw DataError(fmt::format("{} has no handler \"{}\"", target.Type().Name, handler));
    bindings.push_back(Binding{Ref<Component>(&target), info, std::move(argument)});
}

} // namespace engine

namespace engine {

void FieldTraits<Event>::Read(const Value& data, Event& target, ReadContext& context) {
    target.bindings.clear();
    auto bindOne = [&](const Value& entry) {
        // The callback refers to this very event, so the event must stay at its address until the
        // context has made the call.
        context.DeferHandler(entry, [&target](Component* component, const HandlerInfo* handler, Value argument) {
            target.bindings.push_back(Event::Binding{Ref<Component>(component), handler, std::move(argument)});
        });
    };
    if (data.IsNull()) return;
    if (data.IsArray()) {
        for (const Value& entry : data.Items())
            bindOne(entry);
    } else {
        bindOne(data);
    }
}

void FieldTraits<Event>::Copy(const Event& source, Event& target, CloneContext& context) {
    target.bindings.clear();
    for (const Event::Binding& binding : source.bindings) {
        Component* original = binding.Target.Get();
        // If the target is gone or the remap gives null, the binding still keeps its place in the
        // list, with a null target that Invoke passes over.
        Component* remapped = original ? dynamic_cast<Component*>(context.Remap(original)) : nullptr;
        target.bindings.push_back(Event::Binding{Ref<Component>(remapped), binding.Handler, binding.Argument});
    }
    // Run-time listeners belong to whoever added them, not to the copy.
}

} // namespace engine
