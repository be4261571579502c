/*
 * Keeps pressed and inside flags from pointer events and shows the state once a frame, as a tint
 * on the target graphic and an eased scale on the object. OnCreate must run before the first
 * squash, since each scale written is a multiple of the one it stores.
 */
#include "engine/canvas/Selectable.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"

#include <algorithm>

namespace engine {

COMPONENT(Selectable, FIELDS(Interactable, OPTIONAL(Target), PressedTint, DisabledTint, PressedScale, SquashSeconds));

bool Selectable::IsInteractable() const {
    return Interactable && CanvasGroup::Of(GetObject()).Interactable;
}

void Selectable::OnPress(PointerEvent&) {
    if (!IsInteractable()) return;
    pressed = true;
    inside = true;
}

void Selectable::OnRelease(PointerEvent&) {
    pressed = false;
}

void Selectable::OnTap(PointerEvent&) {
    // Asked again here, as the control may have been disabled since the press.
    if (IsInteractable()) Tapped();
}

void Selectable::OnEnter(PointerEvent&) {
    inside = true;
}

void Selectable::OnLeave(PointerEvent&) {
    inside = false;
}

void Selectable::OnCreate() {
    restScale = GetObject().LocalScale();
}

void Selectable::OnDeactivate() {
    pressed = false;
    inside = false;
    // No late frame is counted on to finish the easing, so the resting scale is put back at once.
    if (squash > 0) {
        squash = 0;
        GetObject().SetLocalScale(restScale);
    }
}

void Selectable::OnLateFrame() {
    if (Graphic* graphic = TargetGraphic()) {
        glm::vec4 tint = !IsInteractable() ? DisabledTint : IsPressed() ? PressedTint : glm::vec4(1.0f);
        graphic->SetTint(tint);
    }
    if (PressedScale == glm::vec2(1.0f)) return;
    float goal = IsPressed() ? 1.0f : 0.0f;
    if (squash == goal) return;
    // With `SquashSeconds` at 0.1, a 0.02 s frame moves a fifth of the way; zero jumps straight to
    // the goal.
    float step = SquashSeconds > 0 ? Time::UnscaledDeltaTime() / SquashSeconds : 1.0f;
    squash = goal > squash ? std::min(goal, squash + step) : std::max(goal, squash - step);
    glm::vec2 scale = glm::mix(glm::vec2(1.0f), PressedScale, squash);
    GetObject().SetLocalScale(restScale * glm::vec3(scale, 1.0f));
}

Graphic* Selectable::TargetGraphic() const {
    if (Target.IsSet()) return Target.Get();
    return GetComponent<Graphic>();
}

} // namespace engine
