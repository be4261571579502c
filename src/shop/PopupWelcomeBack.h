#pragma once

#include "engine/routine/Routine.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

/// Greets a player who has been away for a week with the free week of the running season. The profile marks it
/// due when it loads after such a gap (`GamePlayer::WelcomeBack`); the remote knob of the same name switches it on.
class PopupWelcomeBack : public ui::MPBehaviour<> {
public:
    class PopupWelcomeBackPopup : public PopupCapability<PopupWelcomeBack> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupWelcomeBack> Singleton{*this};
    PopupWelcomeBackPopup popup{*this};

    bool CreateWhileInactive() const override { return true; }

    /// Waits until no popup shows and a profile is loaded, then, when the greeting is due and the season has not
    /// ended, marks it seen in the profile and shows the popup.
    static engine::Routine Show();
    /// The greeting is due now for the hub's profile.
    static bool IsDue();
};
