#pragma once

#include "engine/routine/Routine.h"

#include <memory>

class Card;

/// Guides players of the first leagues to their next action with the one pointing hand: open a chest, collect an
/// unlocked one, prepare or upgrade a car, tap the race button, or first change to the page where that is.
/// Guidance lasts while the player's league is at most the settings' `MaxTutorialLeague`; outside it every query
/// answers -1, false or none.
class TutorialHelper {
public:
    /// Engine seconds at which the race-button hint first became due; -1 while it is not waiting.
    static float TapRaceButtonDelay;

    /// Starts a fresh evaluation of the hand on the hub. Safe to call at any time.
    static void Apply();
    static engine::Routine ApplyCo();
    /// Waits `delay` + 0.5 s, then `Apply`.
    static engine::Routine DelayedApply(float delay);

    /// Index into the profile's chest slots of the first chest to start unlocking, or -1.
    static int ChestToOpenInSlots();
    /// Index of the first unlocked chest whose time is over, or -1.
    static int ChestToCollectInSlots();
    static std::shared_ptr<Card> SelectCarToPerpare();
    static std::shared_ptr<Card> SelectCarToUpgrade();
    /// The race is what is left to do; answers true only once it has been so for the settings' delay.
    static bool TapRaceButton();
    static bool ChangePageToMain();
    static bool ChangePageToGarage();
    /// The chest to start unlocking (to collect) is the one the open chest popup shows.
    static bool ChestToOpenPopup();
    static bool ChestToCollectInPopup();

    /// The profile is in the guided leagues.
    static bool InGuidance();
};
