#pragma once

#include "engine/canvas/PointerEvents.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Graphic;

/// Base of the controls the player presses: the interactable switch (also off under a non-interactable canvas
/// group), the pressed state and its look (a tint of the target graphic and a squash of the object), and selection.
class Selectable : public Component, public PointerHandler {
public:
    bool Interactable = true;
    /// The graphic that shows the state; the object's own graphic when unset. Optional.
    Ref<Graphic> Target;
    glm::vec4 PressedTint{0.8f, 0.8f, 0.85f, 1.0f};
    glm::vec4 DisabledTint{0.55f, 0.55f, 0.6f, 0.7f};
    /// Scale of the object while pressed (1, 1: none); reached in `SquashSeconds`.
    glm::vec2 PressedScale{1.0f, 1.0f};
    float SquashSeconds = 0.06f;

    bool IsInteractable() const;
    /// Held down with the pointer over it.
    bool IsPressed() const { return pressed && inside; }
    bool IsSelected() const { return selected; }
    void SetInteractable(bool value) { Interactable = value; }

    void OnPress(PointerEvent& pointer) override;
    void OnRelease(PointerEvent& pointer) override;
    void OnTap(PointerEvent& pointer) final;
    void OnEnter(PointerEvent& pointer) override;
    void OnLeave(PointerEvent& pointer) override;
    virtual void OnSelected() { selected = true; }
    virtual void OnDeselected() { selected = false; }

    void OnCreate() override;
    void OnDeactivate() override;
    void OnLateFrame() override;

protected:
    /// A tap on an interactable control; most controls act on it, a slider already did at the press.
    virtual void Tapped() {}

private:
    Graphic* TargetGraphic() const;
    glm::vec3 restScale{1.0f};
    float squash = 0; ///< 0 at rest .. 1 fully pressed.
    bool pressed = false;
    bool inside = false;
    bool selected = false;
};

} // namespace engine
