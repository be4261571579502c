#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Object;
}

/// The small clock beside a running timer (chest opening, repair, skip-the-wait offers): while it counts, its hand
/// clicks on a quarter turn each second and the icon pulses, both by curves of the settings.
class TimeIconController : public engine::Component {
public:
    engine::Ref<engine::Object> Hand;
    /// The hand's angle about z at creation, in degrees.
    float originalOffset = 0;
    /// The animation runs; clearing it ends the routine at its next frame.
    bool Counting = false;

    void OnCreate() override;
    /// Starts the counting routine on `owner` when it is given and alive (so that it ends with that screen),
    /// otherwise on the icon itself.
    void StartCounting(engine::Component* owner = nullptr);
    /// The hand and the scale keep the values of the last frame.
    void StopCounting() { Counting = false; }

private:
    static engine::Routine StartCountingCo(engine::Ref<TimeIconController> icon);
};
