#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Object;
} // namespace engine

/// The driving HUD of a race. So far it answers what the profile's saves ask: whether the race is being driven.
class CoreDrivingUI : public engine::Component {
public:
    engine::Ref<engine::Object> RaceGroup;        ///< The in-race group: shown while the race is driven.
    engine::Ref<engine::Object> VersusScreen;     ///< Optional: the versus screen before the countdown.
    engine::Ref<engine::Animator> VersusAnimator; ///< Optional: ends in "Finished".
    engine::Ref<engine::Animator> Countdown;      ///< Optional: ends in "Finish" or "PreFinish".
    /// Set by the countdown animation's end event; the race controller clears it before each countdown.
    bool IsCountDownPreFinished = false;

    /// The live HUD, or null outside races.
    static CoreDrivingUI* Instance();

    /// The race group is shown, itself and in its hierarchy.
    bool IsRacingUIVisible() const;
    /// The versus screen and the countdown are over.
    bool IsReadyToStartRace() const;
    /// The HUD is shown and the countdown is over: a race is being driven.
    bool IsRacing() const;

    void OnCreate() override;
    void OnRemoved() override;
};
