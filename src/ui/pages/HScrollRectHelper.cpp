#include "ui/pages/HScrollRectHelper.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"

COMPONENT(HScrollRectHelper, FIELDS(m_Content, OPTIONAL(m_Viewport)));

bool HScrollRectHelper::IsActive() const {
    return IsActiveAndEnabled() && m_Content.Get();
}

void HScrollRectHelper::SetContentAnchoredPosition(float x) {
    if (!IsActive()) return;
    engine::RectTransform* row = m_Content.Get();
    if (row->AnchoredPosition.x == x) return;
    // The pages ride along with the row: nothing below it needs placing again.
    row->SetAnchoredPosition({x, row->AnchoredPosition.y});
    UpdateBounds();
}

engine::RectTransform* HScrollRectHelper::ViewRect() const {
    if (engine::RectTransform* view = m_Viewport.Get()) return view;
    return GetComponent<engine::RectTransform>();
}

void HScrollRectHelper::UpdateBounds() {
    engine::RectTransform* view = ViewRect();
    if (!view) return;
    const engine::Rect viewRect = view->GetRect();
    m_ViewBounds = engine::Bounds({viewRect.Center(), 0.0f}, {viewRect.Size(), 0.0f});
    engine::RectTransform* row = m_Content.Get();
    if (!row) {
        m_ContentBounds = engine::Bounds();
        return;
    }
    m_Corners = row->WorldCorners();
    const glm::vec3 first = view->GetObject().InverseTransformPoint(m_Corners[0]);
    engine::Bounds box(first, glm::vec3(0.0f));
    for (const glm::vec3& corner : m_Corners)
        box.Encapsulate(view->GetObject().InverseTransformPoint(corner));
    // A row narrower than the view counts as wide as the view, placed by its pivot.
    glm::vec3 size = box.Size();
    glm::vec3 centre = box.Center;
    for (int axis = 0; axis < 2; ++axis) {
        const float missing = m_ViewBounds.Size()[axis] - size[axis];
        if (missing <= 0) continue;
        size[axis] = m_ViewBounds.Size()[axis];
        centre[axis] -= missing * (row->Pivot[axis] - 0.5f);
    }
    m_ContentBounds = engine::Bounds(centre, size);
}

void HScrollRectHelper::OnLayoutFinished() {
    UpdateBounds();
}
