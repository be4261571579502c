#pragma once

#include "engine/scene/Ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ParticleSystem;
class World;
struct ParticleEffect;

/// The world's particle service: loads effect assets once, hands out seeds and advances every playing system
/// after the late-frame hooks, when cars and cameras have moved.
class ParticleSystems {
public:
    explicit ParticleSystems(World& world);
    ~ParticleSystems();

    static ParticleSystems& Of(World& world);

    /// The effect from assets/effects/NAME.yaml, parsed once; throws `DataError` when missing or malformed.
    std::shared_ptr<const ParticleEffect> Load(std::string_view name);
    /// Seeds for systems without a fixed one: a counter, so a replayed session gets the same smoke.
    uint32_t NextSeed() { return ++seedCounter * 2654435761u; }

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    void Update(float seconds);

private:
    World& world;
    int systemId = 0;
    uint32_t seedCounter = 0;
    std::vector<Ref<ParticleSystem>> systems;
    std::map<std::string, std::shared_ptr<const ParticleEffect>, std::less<>> effects;
};

} // namespace engine
