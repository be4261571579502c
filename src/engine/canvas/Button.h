#pragma once

#include "engine/canvas/Selectable.h"
#include "engine/scene/Event.h"

namespace engine {

/// A control that does something when tapped. Pressing squashes it a little, as the look asks.
class Button : public Selectable {
public:
    /// Called on a tap while interactable.
    Event OnTap;

    Button();

protected:
    void Tapped() override;
};

/// An on-off switch: a tap flips it, and its check graphic is shown while on.
class Toggle : public Selectable {
public:
    bool IsOn = false;
    /// Shown while on (its enabled flag follows the state). Optional.
    Ref<Graphic> Checkmark;
    /// Called with the new state (a bool) when it changes.
    Event OnValueChanged;

    void SetIsOn(bool on, bool notify = true);

    void OnCreate() override;
    void OnLateFrame() override;

protected:
    void Tapped() override;
};

} // namespace engine
