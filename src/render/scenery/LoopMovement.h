#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "race/track/Track.h"

#include <glm/glm.hpp>

namespace engine {
class Animator;
} // namespace engine

/// Keeps a piece of scenery moving without touching the race: in a straight line (birds, clouds) or round a path
/// of its own (boats, trains), carried along when the path's object itself moves or turns.
class LoopMovement : public engine::Component {
public:
    glm::vec3 speed{0.0f};            ///< Metres a second in the object's own frame, without a path.
    float time = 0.0f;                ///< Share of the path travelled a second; not negative.
    engine::Ref<Track> movementTrack; ///< Optional: the path to loop along.

    ZPathPoint zpp;                          ///< Where on the path it is.
    glm::vec3 offset{0.0f};                  ///< The object's offset from its path point.
    glm::vec3 startingPos{0.0f};             ///< The path object's position at start.
    glm::vec3 startingRot{0.0f, 0.0f, 1.0f}; ///< The path object's forward at start.
    engine::Ref<engine::Animator> anim;      ///< Without a path: the animation that gets a fresh "Random" each frame.

    /// Metres ahead on the path at which the object looks.
    static constexpr float LookAhead = 3.0f;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void FollowPath();
};
