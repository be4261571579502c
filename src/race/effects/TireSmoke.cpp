/*
 * Scales particle emission relative to saved authored rates. The first `SetEmission` runs `Init`
 * to save them, and later calls multiply the saved values, so factors never compound.
 */
#include "race/effects/TireSmoke.h"

#include "core/Game.h"
#include "engine/math/Scalar.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "race/effects/EffectLayers.h"

COMPONENT(TireSmoke, FIELDS(particles));

namespace {
/// Seeds are drawn below this; 0 would mean "pick one yourself" to the particle systems.
constexpr int32_t SeedRange = 1048576;
} // namespace

// Saves whatever multipliers are current, so it belongs before any scaling. Empty entries save 0,
// which keeps `rates` aligned with `particles` by index.
void TireSmoke::Init() {
    rates.emplace();
    for (const auto& system : particles)
        rates->push_back(system ? system->RateMultiplier() : 0.0f);
    const int seed = 1 + Game::RandomRange(0, SeedRange);
    for (const auto& handle : particles) {
        engine::ParticleSystem* system = handle.Get();
        if (!system) continue;
        // Stopped first, so that the system starts afresh on the new seed.
        system->Stop(true, true);
        system->Seed = seed;
        system->Play();
    }
}

void TireSmoke::SetEmission(float emission) {
    emission = engine::Clamp01(emission);
    if (!rates) Init();
    if (!rates) return;
    // With a saved rate of 20, an emission of 0.5 sets 10 and a following 1 sets 20 again.
    for (size_t index = 0; index < particles.size(); ++index)
        if (engine::ParticleSystem* system = particles[index].Get())
            system->SetRateMultiplier(emission * (*rates)[index]);
}

void TireSmoke::SetEmissionAndLayer(float emission, const std::string& layer) {
    SetEmission(emission);
    const int number = effects::LayerNamed(layer);
    // With an unknown layer the emission has still been applied; only the layers stay as they
    // were.
    if (number < 0) return;
    for (const auto& handle : particles)
        if (engine::ParticleSystem* system = handle.Get()) system->GetObject().Layer = number;
}
