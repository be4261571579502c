#pragma once

#include "engine/canvas/PointerEvents.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneTraits.h"

class DragTarget;

/// The drop event of a target, heard with that target: handlers bound in a scene find it as
/// `DragTarget::Receiving` and get its object's name as their argument.
class DragTargetEvent : public engine::Event {
public:
    void Invoke(DragTarget& target) const;
};

namespace engine {
template <>
struct FieldTraits<DragTargetEvent> : FieldTraits<Event> {};
} // namespace engine

/// A place an interface item can be dropped on: with `DragEnd` wired it hands the drop to those handlers (the item
/// then returns home unless one of them accepts it); without, it adopts the dragged item.
class DragTarget : public engine::Component, public engine::DropHandler {
public:
    /// Called with the target's object name as its text; `Receiving` is the target meanwhile. Optional.
    DragTargetEvent DragEnd;

    /// The target whose `DragEnd` handlers run right now, or null.
    static engine::Ref<DragTarget> Receiving;

    /// Takes the dragged item as its own (a `DragEnd` handler may call it to accept).
    void Accept();

    void OnDropReceived(engine::PointerEvent& pointer) override;
};
