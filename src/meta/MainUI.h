#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <string>

/// The meta screen: the main screen with its pages, reached as the one live instance while "MetaGame" is loaded.
/// On its first frame it loads or creates the player's profile, binds the hub to it, and starts its start-up, which
/// sets the hub's `Ready` flag, marks the scene ready (ending the loading screen), starts the repair watcher and
/// answers a pending link.
class MainUI : public ui::MPBehaviour<> {
public:
    ui::Singleton<MainUI> Singleton{*this};

    /// The page the screen scrolls to at start.
    std::string startPage;

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    /// Loads or creates the profile into the hub and binds the hub to it.
    static void TakeProfile();
    engine::Routine StartUpCo();
};
