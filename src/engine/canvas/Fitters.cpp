/*
 * Applies sizes during layout, one axis per call: 0 is the width, 1 the height. One fitter takes
 * the size that the layout pass measured from the content; the other derives it from a ratio and a
 * side of its own or its parent's rectangle. Both write to the RectTransform on their own object
 * and do nothing without one.
 */
#include "engine/canvas/Fitters.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

namespace engine {

COMPONENT(ContentSizeFitter, FIELDS(HorizontalFit, VerticalFit));
COMPONENT(AspectRatioFitter, FIELDS(Aspect, AspectRatio));

void ContentSizeFitter::SetLayout(int axis) {
    Fit fit = axis == 0 ? HorizontalFit : VerticalFit;
    auto* rect = GetComponent<RectTransform>();
    if (fit == Fit::Unconstrained || !rect) return;
    float size = fit == Fit::MinSize ? LayoutPass::Min(GetObject(), axis) : LayoutPass::Preferred(GetObject(), axis);
    if (rect->Size()[axis] != size) rect->SetSize(axis, size);
}

void AspectRatioFitter::SetLayout(int axis) {
    auto* rect = GetComponent<RectTransform>();
    if (Aspect == Mode::None || !rect || AspectRatio <= 0) return;
    // Both sides are known only in the height pass.
    if (axis == 0 && Aspect != Mode::HeightControlsWidth) return;
    if (axis == 1 && Aspect == Mode::HeightControlsWidth) return;
    glm::vec2 size = rect->Size();
    switch (Aspect) {
    case Mode::WidthControlsHeight:
        rect->SetSize(1, size.x / AspectRatio);
        break;
    case Mode::HeightControlsWidth:
        rect->SetSize(0, size.y * AspectRatio);
        break;
    case Mode::FitInParent:
    case Mode::EnvelopeParent: {
        RectTransform* parent = rect->ParentRect();
        if (!parent) return;
        glm::vec2 room = parent->Size();
        glm::vec2 fitted(room.y * AspectRatio, room.y);
        bool tooWide = fitted.x > room.x;
        // In a 200 by 100 parent at ratio 1, the full-height candidate is 100 by 100 and not too
        // wide: fitting keeps it, enveloping switches to the full width, 200 by 200.
        if (tooWide == (Aspect == Mode::FitInParent)) fitted = {room.x, room.x / AspectRatio};
        // With both anchors on one point, the size delta is the whole size.
        rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        rect->SetSizeDelta(fitted);
        rect->SetAnchoredPosition(glm::vec2(0.0f));
        break;
    }
    case Mode::None:
        break;
    }
}

} // namespace engine
