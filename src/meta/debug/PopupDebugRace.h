#pragma once

#include "engine/routine/Routine.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <string>

/// Debug builds run with the developer switch: the popup that the league widget's race button opens in place of a
/// race. Next to the race itself it offers test actions that fake race results, reset or grant parts of the live
/// profile, try replays and adverts, and jump into special modes. Every action works on the live profile and, unless
/// it says otherwise, ends with a change notice for it.
class PopupDebugRace : public ui::MPBehaviour<> {
public:
    class PopupDebugRacePopup : public PopupCapability<PopupDebugRace> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupDebugRace> Singleton{*this};
    PopupDebugRacePopup popup{*this};

    bool CreateWhileInactive() const override { return true; }

    /// Starts the current league race, as the race button would, then hides the popups.
    void OnPlay();
    /// Fakes a won league race into the pending result: coins, a spin token, gems when the timed drop is due.
    void OnWin();
    /// Fakes a lost league race: the league's trophy loss, and half the time no coins at all.
    void OnLose();
    /// Forgets every special deal, lucky reward, trophy-hunt offer and milestone, and the auction votes.
    void OnResetSpecialDeals();
    /// Adds a silver chest in the next free slot (a random chest with the left Shift key held); nothing when full.
    void OnGiveChest();
    /// Logs how many replays are stored locally for every race of the league ladder.
    void TestReplays();
    /// Moves back one race of the league, wrapping to its last race below the first.
    void RaceDown();
    /// Queues every name plate for unlocking.
    void GetAllPlates();
    /// Takes away every skin, tyre smoke, emoji and unlocked plate.
    void RemoveSkins();
    void RemovePlates();
    /// Lets the active season end in a minute, as the one before the server's, with no season chest claimed.
    void SeasonLeagueDebug();
    /// Shows a league race's interstitial advert.
    void TestInterstitialAd();
    /// Makes the player one of the second-tier countries: the first listed, and no watch-ads deals yet.
    void TestT2Countries();
    /// Takes away every owned part.
    void ResetParts();
    /// Starts a fresh Deadline run: the profile's runs are dropped.
    void Deadline();
    /// Kept for the opponent's collider test; it has no effect here.
    void OnOpponentNoCollider() {}
    /// The Chinese edition: shows every compliance text as its notice, one after the other.
    void TestBBPopups();

    /// The notices of `TestBBPopups`, one per compliance text, in table order.
    static engine::Routine ShowEveryNotice();
    /// The text `TestReplays` logs, from the stored replays' counts.
    static std::string ReplayReport();

    static constexpr const char* DeadlineScene = "Scenes/ZoneParking";
};
