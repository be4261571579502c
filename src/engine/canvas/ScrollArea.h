#pragma once

#include "engine/canvas/PointerEvents.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

#include <boost/describe/enum.hpp>

namespace engine {

class RectTransform;

/// What happens when the content is pulled past the viewport's edges: it springs back, stops at the edge, or goes on.
enum class ScrollMovement { Elastic, Clamped, Unrestricted };
BOOST_DESCRIBE_ENUM(ScrollMovement, Elastic, Clamped, Unrestricted)

/// Moves a content rectangle inside a viewport by dragging and the mouse wheel, with inertia after a fling and an
/// elastic pull back past the edges. Normalised position 1 is the top (or the left end), 0 the bottom. Other
/// controls inside may forward their drags to it. Switched off, it takes no drags.
class ScrollArea : public Component, public DragHandler, public WheelHandler {
public:
    Ref<RectTransform> Content;
    /// The visible part; this object's rectangle when unset. Optional.
    Ref<RectTransform> Viewport;
    bool Horizontal = false;
    bool Vertical = true;
    ScrollMovement Movement = ScrollMovement::Elastic;
    /// Seconds the content takes to spring back into the viewport.
    float Elasticity = 0.1f;
    bool Inertia = true;
    /// Fraction of the velocity left after one second of gliding.
    float DecelerationRate = 0.135f;
    /// Canvas units per wheel notch.
    float WheelSensitivity = 40.0f;
    /// Called when the content moves, with the vertical normalised position (a float).
    Event OnValueChanged;

    /// Canvas units a second.
    glm::vec2 Velocity() const { return velocity; }
    void SetVelocity(glm::vec2 value) { velocity = value; }
    /// Stops a glide at once.
    void StopMovement() { velocity = glm::vec2(0.0f); }
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    /// Moves the content the least that shows all of `item` (a rectangle inside it) with `margin` canvas units
    /// around it, as far as the content reaches; along the axes this area scrolls.
    void Reveal(const RectTransform& item, float margin = 0.0f);
    /// The content's anchored position.
    glm::vec2 ContentPosition() const;
    void SetContentPosition(glm::vec2 position);
    bool IsDragging() const { return dragging; }

    void OnDragPrepare(PointerEvent& pointer) override;
    void OnDragStart(PointerEvent& pointer) override;
    void OnDragMove(PointerEvent& pointer) override;
    void OnDragEnd(PointerEvent& pointer) override;
    void OnWheel(PointerEvent& pointer) override;
    void OnDeactivate() override;
    void OnLateFrame() override;

private:
    RectTransform* ViewRect() const;
    Rect ViewBounds() const;
    /// The content's rectangle in the viewport's plane, grown to the viewport's size where it is smaller.
    Rect ContentBounds() const;
    /// How far the content must move (after moving by `delta`) to be back inside the viewport.
    glm::vec2 Offset(glm::vec2 delta) const;
    glm::vec2 Allowed(glm::vec2 move) const;
    void MoveContentTo(glm::vec2 position);
    void NotifyIfMoved();

    glm::vec2 velocity{0.0f};
    glm::vec2 dragStartContent{0.0f};
    glm::vec2 dragStartPointer{0.0f};
    glm::vec2 lastPosition{0.0f};
    glm::vec2 notifiedPosition{0.0f};
    bool dragging = false;
    bool hasLast = false;
};

} // namespace engine
