#pragma once

#include "engine/canvas/PointerEvents.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class CanvasGroup;
class LayoutGroup;
class RectTransform;
class ScrollArea;
} // namespace engine

/// Lets the player pick an interface item up and drag it across the screen: while dragged it leaves its panel for
/// the top of its canvas and follows the finger, and it goes back to its place and sibling index unless a
/// `DragTarget` accepts it. Inside a scrolling list, a drag that starts more vertically than horizontally can be
/// handed to the list instead (`VecticalDragStartOnly`). Scenes wire it; no game data lives here.
class DragObject : public engine::Component, public engine::DragHandler {
public:
    /// A drag that starts more vertically than horizontally scrolls the enclosing list instead.
    bool VecticalDragStartOnly = false;

    /// The item being dragged now, or null.
    static engine::Ref<DragObject> CurrentlyDragging;
    /// A target accepted the item in the current drag.
    bool SuccessfulDrag = false;

    bool IsDragging() const { return CurrentlyDragging.Get() == this; }

    void OnCreate() override;
    void OnDragPrepare(engine::PointerEvent& pointer) override;
    void OnDragStart(engine::PointerEvent& pointer) override;
    void OnDragMove(engine::PointerEvent& pointer) override;
    void OnDragEnd(engine::PointerEvent& pointer) override;

private:
    void CacheReferences();
    engine::Routine RestoreScrollNextFrame(engine::Ref<engine::ScrollArea> list, bool state);

    glm::vec2 pointerOffset{0.0f};
    engine::Ref<engine::RectTransform> canvasRectTransform;
    engine::Ref<engine::RectTransform> panelRectTransform;
    engine::Ref<engine::Button> buttonToDisable;
    bool buttonOriginalState = true;
    engine::Ref<engine::LayoutGroup> layoutToDisable;
    bool layoutOriginalState = true;
    glm::vec3 originalPosition{0.0f};
    int originalSiblingIndex = 0;
    glm::vec2 startPointerPosition{0.0f};
    engine::Ref<engine::ScrollArea> scrollRect;
    bool scrollRectOriginalState = true;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool canDrag = true;
};
