/*
 * Scrolls a content rectangle within a view by rewriting its anchored position. Drags, the wheel
 * and direct calls set that position; OnLateFrame adds the glide and the elastic return, and takes
 * the fling speed from how far a drag moved the content since the last frame. Edges are compared
 * in the view's local plane, where Offset gives the correction back to an edge. MoveContentTo
 * raises no event; NotifyIfMoved does so separately, so a move made in several steps is reported
 * once.
 */
#include "engine/canvas/ScrollArea.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"

#include <cmath>
#include <limits>

namespace engine {

COMPONENT(ScrollArea, FIELDS(Content, OPTIONAL(Viewport), Horizontal, Vertical, Movement, Elasticity, Inertia,
                             DecelerationRate, WheelSensitivity, OnValueChanged));

namespace {

// Below this speed (canvas units a second) a glide or a spring counts as stopped.
constexpr float RestSpeed = 1.0f;
// Past the edges a drag moves the content less and less: this sets how stiff the pull gets.
constexpr float RubberStiffness = 0.55f;
// How quickly the fling velocity follows the finger while dragging (per second).
constexpr float VelocityFollowRate = 10.0f;
// Smaller gaps give a zero Offset, so rounding at an edge does not keep the spring in OnLateFrame
// running.
constexpr float EdgeTolerance = 0.001f;

// Turns a pull past the edge into the distance shown, keeping its sign and levelling off toward
// `viewSize`. With a view of 200, a pull of 100 gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::abs(overStretch) * RubberStiffness / viewSize + 1.0f)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

/// Critically damped spring toward `target`; `speed` carries over between frames.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) and stays between 0 and 1 for a positive x, so a long frame cannot make
    // the spring diverge.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * deltaTime;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // No overshoot: a spring that passes its target stops on it.
    if ((target - current > 0) == (result > target)) {
        result = target;
        speed = 0;
    }
    return result;
}

} // namespace

RectTransform* ScrollArea::ViewRect() const {
    if (Viewport.IsSet()) return Viewport.Get();
    return GetComponent<RectTransform>();
}

Rect ScrollArea::ViewBounds() const {
    RectTransform* view = ViewRect();
    return view ? view->GetRect() : Rect{};
}

Rect ScrollArea::ContentBounds() const {
    RectTransform* content = Content.Get();
    RectTransform* view = ViewRect();
    if (!content || !view) return {};
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : content->WorldCorners()) {
        glm::vec2 local(view->GetObject().InverseTransformPoint(corner));
        low = glm::min(low, local);
        high = glm::max(high, local);
    }
    Rect bounds = Rect::FromMinMax(low, high);
    // The shortfall is shared out by the content's pivot. With a view 300 tall, content 100 tall
    // and a pivot y of 1, all 200 missing units go below and the top edge stays put.
    glm::vec2 missing = glm::max(ViewBounds().Size() - bounds.Size(), glm::vec2(0.0f));
    return Rect::FromMinMax(bounds.Min() - missing * content->Pivot, bounds.Max() + missing * (1.0f - content->Pivot));
}

// `delta` lets a caller test a move before making it. With a view from 0 to 300 and content from
// -200 to 300, a delta of -50 lowers the top to 250 and gives +50. An axis that does not scroll
// gives 0.
glm::vec2 ScrollArea::Offset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (Movement == ScrollMovement::Unrestricted) return offset;
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    glm::vec2 min = content.Min() + delta;
    glm::vec2 max = content.Max() + delta;
    if (Horizontal) {
        float fromMin = view.Min().x - min.x;
        float fromMax = view.Max().x - max.x;
        if (fromMin < -EdgeTolerance)
            offset.x = fromMin;
        else if (fromMax > EdgeTolerance)
            offset.x = fromMax;
    }
    if (Vertical) {
        // Lists read from the top: a short one sticks to the top edge.
        float fromMax = view.Max().y - max.y;
        float fromMin = view.Min().y - min.y;
        if (fromMax > EdgeTolerance)
            offset.y = fromMax;
        else if (fromMin < -EdgeTolerance)
            offset.y = fromMin;
    }
    return offset;
}

glm::vec2 ScrollArea::Allowed(glm::vec2 move) const {
    return {Horizontal ? move.x : 0.0f, Vertical ? move.y : 0.0f};
}

glm::vec2 ScrollArea::ContentPosition() const {
    RectTransform* content = Content.Get();
    return content ? content->AnchoredPosition : glm::vec2(0.0f);
}

void ScrollArea::SetContentPosition(glm::vec2 position) {
    MoveContentTo(position);
    NotifyIfMoved();
}

// An unchanged position is skipped because setting it would place the rectangle again.
void ScrollArea::MoveContentTo(glm::vec2 position) {
    RectTransform* content = Content.Get();
    if (content && content->AnchoredPosition != position) content->SetAnchoredPosition(position);
}

// 0 means the minimum edges (left, bottom) meet, 1 the maximum edges (right, top). With a view
// from 0 to 300 and content from -150 to 350, the result is 150 / 200 = 0.75; content pulled past
// an edge falls outside 0..1.
glm::vec2 ScrollArea::NormalizedPosition() const {
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    glm::vec2 result(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        float spare = content.Size()[axis] - view.Size()[axis];
        if (spare <= 0)
            result[axis] = view.Min()[axis] > content.Min()[axis] ? 1.0f : 0.0f;
        else
            result[axis] = (view.Min()[axis] - content.Min()[axis]) / spare;
    }
    return result;
}

// Solves NormalizedPosition for the content's minimum edge, on both axes whether they scroll or
// not. With 200 to spare, 0.25 puts that edge 50 below the view's. The input is not clamped, and a
// running glide keeps its velocity.
void ScrollArea::SetNormalizedPosition(glm::vec2 position) {
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    glm::vec2 target = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float spare = content.Size()[axis] - view.Size()[axis];
        float newMin = view.Min()[axis] - position[axis] * spare;
        target[axis] += newMin - content.Min()[axis];
    }
    MoveContentTo(target);
    NotifyIfMoved();
}

void ScrollArea::SetVerticalNormalizedPosition(float position) {
    SetNormalizedPosition({HorizontalNormalizedPosition(), position});
}

void ScrollArea::Reveal(const RectTransform& item, float margin) {
    RectTransform* view = ViewRect();
    if (!view || !Content) return;
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : item.WorldCorners()) {
        glm::vec2 local(view->GetObject().InverseTransformPoint(corner));
        low = glm::min(low, local - margin);
        high = glm::max(high, local + margin);
    }
    const Rect bounds = ViewBounds();
    glm::vec2 move(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // Each is the move that would line up one edge. With a view from 0 to 300 and a padded
        // item top at 350, `toMax` is -50: the content must go down 50.
        const float toMax = bounds.Max()[axis] - high[axis];
        const float toMin = bounds.Min()[axis] - low[axis];
        // An item larger than the view lines up its leading edge: its top, or its left end.
        if (high[axis] - low[axis] > bounds.Size()[axis])
            move[axis] = axis == 1 ? toMax : toMin;
        else if (toMax < 0)
            move[axis] = toMax;
        else if (toMin > 0)
            move[axis] = toMin;
    }
    move = Allowed(move);
    if (move == glm::vec2(0.0f)) return;
    // A glide left running would carry the item away again.
    StopMovement();
    MoveContentTo(ContentPosition() + move);
    // Never past the content's ends.
    MoveContentTo(ContentPosition() + Allowed(Offset(glm::vec2(0.0f))));
    NotifyIfMoved();
}

void ScrollArea::OnDragPrepare(PointerEvent&) {
    // Clears only the speed: until OnDragStart sets `dragging`, content past an elastic edge goes
    // on springing back.
    velocity = glm::vec2(0.0f);
}

void ScrollArea::OnDragStart(PointerEvent& pointer) {
    RectTransform* view = ViewRect();
    if (!view || !Content) return;
    // From where the finger went down, so that the content stays under it despite the drag threshold.
    std::optional<glm::vec2> local = view->ScreenToLocal(pointer.PressPosition);
    if (!local) return;
    dragging = true;
    dragStartPointer = *local;
    dragStartContent = ContentPosition();
    lastPosition = dragStartContent;
}

void ScrollArea::OnDragMove(PointerEvent& pointer) {
    RectTransform* view = ViewRect();
    if (!dragging || !view) return;
    std::optional<glm::vec2> local = view->ScreenToLocal(pointer.Position);
    if (!local) return;
    // Measured from the start of the drag, not from the last move, so the rubber pull is not
    // applied to a position it has already shortened.
    glm::vec2 position = dragStartContent + Allowed(*local - dragStartPointer);
    glm::vec2 current = ContentPosition();
    if (!Horizontal) position.x = current.x;
    if (!Vertical) position.y = current.y;
    glm::vec2 offset = Offset(position - current);
    // This lands on the edge, where Clamped stays. Elastic then gives part of the pull back: 100
    // too far in a view of 200 returns to the edge and ends about 43 beyond it.
    position += offset;
    if (Movement == ScrollMovement::Elastic) {
        Rect bounds = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], bounds.Size()[axis]);
    }
    MoveContentTo(position);
}

void ScrollArea::OnDragEnd(PointerEvent&) {
    dragging = false;
}

void ScrollArea::OnWheel(PointerEvent& pointer) {
    // Rolling the wheel away from the player shows what is above: the content moves down.
    glm::vec2 move(0.0f);
    // Vertical wins when both axes scroll. Elastic content may pass the edge here, and OnLateFrame
    // brings it back.
    if (Vertical)
        move.y = -pointer.Wheel * WheelSensitivity;
    else if (Horizontal)
        move.x = pointer.Wheel * WheelSensitivity;
    glm::vec2 position = ContentPosition() + move;
    if (Movement == ScrollMovement::Clamped) position += Offset(position - ContentPosition());
    MoveContentTo(position);
    NotifyIfMoved();
}

void ScrollArea::OnDeactivate() {
    dragging = false;
    velocity = glm::vec2(0.0f);
}

void ScrollArea::OnLateFrame() {
    if (!Content) return;
    // Fields may have changed since the last UI pass: bounds must come from where things are now. They depend on the
    // view and the content alone, and the rows of a long list are left to the UI pass.
    if (RectTransform* view = ViewRect()) view->ApplyDownTo(*Content.Get());
    float deltaTime = Time::UnscaledDeltaTime();
    glm::vec2 offset = Offset(glm::vec2(0.0f));
    // The offset counts even at rest: content that shrank must return to the edge without any
    // velocity.
    if (!dragging && deltaTime > 0 && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
        glm::vec2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (axis == 0 ? !Horizontal : !Vertical) {
                velocity[axis] = 0;
                continue;
            }
            if (Movement == ScrollMovement::Elastic && offset[axis] != 0) {
                // The glide's speed feeds the spring, so content crossing an edge slows and
                // returns without a jolt. Tested before `Inertia`, so the spring works with that
                // off.
                float speed = velocity[axis];
                position[axis] =
                    SmoothDamp(position[axis], position[axis] + offset[axis], speed, Elasticity, deltaTime);
                velocity[axis] = std::abs(speed) < RestSpeed ? 0.0f : speed;
            } else if (Inertia) {
                // Raising to the frame time makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 is 135 after one second.
                velocity[axis] *= std::pow(DecelerationRate, deltaTime);
                if (std::abs(velocity[axis]) < RestSpeed) velocity[axis] = 0;
                position[axis] += velocity[axis] * deltaTime;
            } else {
                velocity[axis] = 0;
            }
        }
        if (Movement == ScrollMovement::Clamped) {
            glm::vec2 back = Offset(position - ContentPosition());
            position += back;
            for (int axis = 0; axis < 2; ++axis)
                if (back[axis] != 0) velocity[axis] = 0;
        }
        MoveContentTo(position);
    }
    if (dragging && Inertia && deltaTime > 0) {
        glm::vec2 fling = (ContentPosition() - lastPosition) / deltaTime;
        // Blending over frames lets the speed fade when the finger rests before lifting. A frame
        // of 0.02 s takes in 20% of the new speed, one of 0.1 s or longer all of it.
        velocity = glm::mix(velocity, fling, std::min(1.0f, deltaTime * VelocityFollowRate));
    }
    lastPosition = ContentPosition();
    NotifyIfMoved();
}

void ScrollArea::NotifyIfMoved() {
    glm::vec2 position = ContentPosition();
    if (position == notifiedPosition && hasLast) return;
    bool first = !hasLast;
    // Recorded before the event, so a handler that moves the content does not have the earlier
    // move reported again. The first call only records.
    hasLast = true;
    notifiedPosition = position;
    if (!first) OnValueChanged.Invoke(Value(VerticalNormalizedPosition()));
}

} // namespace engine
