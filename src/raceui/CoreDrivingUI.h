#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class Animator;
class Canvas;
class CanvasGroup;
class Object;
class RectTransform;
class Slider;
class Text;
} // namespace engine

/// The driving HUD of a race. So far it answers what the profile's saves ask: whether the race is being driven.
class CoreDrivingUI : public engine::Component {
public:
    engine::Ref<engine::Object> RaceGroup;        ///< The in-race group: shown while the race is driven.
    engine::Ref<engine::Object> VersusScreen;     ///< Optional: the versus screen before the countdown.
    engine::Ref<engine::Animator> VersusAnimator; ///< Optional: ends in "Finished".
    engine::Ref<engine::Animator> Countdown;      ///< Optional: ends in "Finish" or "PreFinish".
    // ---- What the cars read and write ----
    engine::Ref<engine::RectTransform> CanvasTrans; ///< Optional: the HUD canvas's rectangle.
    engine::Ref<engine::Canvas> CanvasObject;       ///< Optional: the HUD canvas.
    engine::Ref<engine::CanvasGroup> Wheel;         ///< Optional: the steering wheel, moved and faded by the car.
    engine::Ref<engine::Object> Finger;             ///< Optional: the tutorial's finger hint.
    engine::Ref<engine::Slider> PlayerProgress;     ///< Optional: race progress of the player's car.
    engine::Ref<engine::Slider> OpponentProgress;   ///< Optional: race progress of the opponent.
    engine::Ref<engine::Text> SpeedText;            ///< Optional.
    engine::Ref<engine::Text> TimeText;             ///< Optional.
    engine::Ref<engine::Text> ChallengeCurrent;     ///< Optional: the score of a solo challenge so far.
    /// 2 while the overdrive button is held, 1 just after it is let go, 0 otherwise: the fixed wheel ignores the
    /// touch meanwhile.
    int OveOverDriveDownPressed = 0;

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

    /// Puts the wheel back where it was when the HUD was created.
    void ResetWheelPosition();

    void OnCreate() override;
    void OnRemoved() override;

private:
    glm::vec2 wheelRestPosition{0.0f};
};
