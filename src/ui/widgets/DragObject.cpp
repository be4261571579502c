/*
 * Turns one pointer gesture into either a dragged item or a scroll of the enclosing list. The
 * prepare step records where the item was gripped; the start step picks the path and leaves the
 * choice in `canDrag`, which the move and end steps follow. Taking the item saves the enabled
 * state of the layout and the list before switching them off, and the end step puts those states
 * back. A target has to set `SuccessfulDrag` before the end step runs, or the item returns to its
 * panel.
 */
#include "ui/widgets/DragObject.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/reflect/Reflect.h"

#include <cmath>

COMPONENT(DragObject, FIELDS(VecticalDragStartOnly));

engine::Ref<DragObject> DragObject::CurrentlyDragging;

void DragObject::OnCreate() {
    CacheReferences();
}

// Without a canvas above, it returns before assigning anything, so the references keep their
// earlier values.
void DragObject::CacheReferences() {
    engine::Canvas* canvas = GetObject().GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    engine::Object* parent = GetObject().Parent();
    panelRectTransform =
        engine::Ref<engine::RectTransform>(parent ? parent->GetComponent<engine::RectTransform>() : nullptr);
    canvasRectTransform = engine::Ref<engine::RectTransform>(canvas->GetComponent<engine::RectTransform>());
    buttonToDisable = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    layoutToDisable = engine::Ref<engine::LayoutGroup>(parent ? parent->GetComponent<engine::LayoutGroup>() : nullptr);
    scrollRect = engine::Ref<engine::ScrollArea>(GetObject().GetComponentInParent<engine::ScrollArea>());
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = GetObject().AddComponent<engine::CanvasGroup>();
    canvasGroup = engine::Ref<engine::CanvasGroup>(group);
}

void DragObject::OnDragPrepare(engine::PointerEvent& pointer) {
    // The grip is the pointer in panel space minus the item's position: (30, 40) on an item at
    // (10, 10) gives (20, 30). Moves subtract it, so the item does not jump to the pointer.
    if (engine::RectTransform* panel = panelRectTransform.Get())
        if (std::optional<glm::vec2> point = panel->ScreenToLocal(pointer.Position))
            pointerOffset = *point - glm::vec2(GetObject().LocalPosition());
    canDrag = true;
    startPointerPosition = pointer.Position;
    // The list is prepared as well, because who owns the gesture is only decided when the drag
    // starts.
    if (engine::ScrollArea* list = scrollRect.Get()) list->OnDragPrepare(pointer);
}

void DragObject::OnDragStart(engine::PointerEvent& pointer) {
    // The button is switched off on both paths, which is why the end step restores it before
    // looking at `canDrag`.
    if (engine::Button* button = buttonToDisable.Get()) {
        buttonOriginalState = button->Enabled();
        button->SetEnabled(false);
    }
    const glm::vec2 moved = pointer.Position - startPointerPosition;
    // A first movement of (3, -8) goes to the list; an equal one such as (5, 5) still drags the
    // item.
    if (VecticalDragStartOnly && std::abs(moved.x) < std::abs(moved.y)) {
        // The gesture belongs to the list: the item stays put until the lift.
        canDrag = false;
        if (engine::ScrollArea* list = scrollRect.Get()) list->OnDragStart(pointer);
        return;
    }
    // Lets pointer raycasts pass through the item, so that a target beneath it can receive the
    // drop.
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->BlocksRaycasts = false;
    if (engine::LayoutGroup* layout = layoutToDisable.Get()) {
        layoutOriginalState = layout->Enabled();
        layout->SetEnabled(false);
    }
    if (engine::ScrollArea* list = scrollRect.Get()) {
        scrollRectOriginalState = list->Enabled();
        list->SetEnabled(false);
    }
    // Position and index are read before the new parent is set, since the index counts within the
    // old one.
    originalPosition = GetObject().WorldPosition();
    originalSiblingIndex = GetObject().SiblingIndex();
    if (engine::RectTransform* top = canvasRectTransform.Get()) {
        GetObject().SetParent(&top->GetObject(), true);
        GetObject().SetAsLastSibling();
    }
    CurrentlyDragging = engine::Ref<DragObject>(this);
    SuccessfulDrag = false;
}

void DragObject::OnDragMove(engine::PointerEvent& pointer) {
    if (!canDrag) {
        if (engine::ScrollArea* list = scrollRect.Get()) list->OnDragMove(pointer);
        return;
    }
    if (!panelRectTransform) return;
    engine::RectTransform* top = canvasRectTransform.Get();
    auto* own = GetComponent<engine::RectTransform>();
    if (!top || !own) return;
    if (std::optional<glm::vec2> point = top->ScreenToLocal(pointer.Position)) {
        const glm::vec2 placed = *point - pointerOffset;
        // Anchored and local positions may have different origins, so only their difference is
        // applied: anchored 50, local 20 and a wanted 35 give 65.
        own->SetAnchoredPosition(own->AnchoredPosition + placed - glm::vec2(GetObject().LocalPosition()));
        own->Apply();
    }
}

void DragObject::OnDragEnd(engine::PointerEvent& pointer) {
    if (engine::Button* button = buttonToDisable.Get()) button->SetEnabled(buttonOriginalState);
    if (!canDrag) {
        if (engine::ScrollArea* list = scrollRect.Get()) list->OnDragEnd(pointer);
        return;
    }
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->BlocksRaycasts = true;
    if (engine::LayoutGroup* layout = layoutToDisable.Get()) layout->SetEnabled(layoutOriginalState);
    // A frame later, so that the lift that ended this drag does not reach the list as a fling.
    if (scrollRect) StartRoutine(RestoreScrollNextFrame(scrollRect, scrollRectOriginalState));
    if (SuccessfulDrag) {
        // The item now has another parent, so panel, layout and list are looked up again for the
        // next drag. The old layout had to be restored first.
        CacheReferences();
    } else if (engine::RectTransform* panel = panelRectTransform.Get()) {
        // The parent comes first, because the sibling index set next counts within the panel.
        GetObject().SetParent(&panel->GetObject(), true);
        GetObject().SetSiblingIndex(originalSiblingIndex);
        GetObject().SetWorldPosition(originalPosition);
    }
    CurrentlyDragging = engine::Ref<DragObject>();
}

// The list and its state are passed in, as an accepted drop may replace `scrollRect` before the
// next frame.
engine::Routine DragObject::RestoreScrollNextFrame(engine::Ref<engine::ScrollArea> list, bool state) {
    co_await engine::NextFrame();
    if (engine::ScrollArea* area = list.Get()) area->SetEnabled(state);
}
