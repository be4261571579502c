#include "engine/canvas/Button.h"

#include "engine/canvas/Graphic.h"
#include "engine/reflect/Reflect.h"

namespace engine {

COMPONENT(Button, BASE(Selectable), FIELDS(OnTap));
COMPONENT(Toggle, BASE(Selectable), FIELDS(IsOn, OPTIONAL(Checkmark), OnValueChanged));

namespace {
// A press flattens the button onto its lip: a little wider, clearly lower.
constexpr glm::vec2 ButtonPressedScale{1.03f, 0.92f};
} // namespace

Button::Button() {
    PressedScale = ButtonPressedScale;
}

void Button::Tapped() {
    OnTap.Invoke();
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == IsOn) return;
    IsOn = on;
    if (Graphic* check = Checkmark.Get()) check->SetEnabled(IsOn);
    if (notify) OnValueChanged.Invoke(Value(IsOn));
}

void Toggle::OnCreate() {
    Selectable::OnCreate();
    if (Graphic* check = Checkmark.Get()) check->SetEnabled(IsOn);
}

void Toggle::OnLateFrame() {
    Selectable::OnLateFrame();
    // The field may have been written directly (data, animation): keep the check in step.
    if (Graphic* check = Checkmark.Get(); check && check->Enabled() != IsOn) check->SetEnabled(IsOn);
}

void Toggle::Tapped() {
    SetIsOn(!IsOn);
}

} // namespace engine
