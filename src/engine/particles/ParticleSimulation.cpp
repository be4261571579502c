/*
 * Runs a particle effect through time without touching scene objects. Advance cuts the time into
 * short steps; each step moves the particles and drops the expired ones, then works out which
 * bursts and rate particles fall due in the stretch of cycle just passed. New particles are drawn
 * from the simulation's own random stream and moved at once by the time since their birth.
 * Positions are kept in world or emitter space as the effect asks, and Live turns either into
 * local values with the changes over life applied.
 */
#include "engine/particles/ParticleSimulation.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float StandardGravity = 9.81f;
// Longer frames (and manual advances) are cut into steps of this size, so that drag and gravity stay smooth.
constexpr float LongestStep = 1.0f / 30.0f;
constexpr double RateTolerance = 1e-6;

// An even height and an even angle give directions spread evenly over the sphere, with no crowding
// at the poles. A height of 0.6 leaves a ring of radius 0.8; the clamp keeps rounding from putting
// a negative number under the root.
glm::vec3 RandomDirection(RandomState& random) {
    float z = random.Range(-1, 1);
    float around = random.Value() * glm::two_pi<float>();
    float ring = std::sqrt(std::max(0.0f, 1 - z * z));
    return {ring * std::cos(around), ring * std::sin(around), z};
}

struct Spawn {
    glm::vec3 Position{0.0f};
    glm::vec3 Direction{0, 0, 1};
};

Spawn SampleShape(const EmitterShape& shape, RandomState& random) {
    Spawn spawn;
    switch (shape.Type) {
    case EmitterShape::Kind::Point:
        spawn.Direction = RandomDirection(random);
        break;
    case EmitterShape::Kind::Cone: {
        // Particles from the rim lean out by the full angle, those from the centre fly straight: a clean cone.
        float reach = std::sqrt(random.Value());
        float around = random.Value() * glm::two_pi<float>();
        glm::vec2 outward(std::cos(around), std::sin(around));
        spawn.Position = glm::vec3(outward * reach * shape.Radius, 0.0f);
        // With no radius there is no rim to measure from, so a separate draw picks the lean.
        // Otherwise an angle of 30 degrees at half reach leans 15.
        float lean = glm::radians(shape.Angle) * (shape.Radius > 0 ? reach : random.Value());
        spawn.Direction = glm::vec3(outward * std::sin(lean), std::cos(lean));
        break;
    }
    case EmitterShape::Kind::Sphere:
        spawn.Direction = RandomDirection(random);
        // The cube root spreads particles evenly through the volume: a draw of 0.125 lands at half
        // the radius, inside which lies an eighth of the ball.
        spawn.Position = spawn.Direction * shape.Radius * std::cbrt(random.Value());
        break;
    case EmitterShape::Kind::Box: {
        float x = random.Range(-0.5f, 0.5f);
        float y = random.Range(-0.5f, 0.5f);
        float z = random.Range(-0.5f, 0.5f);
        // Box particles keep the default direction and fly along the emitter's z axis.
        spawn.Position = glm::vec3(x, y, z) * shape.Size;
        break;
    }
    case EmitterShape::Kind::Circle: {
        // The square root spreads particles evenly over the disc: a draw of 0.25 lands at half the
        // radius, inside which lies a quarter of the area.
        float reach = std::sqrt(random.Value());
        float around = random.Value() * glm::two_pi<float>();
        spawn.Direction = glm::vec3(std::cos(around), std::sin(around), 0.0f);
        spawn.Position = spawn.Direction * reach * shape.Radius;
        break;
    }
    case EmitterShape::Kind::Edge:
        spawn.Position = glm::vec3(random.Range(-0.5f, 0.5f) * shape.Length, 0, 0);
        spawn.Direction = glm::vec3(0, 1, 0);
        break;
    }
    return spawn;
}

} // namespace

ParticleSimulation::ParticleSimulation(std::shared_ptr<const ParticleEffect> effectData, int32_t startSeed)
    : effect(std::move(effectData)), seed(startSeed), random(startSeed) {
    MaxParticles = effect->MaxParticles;
}

// Resuming keeps the cycle time, and a call while already playing changes nothing. Starting from a
// stop rewinds the cycle but leaves old particles and the random stream as they are; Reset is what
// rewinds those.
void ParticleSimulation::Play() {
    if (paused && playing) {
        paused = false;
        return;
    }
    paused = false;
    if (playing) return;
    playing = true;
    cycleTime = 0;
    rateCarry = 0;
}

void ParticleSimulation::Stop(bool clear) {
    playing = false;
    paused = false;
    if (clear) Clear();
}

void ParticleSimulation::Clear() {
    particles.clear();
}

// Reseeding makes the next run repeat the same draws. The run-time controls, such as
// RateMultiplier and MaxParticles, keep their values.
void ParticleSimulation::Reset() {
    particles.clear();
    random.Seed(seed);
    cycleTime = 0;
    rateCarry = 0;
    playing = false;
    paused = false;
}

bool ParticleSimulation::IsEmitting() const {
    return IsPlaying() && EmissionEnabled && (effect->Looping || cycleTime < effect->Duration);
}

void ParticleSimulation::Advance(float seconds, const Emitter& emitter) {
    if (paused || seconds <= 0) return;
    // 0.05 s makes two steps of 0.025 s; equal steps avoid a tiny leftover one at the end.
    int steps = std::max(1, int(std::ceil(seconds / LongestStep)));
    float step = seconds / float(steps);
    for (int i = 0; i < steps; ++i)
        Step(step, emitter);
}

void ParticleSimulation::Step(float seconds, const Emitter& emitter) {
    // Moving comes before emission because Emit already moves newborns by their own age; the other
    // order would move them twice. It also runs when stopped, so particles already out live on.
    Move(seconds, emitter);
    if (!playing) return;
    const double duration = double(effect->Duration);
    if (!effect->Looping && cycleTime >= duration) {
        // A finished one-shot counts as playing until its last particle is gone, as callers wait on that.
        if (particles.empty()) playing = false;
        return;
    }
    double from = cycleTime;
    double to = cycleTime + double(seconds);
    if (effect->Looping) {
        // A step across the end of a cycle is split there. With a duration of 1, going from 0.99
        // to 1.02 emits for 0.99 to 1 and then for 0 to 0.02, so a burst at time 0 fires again.
        while (to >= duration) {
            EmitDue(from, duration, emitter);
            from = 0;
            to -= duration;
        }
        EmitDue(from, to, emitter);
        cycleTime = to;
    } else {
        to = std::min(to, duration);
        EmitDue(from, to, emitter);
        cycleTime = to;
    }
}

void ParticleSimulation::EmitDue(double from, double to, const Emitter& emitter) {
    if (!EmissionEnabled || to <= from) return;
    // The stretch includes its start but not its end, so a burst exactly between two steps fires
    // once, in the later one.
    const float seconds = float(to - from);
    for (const ParticleBurst& burst : effect->Bursts)
        if (double(burst.Time) >= from && double(burst.Time) < to)
            Emit(burst.Count, float(to - double(burst.Time)), false, emitter);
    rateCarry += double(effect->Rate) * double(std::max(0.0f, RateMultiplier)) * double(seconds);
    // The tolerance keeps 50 a second at exactly one per 0.02 s step despite rounding in the step length.
    int fromRate = int(std::floor(rateCarry + RateTolerance));
    // The tolerance can round a carry of 0.9999999 up to a whole particle, which would leave a
    // slightly negative debt without the clamp.
    rateCarry = std::max(0.0, rateCarry - double(fromRate));
    Emit(fromRate, seconds, true, emitter);
}

void ParticleSimulation::Emit(int count, float seconds, bool spread, const Emitter& emitter) {
    // Particles over the limit are dropped, not owed: with 98 out and a limit of 100, a burst of 5
    // gives 2.
    count = std::min(count, std::max(0, MaxParticles - int(particles.size())));
    const bool world = effect->Simulation == ParticleEffect::Space::World;
    const glm::mat3 turn(emitter.LocalToWorld);
    const glm::vec3 gravity = Gravity(emitter);
    for (int i = 0; i < count; ++i) {
        // The order of the draws from here on is part of what a seed means; reordering them or
        // adding one changes how a fixed seed plays.
        Spawn spawn = SampleShape(effect->Shape, random);
        Particle particle;
        float speed = random.Range(effect->Speed.Min, effect->Speed.Max) * StartSpeedMultiplier;
        particle.Lifetime = random.Range(effect->Lifetime.Min, effect->Lifetime.Max);
        particle.StartSize = effect->SizeAxes * random.Range(effect->Size.Min, effect->Size.Max);
        particle.StartColour = effect->Palette.empty()
                                   ? Lerp(effect->ColourA, effect->ColourB, random.Value())
                                   : effect->Palette[size_t(random.Range(0, int32_t(effect->Palette.size())))];
        particle.Rotation = random.Range(effect->Rotation.Min, effect->Rotation.Max);
        particle.Spin = random.Range(effect->Spin.Min, effect->Spin.Max);
        if (world) {
            particle.Position = glm::vec3(emitter.LocalToWorld * glm::vec4(spawn.Position, 1.0f));
            glm::vec3 direction = turn * spawn.Direction;
            // Normalising keeps the emitter's scale from changing the speed; only the direction
            // follows the transform.
            float length = glm::length(direction);
            particle.Velocity =
                (length > 0 ? direction / length : direction) * speed + emitter.Velocity * effect->InheritVelocity;
        } else {
            particle.Position = spawn.Position;
            particle.Velocity = spawn.Direction * speed;
        }
        // Rate particles are spread over the time they stand for, so a long step does not leave them in one clump.
        MoveOne(particle, spread ? seconds * (float(count - i) - 0.5f) / float(count) : seconds, gravity);
        if (particle.Age < particle.Lifetime) particles.push_back(particle);
    }
}

glm::vec3 ParticleSimulation::Gravity(const Emitter& emitter) const {
    glm::vec3 gravity(0, -StandardGravity * effect->Gravity, 0);
    // The inverse turns world down into emitter space, so local particles still fall down when the
    // emitter is rotated. An emitter scaled by 2 halves the local value to match.
    if (effect->Simulation == ParticleEffect::Space::Local)
        gravity = glm::inverse(glm::mat3(emitter.LocalToWorld)) * gravity;
    return gravity;
}

void ParticleSimulation::MoveOne(Particle& particle, float seconds, const glm::vec3& gravity) const {
    // A drag of 2 over 0.025 s keeps 0.95 of the velocity. The floor at zero stops strong drag
    // from reversing the motion.
    const float keep = std::max(0.0f, 1 - effect->Drag * seconds);
    particle.Velocity = (particle.Velocity + gravity * seconds) * keep;
    particle.Position += particle.Velocity * seconds;
    particle.Rotation += particle.Spin * seconds;
    particle.Age += seconds;
}

void ParticleSimulation::Move(float seconds, const Emitter& emitter) {
    const glm::vec3 gravity = Gravity(emitter);
    for (Particle& particle : particles)
        MoveOne(particle, seconds, gravity);
    // The survivors keep their order, which ParticleMesh::Build relies on for drawing newer
    // particles on top.
    std::erase_if(particles, [](const Particle& particle) { return particle.Age >= particle.Lifetime; });
}

LiveParticle ParticleSimulation::Live(const Particle& particle, const glm::mat4& worldToLocal) const {
    LiveParticle live;
    // Particles in the list are younger than their lifetime, so this runs from 0 to just under 1
    // and the divisor is above zero.
    float life = particle.Age / particle.Lifetime;
    // An effect without size keys keeps the starting size.
    float grow = effect->SizeOverLife.KeyCount() == 0 ? 1.0f : effect->SizeOverLife.Evaluate(life);
    live.Size = particle.StartSize * grow;
    live.Colour = particle.StartColour * effect->ColourOverLife.Evaluate(life);
    live.Rotation = particle.Rotation;
    live.Age = particle.Age;
    live.Lifetime = particle.Lifetime;
    if (effect->Simulation == ParticleEffect::Space::World) {
        live.Position = glm::vec3(worldToLocal * glm::vec4(particle.Position, 1.0f));
        live.Velocity = glm::mat3(worldToLocal) * particle.Velocity;
    } else {
        live.Position = particle.Position;
        live.Velocity = particle.Velocity;
    }
    return live;
}

} // namespace engine
