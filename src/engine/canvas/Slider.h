#pragma once

#include "engine/canvas/Selectable.h"
#include "engine/scene/Event.h"

#include <boost/describe/enum.hpp>

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
BOOST_DESCRIBE_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

/// A value between a minimum and a maximum, shown by a fill and a handle and set by pressing or dragging along it.
/// Every setter clamps the value at once, so the order of calls matters: setting the maximum below the value
/// lowers the value before the minimum is set (and the minimum wins over the maximum when they cross).
class Slider : public Selectable, public DragHandler {
public:
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    float Value = 0.0f;
    bool WholeNumbers = false;
    SliderDirection Direction = SliderDirection::LeftToRight;
    /// Stretched from the start to the value. Optional.
    Ref<RectTransform> Fill;
    /// Placed at the value. Optional.
    Ref<RectTransform> Handle;
    /// Called with the new value (a float) when it changes.
    Event OnValueChanged;

    float GetValue() const { return Value; }
    void SetValue(float value, bool notify = true);
    void SetMinValue(float value);
    void SetMaxValue(float value);
    /// The value as 0..1 of the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPress(PointerEvent& pointer) override;
    void OnDragStart(PointerEvent& pointer) override;
    void OnDragMove(PointerEvent& pointer) override;
    void OnCreate() override;
    void OnLateFrame() override;

private:
    float Clamped(float value) const;
    void SetFromPointer(const PointerEvent& pointer);
    void UpdateVisuals();
    int Axis() const;
    bool Reversed() const;
};

} // namespace engine
