#pragma once

#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class ParticleSystem;
} // namespace engine
class Track;

/// A bonus pickup that a scene holds: it spins where it stands, or, once placed on a track, creeps forward along
/// the course at `Speed` keeping its place across the road. Touching it boosts the player's car.
class CoreBonus : public engine::Component {
public:
    float RotationSpeed = 180; ///< Degrees per second about the vertical axis.
    engine::Ref<engine::Collider> OwnCollider;
    engine::Ref<engine::Object> MainObject;
    engine::Ref<engine::ParticleSystem> CollectEffect;
    float Speed = 2; ///< Metres per second along the course.
    float RotationOffset = 0;
    bool Collected = false;

    void OnCreate() override;
    void OnFrame() override;
    void OnTouch(engine::Collider& other) override;

    /// Puts the bonus on `track` at main-path parameter `t`, at a random place across the road between its walls.
    void Place(engine::Ref<Track> track, float t);
    engine::Routine Collect();

private:
    engine::Vec3 left{0.0f};
    engine::Vec3 right{0.0f};
    engine::Ref<Track> track;
    engine::Vec3 offset{0.0f}; ///< From the path to the bonus, across the road.
    float t = 0;
};
