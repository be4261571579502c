#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/MappedResourceMap.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
}

/// One tyre-smoke instance at a wheel ("TireSmoke/<smoke>" spawned per wheel): its particle systems keep running,
/// and the car only scales how much they emit.
class TireSmoke : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    /// Each system's authored emission rate multiplier, saved at first use.
    std::optional<std::vector<float>> rates;
    ui::MappedResource Variant; ///< The smoke it was spawned as.

    /// Saves the authored rates and restarts every system on one shared seed, so all parts of one smoke agree.
    void Init();
    /// 0 none .. 1 the authored strength.
    void SetEmission(float emission);
    /// As `SetEmission`, and moves the systems to the named layer (the garage preview draws its own layer).
    void SetEmissionAndLayer(float emission, const std::string& layer);
};
