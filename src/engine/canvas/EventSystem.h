#pragma once

#include "engine/canvas/PointerEvents.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

#include <map>
#include <vector>

namespace engine {

class Graphic;

/// A graphic under a screen point.
struct UiHit {
    Graphic* Target = nullptr;
    Object* Where = nullptr;
    int SortOrder = 0;
    glm::vec2 Local{0.0f}; ///< The point in the graphic's local plane.
};

/// Turns the pointer, the wheel and the back key into UI events, in the world's input phase: so a tap reaches its
/// button before any OnFrame hook of the frame it was released in. Switching it off stops UI events; the raw pointer
/// stays readable through `Input`.
class EventSystem : public Component {
public:
    /// Pixels the pointer must move from the press before a drag starts.
    float DragThreshold = 10.0f;
    /// Called when Escape (the back button) is released.
    Event Back;

    /// The event system of the current world, if any is active.
    static EventSystem* Current();

    /// Every graphic that takes the pointer at a screen point, topmost first.
    std::vector<UiHit> RaycastAll(glm::vec2 screen) const;
    Object* TopObjectAt(glm::vec2 screen) const;

    /// The selected control: the last one pressed, until something else is pressed.
    Object* Selected() const { return selected.Get(); }
    void SetSelected(Object* object);

    /// One step of event processing; the UI system calls it every frame.
    void Process();

    void OnActivate() override;
    void OnDeactivate() override;

private:
    void ProcessPointer(int id, glm::vec2 position, bool down, bool up);
    void Press(PointerEvent& pointer, Object* top);
    void Follow(PointerEvent& pointer, Object* top);
    void Lift(PointerEvent& pointer, Object* top);
    void UpdateHover(int id, PointerEvent& pointer, Object* top);

    std::map<int, PointerEvent> pointers;
    std::map<int, std::vector<Ref<Object>>> hovered;
    Ref<Object> selected;
};

} // namespace engine
