#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <map>
#include <string>
#include <vector>

class SkyboxSetter;

/// The lighting alternatives of a race scene, of which exactly one is current. Each race draws one at random,
/// never the one the scene had last time (while it has two or more); the race controller or the tutorial may
/// choose instead, and the last choice stands.
class TrackLighting : public ui::MPBehaviour<> {
public:
    ui::Singleton<TrackLighting> Singleton{*this};

    std::vector<engine::Ref<SkyboxSetter>> Alternatives;
    /// The alternative made current last; unset until the first choice.
    engine::Ref<SkyboxSetter> Current;

    /// Per scene name, the index of the alternative it had last, for the whole run of the game.
    static std::map<std::string, int> prevZoneLightingID;
    /// Draws after the first that may still hit the previous alternative.
    static constexpr int MaxRedraws = 100;

    /// Makes `alternative` current: every other one is switched off before it is switched on, its camera becomes
    /// the main camera, and the camera effects and shadow culling follow it.
    void SetAlternative(SkyboxSetter& alternative);
    /// Moves on to the next alternative, wrapping, and has the player's car rebuild its camera rig.
    void NextLighting();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::Routine StartCo();
    void Remember(int index);
};
