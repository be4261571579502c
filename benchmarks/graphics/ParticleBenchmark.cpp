// Frame time of smoke on the software rasteriser: four drifting smoke trails of 300 particles each over a lit,
// shadowed ground at 540 x 960, seen from a chase camera. The whole frame counts: simulation, quads built for the
// camera, upload and drawing.
#include "engine/assets/Assets.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Json.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;

constexpr Vec2i Screen{540, 960};
constexpr float Step = 1.0f / 60.0f;
constexpr int Trails = 4;

// The game's tyre smoke, held at 300 particles a trail: 150 a second living two seconds.
constexpr const char* Smoke = R"(
rate: 150
maxParticles: 300
simulation: world
shape: { type: cone, angle: 35, radius: 0.25 }
lifetime: 2
speed: [0.6, 1.6]
size: [0.5, 0.8]
rotation: [0, 360]
spin: [-25, 25]
colour: ["#E9EAF2D0", "#C9CBD8B0"]
colourOverLife: [[0, "#FFFFFF00"], [0.08, "#FFFFFFC0"], [0.5, "#FFFFFF70"], [1, "#FFFFFF00"]]
sizeOverLife: [[0, 0.6], [0.4, 2.2], [1, 3.6]]
gravity: -0.04
drag: 0.9
texture: effects/smoke
soft: true
lit: true
)";

struct SmokeView {
    World world;
    std::shared_ptr<Graphics> graphics;
    std::vector<Object*> emitters;

    SmokeView() {
        graphics = std::make_shared<Graphics>(std::make_unique<HeadlessContext>(Screen),
                                              std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS "/shaders"});
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        RenderWorld& renderer = RenderWorld::Install(world, graphics);
        renderer.Settings.Fog = true;
        auto lit = std::make_shared<Material>(graphics->Shaders().Find("Lit"));
        auto* ground = world.CreateObject("Ground")->AddComponent<MeshRenderer>();
        ground->SetMesh(Primitives::Plane(200.0f, 40, Color32(96, 120, 84, 255)));
        ground->SetSharedMaterial(lit);
        Object* sun = world.CreateObject("Sun");
        sun->SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
        sun->AddComponent<Light>()->Shadows = true;
        Object* camera = world.CreateObject("Camera");
        camera->SetLocalPosition({0.0f, 9.0f, -13.0f});
        camera->SetLocalEulerAngles({38.0f, 0.0f, 0.0f});
        camera->AddComponent<Camera>();
        auto effect = ParticleEffect::Read("bench smoke", Yaml::Parse(Smoke, "bench-smoke.yaml"));
        for (int i = 0; i < Trails; ++i) {
            Object* emitter = world.CreateObject("Wheel");
            emitter->SetActive(false);
            emitter->SetLocalPosition({float(i) * 1.2f - 1.8f, 0.0f, 0.0f});
            emitter->SetLocalEulerAngles({-40.0f, 180.0f, 0.0f});
            emitter->AddComponent<ParticleSystem>()->Effect = Asset<ParticleEffect>("bench smoke", effect);
            emitter->SetActive(true);
            emitters.push_back(emitter);
        }
    }

    /// The wheels slide on at 8 m/s, so the trails stretch out behind them as in a drift.
    void Frame() {
        for (Object* emitter : emitters)
            emitter->SetLocalPosition(emitter->LocalPosition() + Vec3(0.0f, 0.0f, 8.0f * Step));
        world.Frame(Step);
        GraphicsContext::Finish();
    }
};

void BM_SmokeTrails(benchmark::State& state) {
    std::unique_ptr<SmokeView> view;
    try {
        view = std::make_unique<SmokeView>();
    } catch (const GraphicsError& error) {
        state.SkipWithError(error.what());
        return;
    }
    // Two and a half seconds fill every trail to its cap; then frames stay that heavy.
    for (int frame = 0; frame < 150; ++frame)
        view->Frame();
    for ([[maybe_unused]] auto _ : state)
        view->Frame();
    int particles = 0;
    for (Object* emitter : view->emitters)
        particles += emitter->GetComponent<ParticleSystem>()->ParticleCount();
    const RenderStats& stats = view->graphics->Renderer().Stats();
    state.counters["particles"] = double(particles);
    state.counters["draw_calls"] = double(stats.DrawCalls);
    state.counters["triangles"] = double(stats.Triangles);
}

// Wall-clock time, as the rasteriser works on threads of its own.
BENCHMARK(BM_SmokeTrails)->Name("SmokeTrails4x300At540x960")->Unit(benchmark::kMillisecond);

} // namespace
