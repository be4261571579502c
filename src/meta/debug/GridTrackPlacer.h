#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Object;
} // namespace engine
class Track;

/// Surrounds tracks with copies of its own object on a grid: every grid cell beside the tracks' main paths gets one
/// copy (without this component) under `parent`, at the placer's height. Run by hand: `Place`.
class GridTrackPlacer : public engine::Component {
public:
    std::vector<engine::Ref<Track>> tracks;
    engine::Ref<engine::Object> parent;
    float step = 0.01f;          ///< Sampling step along each path, in path parameter.
    glm::vec3 PieceOffset{0.0f}; ///< Grid spacing in x and z.

    /// Destroys the earlier copies and places new ones; answers the number of occupied points.
    int Place();
};
