#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

/// One map challenge layout of the settings asset (`GameSettings::MapChallengeSettings`); the map's races are drawn
/// within its ranges.
class MapChallengeSettings {
public:
    int32_t Id = 0;                        ///< The layout's id; it travels as one byte.
    glm::vec2 TrackLengthRange{800, 2000}; ///< Metres: shortest and longest race section on the map.
    glm::ivec2 LapRange{2, 3};             ///< Laps on loop tracks, both ends included.
};
