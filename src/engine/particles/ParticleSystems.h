#pragma once

#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ParticleSystem;
class World;

/// The world's particle service: hands out seeds and advances every playing system after the late-frame hooks,
/// when cars and cameras have moved.
class ParticleSystems {
public:
    explicit ParticleSystems(World& world);
    ~ParticleSystems();

    static ParticleSystems& Of(World& world);

    /// Seeds for systems without a fixed one: a counter, so a replayed race gets the same smoke.
    int32_t NextSeed() { return ++seedCounter; }

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    void Update(float seconds);
    /// Systems on active objects, in the order they were activated (the renderer draws them from here).
    const std::vector<Ref<ParticleSystem>>& Systems() const { return systems; }

private:
    World& world;
    int systemId = 0;
    int32_t seedCounter = 0;
    std::vector<Ref<ParticleSystem>> systems;
};

} // namespace engine
