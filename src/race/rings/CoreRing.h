#pragma once

#include "engine/scene/Component.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace engine {
class Collider;
class ParticleSystem;
} // namespace engine
class Car;
class ZoneRace;

/// A collectible lying on the track: the player's car picks it up by driving through it.
class CoreRing : public engine::Component {
public:
    /// What a collectible is worth. The ring kind exists but no race lays it out.
    enum class Type : int32_t { RING = 0, CASH = 1, GEM = 2, SPINTOKEN = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(Type, RING, CASH, GEM, SPINTOKEN)

    Type type = Type::CASH;
    float RotationSpeed = 180;                         ///< Degrees per second about the vertical axis.
    engine::Ref<engine::Collider> OwnCollider;         ///< The trigger; switched off on pickup.
    engine::Ref<engine::Object> MainObject;            ///< The model: active only while in view and not collected.
    engine::Ref<engine::ParticleSystem> CollectEffect; ///< Its object is inactive until the pickup.
    float RotationOffset = 0;                          ///< Degrees: the spin's phase, set by the placer.
    bool Collected = false;
    engine::Ref<ZoneRace> zoneRace; ///< The race controller, looked up at creation.
    float collectedTime = 0;        ///< Engine time of the pickup.
    /// Picked up in a physics step and not yet shown: the model, effect and sound change in the next frame.
    bool PickupToShow = false;

    void OnCreate() override;
    void OnFrame() override;
    void OnTouch(engine::Collider& other) override;

    /// Marks the collectible taken; the next frame hides the model, plays the effect and the sound "Ring".
    void Collect(Car& car);
    /// Hides the model, plays the effect and the sound of a pickup not yet shown.
    void ShowPickup();
    /// The magnet: draws the collectible towards `car` when it is within reach.
    void GetCloserToCar(const Car& car);

    /// Squared metres within which the magnet pulls, and the pull's strength.
    static constexpr float MagnetReach = 192;
};
