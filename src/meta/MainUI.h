#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <string>

/// The meta screen: the main screen with its pages, reached as the one live instance while "MetaGame" is loaded.
/// Its start-up loads or creates the profile, sets the hub's `Ready` flag and marks the scene ready, which ends the
/// loading screen, and then answers a pending link.
class MainUI : public ui::MPBehaviour<> {
public:
    ui::Singleton<MainUI> Singleton{*this};

    /// The page the screen scrolls to at start.
    std::string startPage;

    void OnFirstFrame() override;

private:
    engine::Routine StartUpCo();
};
