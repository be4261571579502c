/*
 * Keeps a world's list of particle systems and advances them from a callback registered with that
 * world. The callback captures this, so the destructor has to remove it before the object goes
 * away.
 */
#include "engine/particles/ParticleSystems.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace engine {

ParticleSystems::ParticleSystems(World& owner) : world(owner) {
    systemId = world.AddSystem(Phase::AfterLateFrame, "particles", [this] { Update(Time::DeltaTime()); });
}

ParticleSystems::~ParticleSystems() {
    world.RemoveSystem(systemId);
}

ParticleSystems& ParticleSystems::Of(World& world) {
    if (auto* existing = world.Get<ParticleSystems>()) return *existing;
    return world.Set(std::make_shared<ParticleSystems>(world));
}

void ParticleSystems::Add(ParticleSystem& system) {
    Ref<ParticleSystem> handle(&system);
    if (std::find(systems.begin(), systems.end(), handle) == systems.end()) systems.push_back(handle);
}

void ParticleSystems::Remove(ParticleSystem& system) {
    std::erase(systems, Ref<ParticleSystem>(&system));
}

void ParticleSystems::Update(float seconds) {
    std::erase_if(systems, [](const Ref<ParticleSystem>& system) { return !system.Alive(); });
    // The walk uses a copy, so an Add or Remove made while a system advances cannot invalidate the
    // iteration. Each handle is resolved again because its system may have died since the pruning
    // above.
    std::vector<Ref<ParticleSystem>> walking = systems;
    for (const Ref<ParticleSystem>& handle : walking) {
        ParticleSystem* system = handle.Get();
        if (system && system->IsActiveAndEnabled()) system->AdvanceFrame(seconds);
    }
}

} // namespace engine
