#include "engine/canvas/RectTransform.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <limits>

namespace engine {

COMPONENT(RectTransform, FIELDS(AnchorMin, AnchorMax, Pivot, AnchoredPosition, SizeDelta), ORDER(-100));

namespace {

/// Resize handlers called so far. A handler may change any rectangle, so one worked out before a call is worked
/// out again after it.
uint64_t resizeHandlerCalls = 0;

/// The child lists of the walk, one per depth: a handler may change the tree, so each object's children are walked
/// from a copy, and copies into lists kept from earlier walks do not allocate.
thread_local std::vector<std::vector<Object*>> childLists;
thread_local size_t walkDepth = 0;

} // namespace

Rect RectTransform::GetRect() const {
    const RectTransform* parent = ParentRect();
    return parent ? RectIn(parent->GetRect()) : RectIn(std::nullopt);
}

Rect RectTransform::RectIn(const std::optional<Rect>& parentRect) const {
    glm::vec2 size = SizeDelta;
    if (parentRect) size += parentRect->Size() * (AnchorMax - AnchorMin);
    glm::vec2 min = -Pivot * size;
    return Rect::FromMinMax(min, min + size);
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    Rect rect = GetRect();
    const Object& object = GetObject();
    return {object.TransformPoint({rect.Min().x, rect.Min().y, 0.0f}),
            object.TransformPoint({rect.Min().x, rect.Max().y, 0.0f}),
            object.TransformPoint({rect.Max().x, rect.Max().y, 0.0f}),
            object.TransformPoint({rect.Max().x, rect.Min().y, 0.0f})};
}

Rect RectTransform::ScreenRect() const {
    Canvas* canvas = GetCanvas();
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : WorldCorners()) {
        glm::vec2 screen = canvas ? canvas->WorldToScreen(corner) : glm::vec2(corner);
        low = glm::min(low, screen);
        high = glm::max(high, screen);
    }
    return Rect::FromMinMax(low, high);
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    glm::vec2 change = offset - OffsetMin();
    SizeDelta -= change;
    AnchoredPosition += change * (1.0f - Pivot);
    ApplyChange();
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    glm::vec2 change = offset - OffsetMax();
    SizeDelta += change;
    AnchoredPosition += change * Pivot;
    ApplyChange();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    AnchorMin = min;
    AnchorMax = max;
    ApplyChange();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    Pivot = pivot;
    ApplyChange();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    AnchoredPosition = position;
    ApplyChange();
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
    SizeDelta = size;
    ApplyChange();
}

void RectTransform::SetSize(int axis, float size) {
    float parentSize = 0;
    if (RectTransform* parent = ParentRect()) parentSize = parent->Size()[axis];
    SizeDelta[axis] = size - parentSize * (AnchorMax[axis] - AnchorMin[axis]);
    ApplyChange();
}

void RectTransform::SetInsetAndSize(int axis, bool fromMax, float inset, float size) {
    float edge = fromMax ? 1.0f : 0.0f;
    AnchorMin[axis] = edge;
    AnchorMax[axis] = edge;
    SizeDelta[axis] = size;
    AnchoredPosition[axis] = fromMax ? -inset - size * (1.0f - Pivot[axis]) : inset + size * Pivot[axis];
    ApplyChange();
}

std::optional<glm::vec2> RectTransform::ScreenToLocal(glm::vec2 screen) const {
    Canvas* canvas = GetCanvas();
    if (!canvas) return glm::vec2(GetObject().InverseTransformPoint({screen, 0.0f}));
    std::optional<glm::vec3> world = canvas->ScreenToPlane(screen, GetObject());
    if (!world) return std::nullopt;
    return glm::vec2(GetObject().InverseTransformPoint(*world));
}

Canvas* RectTransform::GetCanvas() const {
    return GetObject().GetComponentInParent<Canvas>();
}

RectTransform* RectTransform::ParentRect() const {
    Object* parent = GetObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

uint64_t RectTransform::ResizeHandlerCalls() {
    return resizeHandlerCalls;
}

void RectTransform::Apply() {
    ApplyBelow(nullptr, Rect(), resizeHandlerCalls + 1, false);
}

void RectTransform::ApplyDownTo(const RectTransform& below) {
    thread_local std::vector<RectTransform*> path;
    path.clear();
    for (RectTransform* at = const_cast<RectTransform*>(&below); at != this; at = at->ParentRect()) {
        if (!at) {
            Apply();
            return;
        }
        path.push_back(at);
    }
    path.push_back(this);
    // From the top: each rectangle is placed in its parent's as it is now.
    for (auto at = path.rbegin(); at != path.rend(); ++at) {
        const RectTransform* parent = (*at)->ParentRect();
        (*at)->ApplySelf(parent ? std::optional<Rect>(parent->GetRect()) : std::nullopt);
    }
}

void RectTransform::ApplyChange() {
    ApplyBelow(nullptr, Rect(), resizeHandlerCalls + 1, true);
}

void RectTransform::ApplyBelow(const RectTransform* knownParent, const Rect& knownRect, uint64_t knownAt,
                               bool changedOnly) {
    // The tree is walked once from the top, each rectangle worked out from its parent's, instead of climbing to the
    // canvas again for every object. A known rectangle serves only while it is still this object's parent's and no
    // resize handler has run since it was worked out.
    // The known parent is its object's first rectangle, and so the one `ParentRect` finds there.
    const bool underKnown = knownParent && GetObject().Parent() == &knownParent->GetObject();
    RectTransform* parent = underKnown ? const_cast<RectTransform*>(knownParent) : ParentRect();
    std::optional<Rect> parentRect;
    if (parent) parentRect = underKnown && knownAt == resizeHandlerCalls ? knownRect : parent->GetRect();
    const uint64_t placedAt = resizeHandlerCalls;
    ApplySelf(parentRect);
    const Rect rect = placedAt == resizeHandlerCalls ? RectIn(parentRect) : GetRect();
    const uint64_t workedAt = resizeHandlerCalls;
    // Components are only ever added behind the others while the frame runs, so the first stays the first.
    const RectTransform* first = GetObject().GetComponent<RectTransform>();
    const Object& object = GetObject();
    if (object.ChildCount() == 0) return;
    // The rectangles below depend on this one only through its rectangle: when that is the one they were last placed
    // in, a change of this one alone moves nothing below. Fields written directly below are taken up by the next
    // full walk, as they would be without this change.
    if (changedOnly && first == this && workedAt == placedAt && childrenPlacedIn == rect) return;
    if (first == this) childrenPlacedIn = rect;
    if (childLists.size() <= walkDepth) childLists.resize(walkDepth + 1);
    std::vector<Object*>& children = childLists[walkDepth];
    children.clear();
    for (int index = 0; index < object.ChildCount(); ++index)
        children.push_back(object.Child(index));
    ++walkDepth;
    struct Leave {
        ~Leave() { --walkDepth; }
    } leave;
    // By index: a deeper walk may grow the lists of lists.
    for (size_t index = 0; index < childLists[walkDepth - 1].size(); ++index)
        if (auto* below = childLists[walkDepth - 1][index]->GetComponent<RectTransform>())
            below->ApplyBelow(first == this ? this : nullptr, rect, workedAt, changedOnly);
}

void RectTransform::ApplySelf(const std::optional<Rect>& parentRect) {
    Object& object = GetObject();
    if (parentRect) {
        glm::vec3 local = object.LocalPosition();
        // Someone else moved the object since we last placed it: keep their move.
        if (hasWritten && glm::vec2(local) != writtenPosition) AnchoredPosition += glm::vec2(local) - writtenPosition;
        glm::vec2 anchorPoint = parentRect->Min() + parentRect->Size() * glm::mix(AnchorMin, AnchorMax, Pivot);
        // After a re-parent the object model has already kept the local or the world pose: take it as it is.
        if (adoptPosition) AnchoredPosition = glm::vec2(local) - anchorPoint;
        adoptPosition = false;
        glm::vec2 position = anchorPoint + AnchoredPosition;
        if (position != glm::vec2(local)) object.SetLocalPosition({position, local.z});
        writtenPosition = position;
        hasWritten = true;
    }
    NotifyResize(RectIn(parentRect).Size());
}

void RectTransform::NotifyResize(glm::vec2 size) {
    if (size == lastSize) return;
    bool first = lastSize.x < 0;
    lastSize = size;
    for (Component* component : GetObject().Components()) {
        if (auto* graphic = ComponentCast<Graphic>(component)) graphic->SetDirty();
        if (first) continue;
        if (auto* handler = ComponentCast<ResizeHandler>(component)) {
            ++resizeHandlerCalls;
            World::Guard(*component, "OnResize", [handler] { handler->OnResize(); });
        }
    }
}

void RectTransform::OnCreate() {
    Apply();
}

void RectTransform::OnParentChanged() {
    // Only a pose this rectangle once wrote is worth keeping. One that never placed its object (a child of a root
    // canvas whose rectangle comes at its first placement) keeps the anchored position its data gave it.
    adoptPosition = hasWritten;
    Apply();
}

} // namespace engine
