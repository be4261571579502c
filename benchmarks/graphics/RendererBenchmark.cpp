// Frame time of a race-like view on the software rasteriser: a 540 x 960 screen, a lit ground and about 20,000
// visible triangles of scenery, with the sun's 1024 shadow map, fog and sky.
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/RenderTarget.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>

namespace {

using namespace engine;

constexpr Vec2i Screen{540, 960};

/// A ground of 64 x 64 cells (8,192 triangles) in slightly varied greens, so that the rasteriser has real work.
std::shared_ptr<Mesh> Ground() {
    auto ground = Primitives::Plane(160.0f, 64, Color32(120, 160, 90, 255));
    auto& colours = ground->EditColors();
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i].R = uint8_t(110 + (i / 4 * 7) % 30);
    return ground;
}

struct RaceView {
    std::unique_ptr<Graphics> graphics;
    std::shared_ptr<Material> lit;
    std::vector<std::unique_ptr<RenderObject>> objects;
    RenderLight sun;
    RenderCamera camera;
    RenderScene scene;

    explicit RaceView(const std::string& assets) {
        graphics = std::make_unique<Graphics>(std::make_unique<HeadlessContext>(Screen),
                                              std::vector<std::filesystem::path>{assets + "/shaders"});
        lit = std::make_shared<Material>(graphics->Shaders().Find("Lit"));
        auto sky = std::make_shared<Material>(graphics->Shaders().Find("Sky"));
        Add(Ground(), glm::translate(Mat4(1.0f), {0.0f, 0.0f, 60.0f}));
        // Scenery along both sides of the road: 1,000 boxes of 12 triangles.
        const auto box = Primitives::Box(Vec3(1.0f), Color32(200, 120, 80, 255));
        for (int i = 0; i < 1000; ++i) {
            const float side = i % 2 ? 1.0f : -1.0f;
            const int pair = i / 2; // the two sides of the road, side by side
            const float along = float(pair) * 0.22f;
            const float out = 5.0f + float((i * 37) % 11);
            const float height = 0.6f + float((i * 17) % 7) * 0.4f;
            Add(box, glm::scale(glm::translate(Mat4(1.0f), {side * out, height * 0.5f, along}), {0.8f, height, 0.8f}));
        }
        sun.Direction = glm::normalize(Vec3(0.6f, -1.0f, 0.4f));
        sun.Color = {1.0f, 0.92f, 0.8f, 1.0f};
        sun.CastsShadows = true;
        scene.Settings.Sun = &sun;
        scene.Settings.Sky = sky;
        scene.Settings.Fog = true;
        scene.Settings.FogStart = 40.0f;
        scene.Settings.FogEnd = 160.0f;
        scene.Settings.ShadowDistance = 60.0f;
        scene.Settings.Ambient.AddAmbient({0.3f, 0.34f, 0.42f});
        camera.Position = {0.0f, 14.0f, -12.0f};
        camera.Rotation = glm::angleAxis(glm::radians(35.0f), Vec3(1, 0, 0));
        camera.FarClip = 300.0f;
    }

    void Add(std::shared_ptr<Mesh> mesh, const Mat4& placement) {
        auto object = std::make_unique<RenderObject>();
        object->Mesh = std::move(mesh);
        object->Materials = {lit};
        object->LocalToWorld = placement;
        scene.Objects.push_back(object.get());
        objects.push_back(std::move(object));
    }
};

void RenderRaceView(benchmark::State& state, int samples, bool shadows, bool merged) {
    std::unique_ptr<RaceView> view;
    try {
        view = std::make_unique<RaceView>(SKARVOLE_SOURCE_ASSETS);
    } catch (const GraphicsError& error) {
        state.SkipWithError(error.what());
        return;
    }
    // The game merges its static scenery; the loose variant shows what a draw call a box costs.
    if (merged) CombineStatic(view->scene.Objects);
    view->scene.Settings.SampleCount = samples;
    view->scene.Settings.Shadows = shadows;
    RenderCamera* cameras[] = {&view->camera};
    ForwardRenderer& renderer = view->graphics->Renderer();
    renderer.RenderFrame(cameras, view->scene);
    GraphicsContext::Finish();
    for ([[maybe_unused]] auto _ : state) {
        renderer.RenderFrame(cameras, view->scene);
        GraphicsContext::Finish();
    }
    state.counters["triangles"] = double(renderer.Stats().Triangles);
    state.counters["shadow_triangles"] = double(renderer.Stats().ShadowTriangles);
    state.counters["draw_calls"] = double(renderer.Stats().DrawCalls + renderer.Stats().ShadowDrawCalls);
}

void BM_RaceViewFrame(benchmark::State& state) {
    RenderRaceView(state, 1, true, true);
}
void BM_RaceViewFrameMultisampled(benchmark::State& state) {
    RenderRaceView(state, 4, true, true);
}
void BM_RaceViewFrameWithoutShadows(benchmark::State& state) {
    RenderRaceView(state, 1, false, true);
}
void BM_RaceViewFrameLooseObjects(benchmark::State& state) {
    RenderRaceView(state, 1, true, false);
}

// The reporter prints wall-clock time, which is what counts: the rasteriser works on threads of its own.
BENCHMARK(BM_RaceViewFrame)->Name("RaceView540x960")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceViewFrameMultisampled)->Name("RaceView540x960Multisampled")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceViewFrameWithoutShadows)->Name("RaceView540x960WithoutShadows")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceViewFrameLooseObjects)->Name("RaceView540x960LooseObjects")->Unit(benchmark::kMillisecond);

} // namespace
