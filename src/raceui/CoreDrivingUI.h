#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine {
class Animator;
class Object;
} // namespace engine

class NamePlate;

/// The driving HUD of a race. It answers whether the race is being driven, and holds the gates by which the race
/// controller decides when cars may load and when the countdown may start.
class CoreDrivingUI : public engine::Component {
public:
    /// Which name plates of the versus screen are bound; a bit for each driver.
    enum class PlateBinding : int32_t { None = 0, Player = 1, Opponent = 2, All = 3 };

    engine::Ref<engine::Object> RaceGroup;        ///< The in-race group: shown while the race is driven.
    engine::Ref<engine::Object> VersusScreen;     ///< Optional: the versus screen before the countdown.
    engine::Ref<engine::Animator> VersusAnimator; ///< Optional: ends in "Finished".
    /// Optional: the countdown when the race's zone props have none; ends in "Finish".
    engine::Ref<engine::Animator> Countdown;
    engine::Ref<engine::Object> Finger;       ///< Optional: the tutorial's tap hint.
    engine::Ref<NamePlate> MyNamePlate;       ///< Optional: the player's plate on the versus screen.
    engine::Ref<NamePlate> OpponentNamePlate; ///< Optional: the opponent's.

    PlateBinding PlateBindingDone = PlateBinding::None;
    /// Set by the countdown animation's end event; the race controller clears it before each countdown.
    bool IsCountDownPreFinished = false;
    std::string PlayerPlateName, OpponentPlateName; ///< Names bound on the two plates.

    /// The live HUD, or null outside races.
    static CoreDrivingUI* Instance();

    /// The race group is shown, itself and in its hierarchy.
    bool IsRacingUIVisible() const;
    /// The versus screen and the countdown are over.
    bool IsReadyToStartRace() const;
    /// The HUD is shown and the countdown is over: a race is being driven.
    bool IsRacing() const;
    /// The countdown may start: in the tutorial once the finger hint is hidden, elsewhere once the versus screen
    /// has found the opponent (or there is no versus screen to wait for).
    bool IsReadyToCountDown() const;
    /// Heavy loading may run: the versus screen is past its opening.
    bool IsReadyToLoadDuringVSAnimation() const;
    /// Only a league race with a profile plays the versus screen.
    static bool ShouldHaveVSScreen();

    /// Binds a driver's name plate on the versus screen.
    engine::Routine BindPlate(bool opponent, std::string name, std::string plateType);
    /// Fires the countdown animation.
    void StartCountDown();
    /// The race's countdown animator: the zone props' one, else the HUD's own; none without either.
    engine::Animator* CountDown() const;

    void OnCreate() override;
    void OnRemoved() override;
};
