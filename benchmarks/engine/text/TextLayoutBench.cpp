// Laying out a screen of mixed text: what a UI rebuild costs in text.

#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Label {
    const char* Text;
    const char* Font;
    float Size;
    glm::vec2 Box;
    bool BestFit = false;
};

// About what the garage screen shows: titles, buttons, numbers, a chat line or two, in several languages.
const std::vector<Label> Screen = {
    {"GARAGE", "Display", 56, {700, 70}},
    {"LEAGUE 7 · HARBOUR", "Display", 40, {700, 50}},
    {"1:02.<color=#FFB81F>34</color>", "Display", 48, {300, 60}},
    {"12 450 🪙  320 💎", "Sans", 28, {400, 40}},
    {"UPGRADE", "Display", 36, {300, 80}},
    {"RACE", "Display", 36, {300, 80}},
    {"Win three races in a row to open the golden chest 🎁", "Sans", 28, {600, 120}, true},
    {"Top speed 212 km/h · Acceleration 3.9 s · Grip 87", "Sans", 22, {700, 60}},
    {"Дрифт в гавани: очки за стиль удваиваются ночью.", "Sans", 28, {700, 100}},
    {"انجراف سريع في الميناء الكبير مع أصدقائك", "Sans", 28, {700, 100}},
    {"在港口快速漂移，赢得金色宝箱！广东省 四川省", "Sans", 28, {700, 100}},
    {"Player_42 🇫🇷 👍🏽 GG!", "Sans", 24, {500, 40}},
    {"<b>New car!</b> <i>Tap to see it</i>", "Sans", 28, {500, 40}},
    {"Season ends in 2d 14h", "Sans", 22, {400, 30}},
    {"Friends 🏁 Club 🏆 Shop 🛒 Garage 🔧", "Sans", 22, {700, 30}},
    {"Your best drift: 18 240 points. Can you beat it tonight?", "Sans", 28, {400, 140}, true},
};

std::unique_ptr<engine::FontLibrary>& Fonts() {
    static auto fonts = engine::FontLibrary::Load(std::string(SKARVOLE_SOURCE_ASSETS) + "/texts/Fonts.yaml");
    return fonts;
}

size_t LayOutScreen(engine::TextSystem& text) {
    size_t glyphs = 0;
    for (const Label& label : Screen) {
        engine::TextSettings settings;
        settings.Font = label.Font;
        settings.Size = label.Size;
        settings.BestFit = label.BestFit;
        settings.BestFitMinSize = 14;
        settings.BestFitMaxSize = label.Size;
        const engine::TextLayout layout = text.Layout(label.Text, settings, label.Box);
        glyphs += layout.Quads.size();
        benchmark::DoNotOptimize(layout.Quads.data());
    }
    return glyphs;
}

// Items per second are glyphs per second; a thousandth of it is glyphs per millisecond.
void ReportGlyphRate(benchmark::State& state, size_t glyphsPerScreen) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * glyphsPerScreen));
    state.counters["glyphs"] = static_cast<double>(glyphsPerScreen);
}

// A rebuild of the same screen: shaping comes from the cache, glyphs from the atlas.
void TextScreenRebuild(benchmark::State& state) {
    engine::TextSystem text(*Fonts());
    size_t glyphs = LayOutScreen(text);
    for ([[maybe_unused]] auto _ : state)
        glyphs = LayOutScreen(text);
    ReportGlyphRate(state, glyphs);
}
BENCHMARK(TextScreenRebuild)->Unit(benchmark::kMicrosecond);

// New texts on every pass (shaped again), glyphs already in the atlas.
void TextScreenReshaped(benchmark::State& state) {
    engine::TextSystem text(*Fonts());
    size_t glyphs = LayOutScreen(text);
    for ([[maybe_unused]] auto _ : state) {
        text.ClearCache();
        glyphs = LayOutScreen(text);
    }
    ReportGlyphRate(state, glyphs);
}
BENCHMARK(TextScreenReshaped)->Unit(benchmark::kMicrosecond);

// The first time a screen is seen: shaping and rasterising every glyph.
void TextScreenFirstSight(benchmark::State& state) {
    size_t glyphs = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<engine::TextSystem>(*Fonts());
        state.ResumeTiming();
        glyphs = LayOutScreen(*text);
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    ReportGlyphRate(state, glyphs);
}
BENCHMARK(TextScreenFirstSight)->Unit(benchmark::kMillisecond);

} // namespace
