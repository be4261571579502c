#include "engine/canvas/EventTrigger.h"

#include "engine/reflect/Reflect.h"

#include <vector>

namespace engine {

COMPONENT(EventTrigger, FIELDS(Pressed, Released, Left));

Event& EventTrigger::Add(TriggerKind kind) {
    entries.push_back(Entry{kind, Event(), nullptr});
    return entries.back().Callback;
}

void EventTrigger::Add(TriggerKind kind, std::function<void(PointerEvent&)> listener) {
    entries.push_back(Entry{kind, Event(), std::move(listener)});
}

void EventTrigger::Fire(TriggerKind kind, PointerEvent& pointer) {
    // A handler may replace the entries (or destroy the object) while they are being called: work on a copy.
    std::vector<Entry> matching;
    for (const Entry& entry : entries)
        if (entry.Kind == kind) matching.push_back(entry);
    for (const Entry& entry : matching) {
        entry.Callback.Invoke();
        if (entry.Listener) entry.Listener(pointer);
    }
}

} // namespace engine
