/*
 * Times the UI pass over a shop-like screen, once with nothing changed and once with every button
 * label rewritten. Both benchmarks build the screen from the game's own widget templates before
 * timing starts, then call UiSystem::Update directly, so the rest of a world frame stays out of
 * the figures.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UiSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

using namespace engine;

/// A screen like the shop's: a scrolling list of 100 labelled buttons on a panel.
struct ShopScreen {
    World world;
    Assets assets{{SKARVOLE_SOURCE_ASSETS}};
    Object* list = nullptr;

    ShopScreen() {
        // The assets are a member of this struct, so the shared pointer gets a deleter that does
        // nothing; the default one would delete memory it does not own.
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        world.Set(std::make_shared<TextSystem>(FontLibrary::FromAssets(assets)));
        Templates templates(world, assets);
        Input::Of(world).SetScreen({540, 960});
        Object* root = world.CreateObject("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        world.CreateObject("Events")->AddComponent<EventSystem>();
        templates.Spawn("widgets/Panel", root);
        list = templates.Spawn("widgets/ScrollList", root);
        // The templates must keep the child names "Content" and "Label", as the rows are built
        // through them.
        Object* content = list->Find("Content");
        for (int row = 0; row < 100; ++row) {
            Object* button = templates.Spawn("widgets/GreenButton", content);
            button->Find("Label")->GetComponent<Text>()->Content = fmt::format("BUY {}", row * 10);
        }
        // Runs one whole frame up front, so the first-time work on the new widgets is not timed.
        world.Frame(1.0f / 60);
    }
};

// A frame with nothing changed: placing, layout, the walk and batching, but no mesh rebuilt.
void UiPassStill(benchmark::State& state) {
    ShopScreen screen;
    UiSystem& ui = UiSystem::Of(screen.world);
    for ([[maybe_unused]] auto _ : state)
        ui.Update();
    state.counters["batches"] = double(ui.Batches().size());
}
BENCHMARK(UiPassStill)->Unit(benchmark::kMicrosecond);

// Every label rewritten each frame: 100 text layouts and mesh rebuilds.
void UiPassAllLabelsChanged(benchmark::State& state) {
    ShopScreen screen;
    UiSystem& ui = UiSystem::Of(screen.world);
    std::vector<Text*> labels = screen.list->GetComponentsInChildren<Text>();
    int frame = 0;
    for ([[maybe_unused]] auto _ : state) {
        // Labels start as multiples of ten ("BUY 0" to "BUY 990") and the first pass writes "BUY
        // 1", so every label really changes from the first iteration on.
        ++frame;
        for (Text* label : labels)
            label->SetText(fmt::format("BUY {}", frame));
        ui.Update();
    }
}
BENCHMARK(UiPassAllLabelsChanged)->Unit(benchmark::kMicrosecond);

} // namespace
