/*
 * Ties a ParticleSimulation to a scene object. Load creates the simulation once, from the effect
 * and a seed, and the other methods work on it or answer with defaults while there is none. While
 * active, the component is registered with the ParticleSystems service, and AdvanceFrame moves the
 * simulation on with the object's current pose. Simulate takes over that job by setting the manual
 * flag, which Play, Restart or an activation that plays clears again.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/assets/AssetTraits.h"
#include "engine/particles/ParticleSystems.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace engine {

bool ParticleSystem::Load() {
    // An existing simulation is kept, so changing Effect or Seed after this point does not affect
    // it.
    if (simulation) return true;
    if (!Effect) return false;
    ParticleSystems& service = ParticleSystems::Of(World::Current());
    int32_t seed = Seed != 0 ? Seed : service.NextSeed();
    simulation = std::make_unique<ParticleSimulation>(Effect.Shared(), seed);
    return true;
}

void ParticleSystem::OnCreate() {
    Load();
}

void ParticleSystem::OnActivate() {
    ParticleSystems::Of(World::Current()).Add(*this);
    // Forgetting the old position keeps a move made while inactive from counting as a burst of
    // speed for velocity inheritance.
    hasLastPosition = false;
    if (PlayOnActivate && Load()) {
        // Every activation plays the same way: the stream starts again from the system's seed.
        simulation->Reset();
        simulation->Play();
        manual = false;
    }
}

void ParticleSystem::OnDeactivate() {
    if (auto* service = World::Current().Get<ParticleSystems>()) service->Remove(*this);
    // The particles go but the simulation stays, so its run-time multipliers survive until the
    // next activation.
    if (simulation) simulation->Stop(true);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    std::vector<ParticleSystem*> family = GetObject().GetComponentsInChildren<ParticleSystem>(true);
    // The system itself must be in the list exactly once; a second entry would make Simulate
    // advance it twice.
    if (std::find(family.begin(), family.end(), this) == family.end()) family.insert(family.begin(), this);
    return family;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        if (!system->Load()) continue;
        system->manual = false;
        system->simulation->Play();
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* system : Family(withChildren))
        if (system->simulation) system->simulation->Stop(clear);
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren))
        if (system->simulation) system->simulation->Clear();
}

void ParticleSystem::Restart(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        if (!system->Load()) continue;
        system->manual = false;
        system->simulation->Reset();
        system->simulation->Play();
    }
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    for (ParticleSystem* system : Family(withChildren)) {
        if (!system->Load()) continue;
        if (restart) system->simulation->Reset();
        // The first call by hand starts a stopped or paused system. Later calls leave a finished
        // one-shot finished unless `restart` is set, so stepping past its end does not loop it.
        // The manual flag must therefore be set after this test.
        if (!system->simulation->IsPlaying() && (restart || !system->manual)) system->simulation->Play();
        system->manual = true;
        system->simulation->Advance(seconds, system->CurrentEmitter(seconds));
    }
}

ParticleSimulation::Emitter ParticleSystem::CurrentEmitter(float seconds) {
    ParticleSimulation::Emitter emitter;
    emitter.LocalToWorld = GetObject().LocalToWorld();
    glm::vec3 position(emitter.LocalToWorld[3]);
    // The emitter's speed comes from how far it moved since the last call: 0.5 m in 0.025 s gives
    // 20 m/s. The first call has nothing to compare with and reports no velocity.
    if (hasLastPosition && seconds > 0) emitter.Velocity = (position - lastPosition) / seconds;
    lastPosition = position;
    hasLastPosition = true;
    return emitter;
}

void ParticleSystem::AdvanceFrame(float scaledSeconds) {
    if (manual || !simulation) return;
    // The same seconds must go to both calls below, or the inherited velocity would not match the
    // time advanced.
    float seconds = UnscaledTime ? Time::UnscaledDeltaTime() : scaledSeconds;
    simulation->Advance(seconds, CurrentEmitter(seconds));
}

bool ParticleSystem::IsPlaying() const {
    // A simulation advanced by hand may itself be playing, but this answers false for it.
    return simulation && !manual && simulation->IsPlaying();
}

bool ParticleSystem::IsEmitting() const {
    return simulation && simulation->IsEmitting();
}

bool ParticleSystem::IsAlive() const {
    return simulation && simulation->IsAlive();
}

float ParticleSystem::Duration() const {
    return simulation ? simulation->Effect().Duration : 0.0f;
}

bool ParticleSystem::Looping() const {
    return simulation && simulation->Effect().Looping;
}

float ParticleSystem::PlaybackTime() const {
    return simulation ? simulation->Time() : 0.0f;
}

int ParticleSystem::ParticleCount() const {
    return simulation ? simulation->Count() : 0;
}

bool ParticleSystem::EmissionEnabled() const {
    return simulation && simulation->EmissionEnabled;
}

void ParticleSystem::SetEmissionEnabled(bool enabled) {
    // The switch lives in the simulation, so it is created first if need be; without an effect the
    // call does nothing. The other setters work the same way.
    if (Load()) simulation->EmissionEnabled = enabled;
}

float ParticleSystem::RateMultiplier() const {
    return simulation ? simulation->RateMultiplier : 1.0f;
}

void ParticleSystem::SetRateMultiplier(float multiplier) {
    if (Load()) simulation->RateMultiplier = multiplier;
}

float ParticleSystem::StartSpeedMultiplier() const {
    return simulation ? simulation->StartSpeedMultiplier : 1.0f;
}

void ParticleSystem::SetStartSpeedMultiplier(float multiplier) {
    if (Load()) simulation->StartSpeedMultiplier = multiplier;
}

int ParticleSystem::MaxParticles() const {
    return simulation ? simulation->MaxParticles : 0;
}

std::vector<LiveParticle> ParticleSystem::Particles() const {
    std::vector<LiveParticle> live;
    if (!simulation) return live;
    const glm::mat4 worldToLocal = GetObject().WorldToLocal();
    for (const ParticleSimulation::Particle& particle : simulation->Particles())
        live.push_back(simulation->Live(particle, worldToLocal));
    return live;
}

void ParticleSystem::BuildMesh(ParticleMesh& mesh, const glm::vec3& cameraRight, const glm::vec3& cameraUp) const {
    if (!simulation) {
        // Emptying the mesh keeps a caller that reuses it from drawing earlier quads.
        mesh.Vertices.clear();
        mesh.Indices.clear();
        return;
    }
    mesh.Build(*simulation, GetObject().LocalToWorld(), cameraRight, cameraUp);
}

// Events named Play, Stop and Restart go to the wrappers without parameters, which use the default
// arguments and so reach child systems too.
COMPONENT(ParticleSystem, FIELDS(Effect, PlayOnActivate, Seed, UnscaledTime), NAMED_HANDLER(Play, PlayFromEvent),
          NAMED_HANDLER(Stop, StopFromEvent), NAMED_HANDLER(Restart, RestartFromEvent));

} // namespace engine
