#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Animator;
class Object;
class Rigidbody;
} // namespace engine

class Car;
class RaceEndTrigger;

/// The start and finish props of a zone, which track generation moves along the race path: the start area with the
/// cars' start positions and start boosts, the finish area with the finish line, and the countdown animation with
/// its sound cues. The props' loose bodies stay still while the race is assembled.
class ZoneTrackProps : public engine::Component {
public:
    engine::Ref<engine::Object> TrackStart; ///< The start area, placed and turned along the path; +z is ahead.
    /// Nose points of the cars, indexed by the car's `side` (0 and 1).
    std::vector<engine::Ref<engine::Object>> TrackStartPosition;
    std::vector<engine::Ref<engine::Object>> StartingBoosts; ///< Shown only on tracks with `StartingBoost`.
    engine::Ref<engine::Object> TrackEnd;                    ///< The finish area; on a loop it sits on the start.
    engine::Ref<RaceEndTrigger> TrackEndTrigger;             ///< The finish line.
    engine::Ref<engine::Animator> CountDown;                 ///< Countdown animation, started by trigger "Start".

    /// Degrees: extra camera turn toward a finish that faces away from world forward; read by the race camera.
    float EndAngleFix = 0;
    /// Every rigid body under `TrackStart` and `TrackEnd`, inactive ones included.
    std::vector<engine::Ref<engine::Rigidbody>> bodies;

    /// Collects `bodies` and holds them still.
    void OnCreate() override;

    /// Frees (or holds) the props' bodies; they start from rest either way.
    void EnableRigidBodies(bool enabled);
    /// Recomputes `EndAngleFix` from `TrackEnd`'s heading; called once the cars are placed.
    void RecalculateEndAngleFix();
    /// Stands the car on the start position of its `side`, turned like it, with the front of its collider touching
    /// the position, and clears its finish.
    void PlaceOnStart(Car& car) const;

    // Countdown animation events.
    void CountdownOneSound();
    void CountdownLastSound();
    void CountDownFinished();
    void Hide();
};
