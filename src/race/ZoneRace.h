#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

/// The race controller of a race scene, reached as the one live instance. It reads the race request of the loader
/// and never writes it; once the scene is set up it marks the scene ready, which ends the loading screen.
class ZoneRace : public ui::MPBehaviour<> {
public:
    ui::Singleton<ZoneRace> Singleton{*this};

    /// Ends the loader's wait for the scene: sets `Ready` of the registered scene marker, when there is one.
    static void MarkSceneReady();

    void OnFirstFrame() override;

private:
    engine::Routine StartUpCo();
};
