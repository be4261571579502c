#pragma once

#include "engine/math/Random.h"
#include "engine/particles/ParticleEffect.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {

/// One live particle as game code and tests see it.
struct LiveParticle {
    glm::vec3 Position{0.0f};      ///< In the system's local space, whatever space it simulates in.
    glm::vec3 Velocity{0.0f};      ///< Local space, metres a second.
    glm::vec3 Size{1.0f};          ///< Current size per axis, metres.
    Color Colour = Color::White(); ///< Current colour.
    float Rotation = 0;            ///< Degrees.
    float Age = 0;                 ///< Seconds.
    float Lifetime = 1;            ///< Seconds.
};

/// The moving parts of a particle effect, apart from scene objects: emission over cycles and bursts, motion,
/// and changes over life. Advanced by whoever owns it, with the emitter's pose each step.
class ParticleSimulation {
public:
    /// The emitter as one step sees it.
    struct Emitter {
        glm::mat4 LocalToWorld{1.0f};
        glm::vec3 Velocity{0.0f}; ///< World metres a second, for velocity inheritance.
    };
    struct Particle {
        glm::vec3 Position{0.0f}; ///< In the simulation space.
        glm::vec3 Velocity{0.0f};
        glm::vec3 StartSize{1.0f};
        Color StartColour = Color::White();
        float Rotation = 0;
        float Spin = 0;
        float Age = 0;
        float Lifetime = 1;
    };

    ParticleSimulation(std::shared_ptr<const ParticleEffect> effect, int32_t seed);

    /// Starts emitting from the start of a cycle if stopped; resumes if paused.
    void Play();
    /// Stops emitting; particles already out live on unless `clear`.
    void Stop(bool clear = false);
    /// Removes every particle; playback goes on.
    void Clear();
    /// Holds time still: no emission and no motion until `Play`.
    void Pause() { paused = true; }
    /// Back to the start: no particles, time 0, the seed's first draw, stopped.
    void Reset();

    /// Advances by `seconds`, in steps short enough for smooth motion.
    void Advance(float seconds, const Emitter& emitter);

    bool IsPlaying() const { return playing && !paused; }
    bool IsPaused() const { return paused; }
    /// Playing, with emission on, within the duration or looping.
    bool IsEmitting() const;
    /// Playing or with particles still out.
    bool IsAlive() const { return IsPlaying() || !particles.empty(); }
    /// Seconds into the current cycle.
    float Time() const { return float(cycleTime); }
    const ParticleEffect& Effect() const { return *effect; }

    // Run-time controls, on top of the effect's values.
    bool EmissionEnabled = true;
    float RateMultiplier = 1;
    float StartSpeedMultiplier = 1;
    int MaxParticles = 0; ///< Taken from the effect; may be changed.

    int Count() const { return int(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    /// The particle's current look, its position and velocity in the emitter's local space.
    LiveParticle Live(const Particle& particle, const glm::mat4& worldToLocal) const;

private:
    void Step(float seconds, const Emitter& emitter);
    void EmitDue(double from, double to, const Emitter& emitter);
    /// Births `count` particles that came out `seconds` ago, already moved for that time; with `spread`, their
    /// births are spread evenly over those seconds instead.
    void Emit(int count, float seconds, bool spread, const Emitter& emitter);
    void Move(float seconds, const Emitter& emitter);
    void MoveOne(Particle& particle, float seconds, const glm::vec3& gravity) const;
    glm::vec3 Gravity(const Emitter& emitter) const;

    std::shared_ptr<const ParticleEffect> effect;
    int32_t seed;
    /// Its own stream: an effect never draws from the game's shared generator, so it cannot disturb a seeded run.
    RandomState random;
    std::vector<Particle> particles;
    double cycleTime = 0; ///< Double, so that many short steps still add up to whole cycles.
    double rateCarry = 0; ///< Fraction of a particle owed by the rate.
    bool playing = false;
    bool paused = false;
};

} // namespace engine
