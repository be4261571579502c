#pragma once

#include "engine/canvas/PointerEvents.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

#include <boost/describe/enum.hpp>

#include <deque>
#include <functional>

namespace engine {

/// The pointer and drag events an event trigger can answer.
enum class TriggerKind { Press, Release, Tap, Hold, Enter, Leave, DragPrepare, DragStart, Drag, DragEnd };
BOOST_DESCRIBE_ENUM(TriggerKind, Press, Release, Tap, Hold, Enter, Leave, DragPrepare, DragStart, Drag, DragEnd)

/// Calls handlers for pointer and drag events of its object: those bound in data to its press, release and leave
/// events, then entries that code adds and replaces at run time (a pager listens to the drags of a list this way).
/// Other handlers on the same object hear the events as well; like any handler it takes presses and drags that
/// would otherwise go on to its parents.
class EventTrigger : public Component, public PointerHandler, public DragHandler {
public:
    /// A new entry for that kind of event; bind handlers to the event it returns. The reference stays valid
    /// until `Clear`.
    Event& Add(TriggerKind kind);
    /// A new entry that hands the pointer to `listener`.
    void Add(TriggerKind kind, std::function<void(PointerEvent&)> listener);
    /// Removes every entry.
    void Clear() { entries.clear(); }
    int Count() const { return int(entries.size()); }

    Event Pressed;  ///< The pointer went down on the object.
    Event Released; ///< The pointer that pressed it came up, wherever it is.
    Event Left;     ///< The pointer left the object.

    void OnPress(PointerEvent& pointer) override {
        Pressed.Invoke();
        Fire(TriggerKind::Press, pointer);
    }
    void OnRelease(PointerEvent& pointer) override {
        Released.Invoke();
        Fire(TriggerKind::Release, pointer);
    }
    void OnTap(PointerEvent& pointer) override { Fire(TriggerKind::Tap, pointer); }
    void OnHold(PointerEvent& pointer) override { Fire(TriggerKind::Hold, pointer); }
    void OnEnter(PointerEvent& pointer) override { Fire(TriggerKind::Enter, pointer); }
    void OnLeave(PointerEvent& pointer) override {
        Left.Invoke();
        Fire(TriggerKind::Leave, pointer);
    }
    void OnDragPrepare(PointerEvent& pointer) override { Fire(TriggerKind::DragPrepare, pointer); }
    void OnDragStart(PointerEvent& pointer) override { Fire(TriggerKind::DragStart, pointer); }
    void OnDragMove(PointerEvent& pointer) override { Fire(TriggerKind::Drag, pointer); }
    void OnDragEnd(PointerEvent& pointer) override { Fire(TriggerKind::DragEnd, pointer); }

private:
    struct Entry {
        TriggerKind Kind = TriggerKind::Press;
        Event Callback;
        std::function<void(PointerEvent&)> Listener;
    };

    void Fire(TriggerKind kind, PointerEvent& pointer);

    std::deque<Entry> entries; ///< A deque, so that Add keeps the events it handed out in place.
};

} // namespace engine
