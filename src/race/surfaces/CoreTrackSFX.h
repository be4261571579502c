#pragma once

#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class ParticleSystem;
}
class Car;

/// One kind of ground in a race scene (sand, grass, gravel...): while a car is on it, it slows the car, takes some
/// of its grip, shakes the camera, colours or hides the tyre marks and throws its particles. A marked surface is
/// an area of the scene's navigation areas; the default surface is everywhere no marked area is near.
class CoreTrackSFX : public engine::Component {
public:
    /// One car slot's copy of the particle effect, with its particle systems.
    struct SFXInstance {
        engine::Ref<engine::Object> Object;
        std::vector<engine::Ref<engine::ParticleSystem>> Systems;
    };

    engine::Ref<engine::Object> SFXTemplate; ///< Optional particle effect; hidden at creation.
    std::string areaName;                    ///< The navigation area that marks this surface.
    bool ScaleBySpeed = true;                ///< Emission and start speed follow the car's speed.
    bool IsDefault = false;                  ///< The surface wherever no marked area is near.
    bool NoTiremarks = false;
    engine::Color TiremarksColor{0, 0, 0, 0}; ///< Its alpha is also the blend weight.
    float TiremarksColorTime = 0;             ///< Seconds of colour build-up; 0: no colouring.
    float CameraShake = 0;
    engine::Curve EnvSlowDown; ///< Slow-down fraction by the car's speed (m/s).
    float EnvGripLoss = 0;     ///< Fraction of grip lost.
    engine::Color CarReflectionColor{1, 1, 1, 0};

    std::vector<SFXInstance> SFXInstances; ///< Per car slot (0 player, 1 opponent), made on demand.
    uint32_t area = 0;                     ///< This surface's area bit; 0 for the default surface.
    /// Each particle system's rate and start speed multipliers as first found.
    std::map<const engine::ParticleSystem*, std::pair<float, float>> PSOrigs;

    void OnCreate() override;
    void OnLateFrame() override;
    /// Applies this surface to car slot `idx` at `position`.
    void SetSFX(int32_t idx, const engine::Object& position, Car& car);

    /// Whether a car at `position` is on this surface.
    bool IsOn(engine::Vec3 position) const;
    /// The speed a car of speed `speed` keeps on this surface after `seconds`, for a car with these settings.
    float SlowedSpeed(float speed, float maxSpeed, float ignoreSlowDown, float seconds) const;

private:
    void PlaceEffect(int32_t idx, const engine::Object& position, bool on, float speed);
    void ApplyPhysics(int32_t idx, Car& car, bool on);
};
