#pragma once

#include "core/LoadingUI.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Object;
}

/// A race whose layout the race scene prescribes instead of generating it: the track, the segments and the part of
/// its path to use, the laps and the lighting. Kept in the scene's pool (`ZoneRacePool`).
class RaceDefinition {
public:
    LoadingUI::GameMode mode = LoadingUI::GameMode::NORMAL;
    LoadingUI::GameSubmode subMode = LoadingUI::GameSubmode::VSCHALLENGE;
    engine::Ref<engine::Object> alternative;           ///< One of the scene's tracks; none: the default track.
    std::vector<engine::Ref<engine::Object>> segments; ///< The track segments to use.
    float start = 0;                                   ///< Part of the track path used, as fractions of it.
    float end = 1;
    int32_t lapCount = 3;                 ///< Replaces the drawn lap count.
    engine::Ref<engine::Object> lighting; ///< The scene's lighting to apply; none: unchanged.
};
