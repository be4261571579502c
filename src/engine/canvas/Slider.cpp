/*
 * Turns a press or drag position into a value within a range, and shows that value by moving
 * anchors. The pointer handlers meet in SetFromPointer, which passes a fraction of the track to
 * SetNormalizedValue and on to SetValue, where the value is clamped, shown and announced. The
 * visuals are also refreshed in the late frame, so fields written directly still show, though such
 * writes raise no event.
 */
#include "engine/canvas/Slider.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <cmath>

namespace engine {

COMPONENT(Slider, BASE(Selectable),
          FIELDS(MinValue, MaxValue, Value, WholeNumbers, Direction, OPTIONAL(Fill), OPTIONAL(Handle), OnValueChanged));

float Slider::Clamped(float value) const {
    // The minimum is checked first, so it wins when the range is crossed.
    if (value < MinValue)
        value = MinValue;
    else if (value > MaxValue)
        value = MaxValue;
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 becomes 2 and 3.5
    // becomes 4.
    if (WholeNumbers) value = std::nearbyint(value);
    return value;
}

void Slider::SetValue(float value, bool notify) {
    float clamped = Clamped(value);
    // Compared after clamping and rounding, so a drag that stays on the same step, or pushes on
    // past an end, raises no event.
    if (clamped == Value) return;
    Value = clamped;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(engine::Value(Value));
}

void Slider::SetMinValue(float value) {
    MinValue = WholeNumbers ? std::nearbyint(value) : value;
    SetValue(Value);
    // SetValue returns early when the value still fits, but the fraction has moved all the same: 5
    // in 0..10 sits at 0.5, and in 4..10 at about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    MaxValue = WholeNumbers ? std::nearbyint(value) : value;
    SetValue(Value);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (MaxValue == MinValue) return 0.0f;
    return std::clamp((Value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(MinValue + (MaxValue - MinValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::OnPress(PointerEvent& pointer) {
    Selectable::OnPress(pointer);
    if (IsInteractable()) SetFromPointer(pointer);
}

void Slider::OnDragStart(PointerEvent& pointer) {
    if (IsInteractable()) SetFromPointer(pointer);
}

void Slider::OnDragMove(PointerEvent& pointer) {
    if (IsInteractable()) SetFromPointer(pointer);
}

void Slider::OnCreate() {
    Selectable::OnCreate();
    // Assigned directly rather than through SetValue, so bringing the starting value into range
    // calls no listener.
    Value = Clamped(Value);
    UpdateVisuals();
}

void Slider::OnLateFrame() {
    Selectable::OnLateFrame();
    UpdateVisuals();
}

void Slider::SetFromPointer(const PointerEvent& pointer) {
    // The fill's parent is the track; without a fill the slider's own rectangle is.
    RectTransform* track = GetComponent<RectTransform>();
    if (RectTransform* fill = Fill.Get(); fill && fill->ParentRect()) track = fill->ParentRect();
    if (!track) return;
    std::optional<glm::vec2> local = track->ScreenToLocal(pointer.Position);
    if (!local) return;
    Rect rect = track->GetRect();
    int axis = Axis();
    float length = rect.Size()[axis];
    if (length <= 0) return;
    // A track from -100 with length 200 and a pointer at 50 give 0.75, or 0.25 when reversed. A
    // pointer beyond the ends gives a fraction outside 0..1, which SetNormalizedValue clamps.
    float fraction = ((*local)[axis] - rect.Min()[axis]) / length;
    SetNormalizedValue(Reversed() ? 1.0f - fraction : fraction);
}

void Slider::UpdateVisuals() {
    int axis = Axis();
    float fraction = NormalizedValue();
    if (RectTransform* fill = Fill.Get()) {
        glm::vec2 min = fill->AnchorMin;
        glm::vec2 max = fill->AnchorMax;
        // At 0.25 the fill spans anchors 0..0.25, or 0.75..1 when reversed; the anchors of the
        // other axis stay as they were.
        min[axis] = Reversed() ? 1.0f - fraction : 0.0f;
        max[axis] = Reversed() ? 1.0f : fraction;
        if (min != fill->AnchorMin || max != fill->AnchorMax) fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = Handle.Get()) {
        glm::vec2 min = handle->AnchorMin;
        glm::vec2 max = handle->AnchorMax;
        min[axis] = max[axis] = Reversed() ? 1.0f - fraction : fraction;
        if (min != handle->AnchorMin || max != handle->AnchorMax) handle->SetAnchors(min, max);
    }
}

int Slider::Axis() const {
    return Direction == SliderDirection::LeftToRight || Direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return Direction == SliderDirection::RightToLeft || Direction == SliderDirection::TopToBottom;
}

} // namespace engine
