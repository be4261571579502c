#pragma once

#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

/// The credits popup: who made the game, by role. In debug builds its team badge opens the debug information popup.
class PopupCredits : public ui::MPBehaviour<> {
public:
    class PopupCreditsPopup : public PopupCapability<PopupCredits> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupCredits> Singleton{*this};
    PopupCreditsPopup popup{*this};

    bool CreateWhileInactive() const override { return true; }
    /// The team badge. A release build never reaches the debug popup: its switches would let a player hide the
    /// driving interface for the rest of the run.
    void ShowDebugs();
};
