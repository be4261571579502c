#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

#include <array>
#include <optional>

namespace engine {

class Canvas;

/// Told when its object's rectangle changes size (layout, anchors, the screen).
class ResizeHandler {
public:
    virtual ~ResizeHandler() = default;
    virtual void OnResize() = 0;
};

/// Places a UI object inside its parent's rectangle: the anchors mark a part of the parent (0..1 on each axis), the
/// pivot a point of this rectangle (0..1), and the anchored position puts the pivot relative to the anchors' point.
/// The rectangle is the anchored part of the parent grown by the size delta. It drives its object's local x and y;
/// a move of the object made elsewhere (SetWorldPosition, an animation) is taken over as a new anchored position.
class RectTransform : public Component {
public:
    glm::vec2 AnchorMin{0.5f};
    glm::vec2 AnchorMax{0.5f};
    glm::vec2 Pivot{0.5f};
    glm::vec2 AnchoredPosition{0.0f}; ///< Parent units, from the anchors' point to the pivot.
    glm::vec2 SizeDelta{100.0f};      ///< Parent units added to the anchored part of the parent.

    /// The rectangle in this object's local plane: its pivot is at the origin.
    Rect GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }
    /// Corners in world space: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> WorldCorners() const;
    /// The rectangle's corners in world space, as the screen sees them from the canvas's camera.
    Rect ScreenRect() const;

    // Edge offsets of the rectangle from the anchors: bottom-left and top-right.
    glm::vec2 OffsetMin() const { return AnchoredPosition - SizeDelta * Pivot; }
    glm::vec2 OffsetMax() const { return AnchoredPosition + SizeDelta * (1.0f - Pivot); }
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);

    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetSizeDelta(glm::vec2 size);
    /// Sets the size on one axis (0 x, 1 y) whatever the anchors, as layouts do.
    void SetSize(int axis, float size);
    /// Places the rectangle at `inset` from one of the parent's edges with that size, as layouts do: the axis' anchors
    /// go to that edge.
    void SetInsetAndSize(int axis, bool fromMax, float inset, float size);

    /// A screen point on this rectangle's plane, in its local space; none when the view misses the plane.
    std::optional<glm::vec2> ScreenToLocal(glm::vec2 screen) const;
    /// The nearest enabled or disabled canvas at or above this object.
    Canvas* GetCanvas() const;
    RectTransform* ParentRect() const;

    /// Recomputes this object's local position and size from the parent and the fields, then its children's.
    void Apply();
    /// As `Apply`, but only for this rectangle and those from it down to `below`, one of the rectangles under it
    /// (all of them when it is not): enough to read where `below` is now, leaving the rest to the next full walk.
    void ApplyDownTo(const RectTransform& below);
    /// Resize handlers called so far: a walk of `Apply` during which this does not change leaves every rectangle
    /// where a second walk would put it.
    static uint64_t ResizeHandlerCalls();

    void OnCreate() override;
    void OnParentChanged() override;

private:
    /// The rectangle inside a parent's rectangle (none: a root, whose size is its size delta).
    Rect RectIn(const std::optional<Rect>& parentRect) const;
    /// After a change of this rectangle's own fields: as `Apply`, but the objects below a rectangle whose size and
    /// pivot are as they were when they were last placed are left where they are.
    void ApplyChange();
    /// Applies this object and those below; `knownRect` is `knownParent`'s rectangle as it was after
    /// `knownAt` resize handler calls. With `changedOnly`, as `ApplyChange`.
    void ApplyBelow(const RectTransform* knownParent, const Rect& knownRect, uint64_t knownAt, bool changedOnly);
    void ApplySelf(const std::optional<Rect>& parentRect);
    void NotifyResize(glm::vec2 size);

    glm::vec2 writtenPosition{0.0f};
    bool hasWritten = false;
    bool adoptPosition = false;
    glm::vec2 lastSize{-1.0f};
    /// This rectangle as it was when the objects below were last placed in it; none before that.
    std::optional<Rect> childrenPlacedIn;
};

} // namespace engine
