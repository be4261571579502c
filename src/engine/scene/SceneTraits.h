#pragma once

// How scene references and events are read from data and copied into clones.

#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

namespace engine {

/// A reference is written in data as "$Path/From/Template/Root"; loading resolves it once the whole tree exists.
/// Cloning points references inside the copied tree at the copies.
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const Value& data, Ref<T>& target, ReadContext& context) {
        if (data.IsNull()) {
            target.Reset();
            return;
        }
        context.DeferReference(
            data, [&target](Entity* entity) { target.Reset(dynamic_cast<T*>(entity)); },
            [](Entity* entity) { return dynamic_cast<T*>(entity) != nullptr; });
    }
    static Value Write(const Ref<T>&) { return Value(); }
    static void Copy(const Ref<T>& source, Ref<T>& target, CloneContext& context) {
        T* original = source.Get();
        target.Reset(original ? dynamic_cast<T*>(context.Remap(original)) : nullptr);
    }
};

/// An event is written as "Component.Handler", a list of them, or { call: Component.Handler, arg: 3 }.
template <>
struct FieldTraits<Event> {
    static void Read(const Value& data, Event& target, ReadContext& context);
    static Value Write(const Event&) { return Value(); }
    static void Copy(const Event& source, Event& target, CloneContext& context);
};

} // namespace engine
