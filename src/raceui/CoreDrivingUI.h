#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "race/rings/CoreRing.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Canvas;
class CanvasGroup;
class Image;
class Object;
class RectTransform;
class Slider;
class Text;
} // namespace engine

class CoreDurabilitySet;
class CoreVSUI;
class EmotionMarker;
class MaskedColorEffect;
class NamePlate;
class ZoneRace;

/// The heads-up display of a race, bound to the player's car card: the collectible counter, the groups of each game
/// mode (challenge target and score, style meters, race time, time bonus), the overdrive button, the durability bar
/// and the drivers' name plates on the versus screen. Most widgets are written by others (the cars write progress,
/// time and wheel; the style scorer the meters); the HUD counts pickups and spends overdrive itself.
///
/// It also holds the gates that the race controller and the cars poll every frame while the versus screen and the
/// countdown play: when heavy loading may run, when the countdown may start, when the cars may go. They read the
/// versus screen's animator states "Searching", "Found", "Initing", "Start", "Finished" and the countdown's "Finish".
class CoreDrivingUI : public ui::MPBehaviour<Card> {
public:
    /// Which name plates of the versus screen are bound, a bit per driver.
    enum class PlateBindingState : int32_t { None = 0, Player = 1, Opponent = 2, All = 3 };
    using PlateBinding = PlateBindingState;

    ui::Singleton<CoreDrivingUI> Singleton{*this};

    engine::Ref<engine::Object> RingGroup; ///< Ring counter; it or the coin counter shows.
    engine::Ref<engine::Object> CoinGroup;
    engine::Ref<engine::Text> SpeedText; ///< "0" on every `Assign`.
    engine::Ref<engine::Text> RingText;
    engine::Ref<engine::Text> CoinText;
    engine::Ref<CoreDurabilitySet> DurabilitySet;
    engine::Ref<engine::RectTransform> CanvasTrans;
    float YouPartDisappearAfter = 3;    ///< Seconds after the start that the you-marker stays fully shown.
    float YouPartOpponentDistance = 15; ///< World units: the you-marker comes back as the opponent nears.
    engine::Ref<engine::Canvas> CanvasObject;
    engine::Ref<engine::CanvasGroup> Wheel;     ///< The steering wheel; the player's car moves and fades it.
    engine::Ref<engine::Object> TapToContinue;  ///< The tutorial's tap hint.
    engine::Ref<engine::Object> Finger;         ///< The tutorial's finger hint; the countdown waits for it to go.
    engine::Ref<engine::Slider> PlayerProgress; ///< Written by the player's car.
    engine::Ref<engine::Slider> OpponentProgress;
    engine::Ref<engine::Object> RaceGroup; ///< The racing widgets, shown by the race controller.
    engine::Ref<engine::Object> TimeBG;
    engine::Ref<engine::Text> TimeText;                     ///< Race time, written by the player's car.
    std::vector<engine::Ref<EmotionMarker>> emotionMarkers; ///< Over the cars; the first is the player's.
    engine::Ref<CoreVSUI> VSSUI;                   ///< Optional: the scene's versus screen is found when unset.
    engine::Ref<engine::CanvasGroup> HiddingGroup; ///< What the debug switch hides.
    /// Optional: the racing widgets' fade, the inverse of the versus screen's, so that they never show through it.
    engine::Ref<engine::CanvasGroup> UnderVersus;
    engine::Ref<engine::Object> ChallengeGroup;
    engine::Ref<engine::Object> StyleGroup;
    engine::Ref<engine::Object> CollectibleGroup;
    engine::Ref<engine::Image> StyleBadge;
    engine::Ref<engine::Image> BowlingBadge;
    engine::Ref<engine::Text> ChallengeCurrent;
    engine::Ref<engine::Text> ChallengeRequirement;
    engine::Ref<engine::Slider> StyleSpeed;
    engine::Ref<engine::Slider> StylePose;
    engine::Ref<engine::Slider> StyleTime;
    std::vector<engine::Ref<MaskedColorEffect>> ColorEffects; ///< Recoloured when the style meters change.
    engine::Ref<engine::CanvasGroup> OverdriveBoostGroup;
    std::vector<engine::Ref<engine::Button>> OverdriveBoostButton; ///< One per overdrive layout of the profile.
    engine::Ref<engine::Animator> TimeBonusAnimator;               ///< Triggered by the donut stage.
    engine::Ref<engine::Text> TimeBonusText;
    engine::Ref<NamePlate> OpponentNamePlate; ///< Made by `BindPlate`.
    engine::Ref<NamePlate> MyNamePlate;
    /// Set by the countdown's end event; the race controller clears it at the start of a race.
    bool IsCountDownPreFinished = false;
    PlateBindingState PlateBindingDone = PlateBindingState::None;
    /// The overdrive button for the car's input: 0 idle, 1 released, 2 held. The car puts 1 back to 0.
    int32_t OveOverDriveDownPressed = 0;

    // Run-time state.
    engine::Ref<ZoneRace> zoneRace;            ///< Taken on the first frame.
    engine::Ref<engine::Text> CollectibleText; ///< `RingText` or `CoinText` once `SetCollectible` chose.
    glm::vec2 wheelStartPosition{0.0f};        ///< The wheel's anchored position at creation: its resting place.
    bool DisabledCollecctibles = false;        ///< The race has no collectibles.
    int32_t CurrentCollectibles = 0;           ///< Rings or coins picked up in this race.
    /// Pickups counted since the counter last showed them: pickups land in physics steps, which allocate nothing,
    /// and the counter's punch and the profile's change notice follow in the next frame.
    bool PickupsToShow = false;
    bool HasOverdriveBoost = false; ///< The player's car carries the overdrive boost.

    /// The live HUD, or null outside races.
    static CoreDrivingUI* Instance();

    // ---- Gates ----

    /// Only a league race with a profile plays the versus part before the start.
    static bool ShouldHaveVSScreen();
    /// The race's countdown animator (the zone props'); none without a race controller.
    engine::Animator* CountDown() const;
    /// The countdown may start: in the tutorial once the finger hint is gone, elsewhere once the versus screen is
    /// past searching and found.
    bool IsReadyToCountDown() const;
    /// Heavy loading may run: the versus screen is past its opening.
    bool IsReadyToLoadDuringVSAnimation() const;
    /// The cars may go: the versus screen has finished (league races) and so has the countdown.
    bool IsReadyToStartRace() const;
    /// The racing widgets are on screen; the profile's save waits while they are.
    bool IsRacingUIVisible() const;
    /// The HUD is shown and the cars may go: a race is being driven.
    bool IsRacing() const;

    // ---- Operations ----

    /// Sets the countdown's trigger "Start".
    void StartCountDown();
    /// Shows the groups of the current game mode.
    void UpdateMode();
    /// Binds the player's card and refreshes durability bar, counter, speed, debug visibility and overdrive.
    void Assign(std::shared_ptr<Card> card) override;
    /// The race's collectibles are coins (CASH) or rings (RING); other kinds change nothing.
    void SetCollectible(CoreRing::Type type);
    /// The race has no collectibles: the counter goes.
    void DisableCollectible();
    /// Counts a pickup into the pending race result and, for rings and coins, the counter; the counter punches and
    /// the profile's watchers hear of it in the next frame.
    void AddCollectible(CoreRing::Type type);
    /// Punches the counter and tells the profile's watchers of the pickups counted since the last call.
    void ShowPickups();
    void SetStyleCounters(float pose, float time, float speed);
    /// Writes how strongly the "you" arrow shows into every marker.
    void SetYouMarker(float amount);
    /// Puts the wheel back where it was at creation.
    void ResetWheelPosition();
    /// Moves `target` over the screen point where the main camera sees `world`, on the HUD canvas's plane. Nothing
    /// happens without a main camera or while the point is behind it.
    void SetUIPosBasedOnWorldPos(glm::vec3 world, engine::RectTransform& target);
    /// Makes a driver's name plate under the versus screen's plate parent; `PlateBindingDone` gains its bit.
    engine::Routine BindPlate(bool opponent, std::string name, std::string plateType);

    // Buttons.
    /// Spends one point of durability on the player car's overdrive.
    void OverDriveBoost();
    void OverDriveDown();
    void OverDriveUp();
    void OverDriveExit();
    /// The tutorial's tap: hides the hints so that the countdown may start.
    void TapToContinueButton();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnActivate() override;
    /// The "you" arrow: fully shown until a few seconds after the start, fading over the next second, and back
    /// while the opponent is near.
    void OnLateFrame() override;

private:
    /// `VSSUI`, or the scene's versus screen when it is unset.
    CoreVSUI* VersusUI() const;
    void FadeUnderVersus();
    void ListenToOverdriveButtons();
    /// The target of the solo challenge step being raced, as the challenge group shows it.
    static std::string RequirementText();
    bool OverdriveUsable() const;
    void RefreshOverdrive(const Card& card);
};
