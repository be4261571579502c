#pragma once

#include "core/LoadingUI.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

class SkyboxSetter;
class Track;

/// A race whose layout the zone scripts instead of drawing it: the whole track or the chain of segments to drive,
/// the part of its main path that is the race section, the laps of a loop and the lighting. Kept in the zone's
/// `ZoneRacePool`, which hands out the n-th definition of a mode.
class RaceDefinition {
public:
    LoadingUI::GameMode mode = LoadingUI::GameMode::NORMAL;
    /// Compared only when `mode` is `CHALLENGE`.
    LoadingUI::GameSubmode subMode = LoadingUI::GameSubmode::VSCHALLENGE;
    engine::Ref<Track> alternative; ///< One of the controller's `Tracks`; none: the drawn one.
    /// The whole chain to join when the zone has no whole tracks: a chain start, then one entry per following piece.
    std::vector<engine::Ref<Track>> segments;
    float start = 0;                    ///< Race section start, as a main-path parameter.
    float end = 1;                      ///< Race section end.
    int32_t lapCount = 3;               ///< Laps on a loop; also multiplies the collectible count.
    engine::Ref<SkyboxSetter> lighting; ///< Lighting alternative made current for the race; none: unchanged.
};
