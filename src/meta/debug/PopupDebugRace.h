#pragma once

#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

/// Debug builds: the popup that the league widget's race button opens in place of a race, to start the league race
/// as usual or jump straight into the Deadline run.
class PopupDebugRace : public ui::MPBehaviour<> {
public:
    class PopupDebugRacePopup : public PopupCapability<PopupDebugRace> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupDebugRace> Singleton{*this};
    PopupDebugRacePopup popup{*this};

    bool CreateWhileInactive() const override { return true; }
    /// Starts the current league race, as the race button would.
    void Play();
    /// Starts a fresh Deadline run: the profile's runs are dropped.
    void Deadline();

    static constexpr const char* DeadlineScene = "Scenes/ZoneParking";
};
