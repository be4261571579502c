/*
 * Tests particle effects from the bare simulation up to the components in a world. The lower tests
 * parse an effect from inline YAML, give it to a ParticleSimulation with a fixed seed, call Play,
 * then Advance, and read the particles or build a mesh from them. The fixture's tests load effects
 * by name through the Assets object kept in their world, and time moves there through World::Frame
 * or a manual Simulate. Rates, lifetimes and steps are chosen so that expected counts and
 * positions can be worked out by hand. The last test reads the game's own state machines and
 * effects to see that none throws.
 */
#include "support/ExpectedErrors.h"

#include "engine/animation/StateMachine.h"
#include "engine/assets/Assets.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/UIParticleEffect.h"
#include "engine/reflect/Json.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <cstring>

using namespace engine;

namespace {

// The result is shared and const, so several simulations can run from one effect while each keeps
// its own particles and random stream.
std::shared_ptr<const ParticleEffect> Effect(std::string_view yaml) {
    return ParticleEffect::Read("inline", Yaml::Parse(yaml, "inline.yaml"));
}

/// Bit-exact comparison: a seeded effect must repeat to the last bit, not merely closely.
bool SameBits(const ParticleSimulation& a, const ParticleSimulation& b) {
    // Equal counts come first, since the loop uses one index for both lists.
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i) {
        const auto& left = a.Particles()[size_t(i)];
        const auto& right = b.Particles()[size_t(i)];
        // Comparing raw bytes is stricter than ==, which for example takes 0 and -0 as equal.
        if (std::memcmp(&left, &right, sizeof left) != 0) return false;
    }
    return true;
}

// Lifetime, speed, size, rotation and colour are all given as pairs, so a random stream that
// differs has many places to show it.
constexpr const char* Spray = "rate: 40\nshape: { type: sphere, radius: 2 }\nlifetime: [0.5, 1.5]\nspeed: [1, 4]\n"
                              "size: [0.1, 0.3]\nrotation: [0, 360]\ncolour: [\"#FF0000\", \"#0000FF\"]";

TEST(ParticleSimulation, SeededRunRepeatsExactlyWhateverElseDrawsMeanwhileAndLeavesTheSharedGeneratorAlone) {
    auto effect = Effect(Spray);
    Random::Seed(1234);
    // The state is saved before any simulation exists, so a draw made in a constructor, in Play or
    // in Reset would show in the final comparison too.
    const RandomState::State shared = Random::GetState();
    ParticleSimulation alone(effect, 42);
    alone.Play();
    for (int frame = 0; frame < 30; ++frame)
        alone.Advance(1.0f / 30, {});

    ParticleSimulation again(effect, 42);
    ParticleSimulation other(effect, 7);
    again.Play();
    other.Play();
    for (int frame = 0; frame < 30; ++frame) {
        // The other simulation goes first in each frame; if the two drew from one stream, it would
        // shift the numbers that the repeated run gets.
        other.Advance(1.0f / 30, {});
        again.Advance(1.0f / 30, {});
    }
    // About 40 particles are born in the second and some have died by its end. Asking for more
    // than 20 keeps the comparison from passing on nearly empty lists.
    ASSERT_GT(alone.Count(), 20);
    EXPECT_TRUE(SameBits(alone, again));
    EXPECT_FALSE(SameBits(alone, other)) << "another seed gives another spray";

    again.Reset();
    again.Play();
    for (int frame = 0; frame < 30; ++frame)
        again.Advance(1.0f / 30, {});
    EXPECT_TRUE(SameBits(alone, again)) << "a reset starts the stream over";
    EXPECT_EQ(Random::GetState(), shared) << "effects must not draw from the game's generator";
}

TEST(ParticleSimulation, RateMultiplierMaximumAndEmissionSwitchGovernHowManyAreBorn) {
    struct Case {
        const char* name;
        float multiplier;
        int maximum;
        bool emitting;
        int expected;
    };
    // 50 a second for one second; nothing dies within it.
    const Case cases[] = {
        {"as authored", 1, 1000, true, 50}, {"doubled", 2, 1000, true, 100}, {"halved", 0.5f, 1000, true, 25},
        {"none", 0, 1000, true, 0},         {"capped", 2, 30, true, 30},     {"switched off", 1, 1000, false, 0},
    };
    // A lifetime of 2 s outlasts the 50 steps of 0.02 s, so the count at the end equals the number
    // of births.
    auto effect = Effect("rate: 50\nlifetime: 2\nduration: 1");
    for (const Case& test : cases) {
        ParticleSimulation simulation(effect, 1);
        simulation.RateMultiplier = test.multiplier;
        simulation.MaxParticles = test.maximum;
        simulation.EmissionEnabled = test.emitting;
        simulation.Play();
        for (int frame = 0; frame < 50; ++frame)
            simulation.Advance(0.02f, {});
        EXPECT_EQ(simulation.Count(), test.expected) << test.name;
    }
}

TEST(ParticleSimulation, StartSpeedMultiplierGravityAndDragShapeTheFlight) {
    // A cone without angle or radius fires straight along z, so the forward speed and the fall
    // along y can be followed separately.
    auto effect = Effect("rate: 0\nbursts: [{ time: 0, count: 1 }]\nshape: { type: cone, angle: 0, radius: 0 }\n"
                         "speed: 2\nlifetime: 10\ngravity: 1\ndrag: 0.5");
    ParticleSimulation simulation(effect, 1);
    simulation.StartSpeedMultiplier = 3;
    simulation.Play();
    // A tiny first step brings the burst at time 0 to life while the start speed, 2 x 3 = 6, is
    // still almost untouched by drag.
    simulation.Advance(0.001f, {});
    ASSERT_EQ(simulation.Count(), 1);
    // Each step adds gravity, then keeps (1 - drag x step) of the velocity: first 0.001 s, then 15 steps of 1/30 s.
    float fall = -9.81f * 0.001f * (1 - 0.5f * 0.001f);
    float forward = 6 * (1 - 0.5f * 0.001f);
    EXPECT_NEAR(simulation.Particles()[0].Velocity.z, forward, 1e-5f) << "the start speed is multiplied";
    // The half second is given in one call but must act as 15 steps of 1/30 s. A single step would
    // keep 0.75 of the forward speed, while fifteen keep (59/60)^15, about 0.777, which is far
    // outside the tolerance.
    simulation.Advance(0.5f, {});
    const float keep = 1 - 0.5f / 30;
    for (int step = 0; step < 15; ++step) {
        fall = (fall - 9.81f / 30) * keep;
        forward *= keep;
    }
    EXPECT_NEAR(simulation.Particles()[0].Velocity.y, fall, 1e-4f);
    EXPECT_NEAR(simulation.Particles()[0].Velocity.z, forward, 1e-4f);
}

TEST(ParticleSimulation, ShapesPlaceAndAimParticlesWithinTheirBounds) {
    struct Case {
        const char* shape;
        std::function<bool(const ParticleSimulation::Particle&)> fits;
    };
    // The cone's angle is measured from its axis to its side: a direction fits if its z part is at
    // least cos 30, about 0.866. The small slack takes up rounding.
    const float coneLimit = std::cos(glm::radians(30.0f)) - 1e-5f;
    const Case cases[] = {
        {"{ type: cone, angle: 30, radius: 1 }",
         [&](const auto& p) {
             return std::abs(p.Position.z) < 1e-4f && glm::length(glm::vec2(p.Position)) <= 1.0001f &&
                    glm::normalize(p.Velocity).z >= coneLimit;
         }},
        {"{ type: sphere, radius: 2 }",
         [](const auto& p) {
             // A particle born almost at the centre has no usable outward direction, and
             // normalising a zero vector would give NaN, so it is let through without the aim
             // check.
             return glm::length(p.Position) <= 2.0001f &&
                    (glm::length(p.Position) < 1e-4f || glm::dot(glm::normalize(p.Position), p.Velocity) > 0);
         }},
        {"{ type: box, size: [2, 4, 6] }",
         [](const auto& p) {
             // Size means the full edge, so 2, 4 and 6 allow 1, 2 and 3 to either side. Only z
             // needs slack, since the particles fly along it.
             return std::abs(p.Position.x) <= 1 && std::abs(p.Position.y) <= 2 && std::abs(p.Position.z) <= 3.0001f &&
                    p.Velocity.x == 0 && p.Velocity.y == 0 && p.Velocity.z > 0;
         }},
        {"{ type: circle, radius: 2 }",
         [](const auto& p) {
             return glm::length(p.Position) <= 2.0001f && p.Position.z == 0 && p.Velocity.z == 0 &&
                    std::abs(glm::length(p.Velocity) - 1) < 1e-4f;
         }},
        {"{ type: edge, length: 3 }",
         [](const auto& p) {
             // The edge lies along x around the middle, so length 3 reaches 1.5 to either side; y
             // needs slack because the flight goes up.
             return std::abs(p.Position.x) <= 1.5f && std::abs(p.Position.y) < 1e-4f && p.Position.z == 0 &&
                    p.Velocity.y > 0 && p.Velocity.x == 0;
         }},
    };
    for (const Case& test : cases) {
        // Doubled braces come out of fmt as single ones, and only the last pair takes the shape.
        // The maximum equals the burst, so no birth is cut off.
        auto effect = Effect(fmt::format("rate: 0\nbursts: [{{ time: 0, count: 200 }}]\nmaxParticles: 200\n"
                                         "lifetime: 5\nspeed: 1\nshape: {}",
                                         test.shape));
        ParticleSimulation simulation(effect, 3);
        simulation.Play();
        // At speed 1 a step of 1e-6 s moves a particle by no more than 1e-6, well inside the
        // slack, so the positions seen are in effect those at birth.
        simulation.Advance(1e-6f, {});
        ASSERT_EQ(simulation.Count(), 200) << test.shape;
        // Misses are counted and not reported one by one, so a wrong shape gives one failure with
        // its name instead of up to 200.
        int outside = 0;
        for (const auto& particle : simulation.Particles())
            outside += test.fits(particle) ? 0 : 1;
        EXPECT_EQ(outside, 0) << test.shape;
    }
}

TEST(ParticleSimulation, ColourAndSizeFollowTheirLifetimeCurves) {
    auto effect = Effect("rate: 0\nlooping: false\nbursts: [{ time: 0, count: 1 }]\nlifetime: 2\nspeed: 0\nsize: 2\n"
                         "sizeAxes: [1, 3, 1]\ncolour: \"#FF8000\"\n"
                         "colourOverLife: [[0, \"#FFFFFFFF\"], [1, \"#FFFFFF00\"]]\nsizeOverLife: [[0, 1], [1, 3]]");
    ParticleSimulation simulation(effect, 1);
    simulation.Play();
    // One second of a two-second life reads both curves at their middle: the size factor is 2 and
    // the alpha 0.5.
    simulation.Advance(1.0f, {});
    ASSERT_EQ(simulation.Count(), 1);
    LiveParticle live = simulation.Live(simulation.Particles()[0], glm::mat4(1.0f));
    EXPECT_NEAR(live.Size.x, 4.0f, 1e-4f); // 2 x (1 + 3) / 2
    // The y axis has its own factor of 3 on top: 4 x 3 = 12.
    EXPECT_NEAR(live.Size.y, 12.0f, 1e-4f);
    EXPECT_NEAR(live.Colour.A, 0.5f, 1e-4f);
    // The curve is white throughout, so it leaves the green of the start colour, hex 80 or 128, as
    // it is.
    EXPECT_NEAR(live.Colour.G, 128.0f / 255, 1e-4f);
}

TEST(ParticleMesh, EachParticleIsAColouredQuadFacingTheCamera) {
    auto effect = Effect("rate: 0\nbursts: [{ time: 0, count: 1 }]\nlifetime: 2\nspeed: 0\nsize: 2\n"
                         "sizeAxes: [1, 0.5, 1]\nrotation: 90\ncolour: \"#FF000080\"\nshape: { type: point }");
    ParticleSimulation simulation(effect, 1);
    simulation.Play();
    simulation.Advance(0.01f, {});
    ParticleMesh mesh;
    glm::mat4 placed = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    // The last two arguments are the camera's right and up; with these, the quad lies in the x-y
    // plane and its corners can be read off directly.
    mesh.Build(simulation, placed, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(mesh.Vertices.size(), 4u);
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // Turned a quarter clockwise, the 2 x 1 quad stands 1 wide and 2 tall around x = 10.
    EXPECT_NEAR(mesh.Vertices[0].Position.x, 9.5f, 1e-5f);
    EXPECT_NEAR(mesh.Vertices[0].Position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh.Vertices[2].Position.x, 10.5f, 1e-5f);
    EXPECT_NEAR(mesh.Vertices[2].Position.y, -1.0f, 1e-5f);
    EXPECT_EQ(mesh.Vertices[0].Colour, Color32(255, 0, 0, 128));
    // Before the quarter turn corner 2 was at (1, 0.5), the top right of the quad. Texture
    // coordinates belong to the corner and turn with it, so (1, 1) is now at the bottom right.
    EXPECT_EQ(mesh.Vertices[2].Uv, glm::vec2(1, 1));
}

TEST(ParticleMesh, StretchedParticlesLieAlongTheirFlight) {
    auto effect = Effect("rate: 0\nbursts: [{ time: 0, count: 1 }]\nlifetime: 2\nspeed: 10\nsize: 0.1\n"
                         "stretch: 0.1\nshape: { type: edge, length: 0 }");
    ParticleSimulation simulation(effect, 1);
    simulation.Play();
    simulation.Advance(0.01f, {});
    ParticleMesh mesh;
    mesh.Build(simulation, glm::mat4(1.0f), {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(mesh.Vertices.size(), 4u);
    // Flying up at 10 m/s: 0.1 + 10 x 0.1 = 1.1 m tall, 0.1 m wide.
    glm::vec3 extent = mesh.Vertices[2].Position - mesh.Vertices[0].Position;
    // Corners 0 and 2 lie across the diagonal, so their difference spans the full height and
    // width; the absolute value leaves open which of them is on top.
    EXPECT_NEAR(std::abs(extent.y), 1.1f, 1e-4f);
    EXPECT_NEAR(std::abs(extent.x), 0.1f, 1e-4f);
}

// Gives each test a fresh world with its own Assets, which must be set before Named can load an
// effect.
class ParticleSystemTest : public testing::Test {
protected:
    void SetUp() override {
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_TEST_ASSETS}));
    }
    Asset<ParticleEffect> Named(const std::string& name) {
        return Asset<ParticleEffect>(name, world.Get<Assets>()->Load<ParticleEffect>(name));
    }
    ParticleSystem* Make(const char* name, const char* effect, Object* parent = nullptr) {
        Object* object = world.CreateObject(name, parent);
        // The object is switched off while it is put together, because switching it on starts the
        // effect: Effect and Seed have to be in place by then.
        object->SetActive(false);
        auto* system = object->AddComponent<ParticleSystem>();
        system->Effect = Named(effect);
        system->Seed = 11;
        object->SetActive(true);
        return system;
    }
    World world;
};

TEST_F(ParticleSystemTest, ManualAdvanceReachesChildrenDoesNotRestartAndStopsSelfAdvance) {
    ParticleSystem* parent = Make("Parent", "effects/test/Fountain");
    ParticleSystem* child = Make("Child", "effects/test/Fountain", &parent->GetObject());
    parent->Simulate(0.5f);
    EXPECT_NEAR(parent->PlaybackTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(child->PlaybackTime(), 0.5f, 1e-5f);
    // The count fits 50 births a second: 0.5 s gives 25 in the child, though Simulate was called
    // on the parent alone.
    EXPECT_EQ(child->ParticleCount(), 25);
    world.Frame(0.3f);
    EXPECT_NEAR(parent->PlaybackTime(), 0.5f, 1e-5f) << "a system advanced by hand must not also advance itself";
    EXPECT_NEAR(child->PlaybackTime(), 0.5f, 1e-5f);
    // The second argument includes the children and the third asks for a restart; this call
    // continues both systems from 0.5 to 0.75 s.
    parent->Simulate(0.25f, true, false);
    EXPECT_NEAR(parent->PlaybackTime(), 0.75f, 1e-5f) << "no restart";
    EXPECT_EQ(parent->ParticleCount(), 37); // 37.5 owed, the half carried.
    parent->Simulate(0.1f, false, true);
    EXPECT_NEAR(parent->PlaybackTime(), 0.1f, 1e-5f) << "a restart starts from nothing";
    // A restart drops the 37 particles and the carried half: 0.1 s from nothing gives 5.
    EXPECT_EQ(parent->ParticleCount(), 5);
    EXPECT_NEAR(child->PlaybackTime(), 0.75f, 1e-5f) << "without children the child is left alone";
    // Play goes on from the 0.1 s already simulated and does not begin anew, hence 0.3 after a
    // frame of 0.2.
    parent->Play();
    world.Frame(0.2f);
    EXPECT_NEAR(parent->PlaybackTime(), 0.3f, 1e-5f) << "Play hands it back to the frame";
}

TEST_F(ParticleSystemTest, StopClearAndPlayAndAOneShotEndsWhenItsParticlesDo) {
    ParticleSystem* fountain = Make("Fountain", "effects/test/Fountain");
    world.Frame(0.2f);
    EXPECT_EQ(fountain->ParticleCount(), 10);
    fountain->Stop();
    // Another 0.2 s would add 10 particles if emission went on, and the unchanged count also shows
    // that none has died yet.
    world.Frame(0.2f);
    EXPECT_FALSE(fountain->IsEmitting());
    EXPECT_EQ(fountain->ParticleCount(), 10) << "stopping keeps what is out";
    fountain->Clear();
    EXPECT_EQ(fountain->ParticleCount(), 0);
    fountain->Play();
    world.Frame(0.2f);
    EXPECT_EQ(fountain->ParticleCount(), 10);
    EXPECT_TRUE(fountain->Looping());
    EXPECT_FLOAT_EQ(fountain->Duration(), 1.0f);

    ParticleSystem* puff = Make("Puff", "effects/test/Puff");
    world.Frame(0.1f);
    EXPECT_EQ(puff->ParticleCount(), 10);
    EXPECT_TRUE(puff->IsAlive());
    // Ten more frames, one second, outlast the burst. Nobody calls Stop here: the system ends by
    // itself once its last particle is gone.
    for (int frame = 0; frame < 10; ++frame)
        world.Frame(0.1f);
    EXPECT_EQ(puff->ParticleCount(), 0);
    EXPECT_FALSE(puff->IsAlive());
    EXPECT_FALSE(puff->IsPlaying());
}

TEST(ParticleSimulation, WorldSpaceParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    struct Case {
        const char* space;
        float seenFromMovedEmitter; // x of a particle born at the emitter, after it moved 5 m along x.
    };
    // Both particles are born with the emitter at x = 2, which then moves to 7. A local one moves
    // along and stays at 0, while a world one remains at 2, seen from the emitter as 2 - 7 = -5.
    const Case cases[] = {{"local", 0.0f}, {"world", -5.0f}};
    for (const Case& test : cases) {
        auto effect = Effect(fmt::format("rate: 0\nbursts: [{{ time: 0, count: 3 }}]\nspeed: 0\nlifetime: 5\n"
                                         "shape: {{ type: point }}\nsimulation: {}",
                                         test.space));
        ParticleSimulation simulation(effect, 1);
        ParticleSimulation::Emitter emitter;
        emitter.LocalToWorld = glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0));
        simulation.Play();
        simulation.Advance(0.01f, emitter);
        emitter.LocalToWorld = glm::translate(glm::mat4(1.0f), glm::vec3(7, 0, 0));
        simulation.Advance(0.01f, emitter);
        // The inverse of the emitter's present matrix makes Live give the position as seen from
        // the emitter, whichever space the particle is kept in.
        LiveParticle live = simulation.Live(simulation.Particles()[0], glm::inverse(emitter.LocalToWorld));
        EXPECT_NEAR(live.Position.x, test.seenFromMovedEmitter, 1e-5f) << test.space;
    }
}

TEST(ParticleSimulation, WorldSpaceParticlesInheritTheEmitterVelocity) {
    auto effect = Effect("rate: 0\nbursts: [{ time: 0, count: 1 }]\nspeed: 0\nlifetime: 5\nshape: { type: point }\n"
                         "simulation: world\ninheritVelocity: 0.5");
    ParticleSimulation simulation(effect, 1);
    ParticleSimulation::Emitter emitter;
    emitter.Velocity = {0, 0, 20};
    simulation.Play();
    simulation.Advance(0.01f, emitter);
    // The particle's own speed is 0, so all of its motion is inherited: 0.5 x 20 = 10.
    EXPECT_NEAR(simulation.Particles()[0].Velocity.z, 10.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, FixedSeedReplaysOnEveryActivation) {
    ParticleSystem* system = Make("Sprayer", "effects/test/Puff");
    world.Frame(0.1f);
    std::vector<LiveParticle> first = system->Particles();
    system->GetObject().SetActive(false);
    EXPECT_EQ(system->ParticleCount(), 0) << "switching off takes the particles away";
    system->GetObject().SetActive(true);
    // The frame has to be as long as the first one: the seed repeats the births, but only equal
    // steps bring the particles to exactly equal positions.
    world.Frame(0.1f);
    std::vector<LiveParticle> second = system->Particles();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].Position, second[i].Position) << i;
}

TEST_F(ParticleSystemTest, UIEffectIsFoundByNameRestartsAndPlaysWhileTheGameIsPaused) {
    Object* object = world.CreateObject("Confetti");
    object->SetActive(false);
    auto* effect = object->AddComponent<UIParticleEffect>();
    // Set while the object is off, as in Make, so that the effect is there when activation starts
    // playback.
    effect->Effect = Named("effects/test/Puff");
    object->SetActive(true);
    ASSERT_EQ(UIParticleEffect::Find(world, "Confetti"), effect);
    EXPECT_EQ(UIParticleEffect::Find(world, "Nothing"), nullptr);
    // A time scale of 0 pauses game time, yet the effect must still advance by the whole 0.3 s of
    // the frame.
    Time::SetTimeScale(0);
    world.Frame(0.3f);
    EXPECT_NEAR(effect->PlaybackTime(), 0.3f, 1e-5f);
    effect->Restart();
    // Restart clears at once, but the burst is born only when the next frame advances the effect.
    EXPECT_EQ(effect->ParticleCount(), 0);
    EXPECT_FLOAT_EQ(effect->Duration(), 1.0f);
    world.Frame(0.1f);
    EXPECT_EQ(effect->ParticleCount(), 10);
    ParticleMesh mesh;
    effect->BuildFlatMesh(mesh);
    // 10 particles with 4 corners each.
    EXPECT_EQ(mesh.Vertices.size(), 40u);
    // The time scale is static, not part of the world, so leaving it at 0 would freeze tests that
    // run later in the same process.
    Time::SetTimeScale(1);
}

TEST(GameAssets, EveryStateMachineAndEffectLoads) {
    Assets assets({SKARVOLE_SOURCE_ASSETS});
    int loaded = 0;
    for (const std::string& name : assets.List("animations", ".yaml", true)) {
        // Reading each file in its own check lets the loop go on after a failure, so one run names
        // every file that does not load.
        EXPECT_NO_THROW(StateMachine::Read(name, assets.Yaml(name))) << name;
        ++loaded;
    }
    for (const std::string& name : assets.List("effects", ".yaml", true)) {
        EXPECT_NO_THROW(ParticleEffect::Read(name, assets.Yaml(name))) << name;
        ++loaded;
    }
    // Without a minimum, a wrong folder or an empty listing would pass with nothing read.
    EXPECT_GE(loaded, 5);
}

} // namespace
