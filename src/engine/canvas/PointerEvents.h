#pragma once

#include "engine/scene/Ref.h"

#include <glm/vec2.hpp>

namespace engine {

class Object;

/// One pointer (a finger, or the mouse as a finger) as the event system follows it from press to lift.
struct PointerEvent {
    int PointerId = 0;
    glm::vec2 Position{0.0f};      ///< Screen pixels, origin bottom left.
    glm::vec2 Delta{0.0f};         ///< Pixels moved since the last frame.
    glm::vec2 PressPosition{0.0f}; ///< Where it went down.
    float Wheel = 0;               ///< Notches, for wheel events.
    Ref<Object> Pressed;           ///< The object that took the press, until lift or a drag elsewhere.
    Ref<Object> Dragged;           ///< The object that takes the drag.
    bool Dragging = false;
    /// Still a tap: no drag began on another object since the press.
    bool TapAllowed = true;
};

/// Press, release, tap, hold and the pointer coming onto or leaving an object. The release goes to the pressed object
/// wherever the pointer is lifted; a tap only when lifted over it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPress(PointerEvent& pointer) {}
    virtual void OnRelease(PointerEvent& pointer) {}
    virtual void OnTap(PointerEvent& pointer) {}
    /// Every frame the pointer stays down on the pressed object.
    virtual void OnHold(PointerEvent& pointer) {}
    virtual void OnEnter(PointerEvent& pointer) {}
    /// Also sent when the pointer is lifted, so that pressed looks never stick.
    virtual void OnLeave(PointerEvent& pointer) {}
};

/// Drags: prepared at the press, started once the pointer has moved past the threshold, moved each frame it moves,
/// ended at the lift (after any drop).
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDragPrepare(PointerEvent& pointer) {}
    virtual void OnDragStart(PointerEvent& pointer) {}
    virtual void OnDragMove(PointerEvent& pointer) {}
    virtual void OnDragEnd(PointerEvent& pointer) {}
};

/// Takes what a drag lets go over it, just before the drag ends.
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void OnDropReceived(PointerEvent& pointer) = 0;
};

/// Takes the mouse wheel while the pointer is over it.
class WheelHandler {
public:
    virtual ~WheelHandler() = default;
    virtual void OnWheel(PointerEvent& pointer) = 0;
};

} // namespace engine
