#pragma once

#include "engine/assets/Asset.h"
#include "engine/particles/ParticleMesh.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Plays a particle effect asset at its object: tyre smoke, sparks, bursts. Advances itself once a frame with the
/// scaled frame time unless game code advances it by hand. "With children" calls reach the systems on descendant
/// objects too.
class ParticleSystem : public Component {
public:
    Asset<ParticleEffect> Effect; ///< The effect ("effects/TyreSmoke").
    bool PlayOnActivate = true;
    /// Fixed seed for the system's own random stream; 0 takes one from the order systems were first activated in.
    int Seed = 0;
    /// Runs on real time, so that it plays on while the game is paused or slowed (interface effects).
    bool UnscaledTime = false;

    void Play(bool withChildren = true);
    // For buttons and animation events in data ("ParticleSystem.Play").
    void PlayFromEvent() { Play(); }
    void StopFromEvent() { Stop(); }
    void RestartFromEvent() { Restart(); }
    /// Stops emitting; with `clear` the particles already out go too.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    /// Back to the start and playing again: no particles, time 0.
    void Restart(bool withChildren = true);
    /// Advances by hand by `seconds` (with `restart`, from the start). A system advanced by hand no longer advances
    /// itself until `Play` is called.
    void Simulate(float seconds, bool withChildren = true, bool restart = false);

    /// Playing and advancing itself: false once stopped, finished or advanced by hand.
    bool IsPlaying() const;
    bool IsEmitting() const;
    bool IsAlive() const;
    /// Seconds of one cycle; 0 before the effect is loaded.
    float Duration() const;
    bool Looping() const;
    /// Seconds into the current cycle.
    float PlaybackTime() const;
    int ParticleCount() const;

    bool EmissionEnabled() const;
    void SetEmissionEnabled(bool enabled);
    float RateMultiplier() const;
    void SetRateMultiplier(float multiplier);
    float StartSpeedMultiplier() const;
    void SetStartSpeedMultiplier(float multiplier);
    int MaxParticles() const;

    /// The live particles with positions in this object's local space.
    std::vector<LiveParticle> Particles() const;
    /// Camera-facing quads in world space for the renderer.
    void BuildMesh(ParticleMesh& mesh, const glm::vec3& cameraRight, const glm::vec3& cameraUp) const;
    const ParticleSimulation* Simulation() const { return simulation.get(); }

    /// Called by the particle service each frame with the scaled frame time.
    void AdvanceFrame(float scaledSeconds);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    bool Load();
    std::vector<ParticleSystem*> Family(bool withChildren);
    ParticleSimulation::Emitter CurrentEmitter(float seconds);

    std::unique_ptr<ParticleSimulation> simulation;
    bool manual = false;
    bool hasLastPosition = false;
    glm::vec3 lastPosition{0.0f};
};

} // namespace engine
