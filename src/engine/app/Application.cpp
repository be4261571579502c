#include "engine/app/Application.h"

#include "engine/app/WindowEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Scenes.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/base/Memory.h"
#include "engine/base/WallClock.h"
#include "engine/canvas/UiProbe.h"
#include "engine/canvas/UiSystem.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsContext.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fstream>
#include <iostream>

namespace engine {

namespace {

// A driven run starts on a fixed day, so that timers and dates repeat from run to run.
constexpr int64_t DrivenStartUnixSeconds = 1780315200; // 2026-06-01 12:00 UTC
// The driven phone's clock, kept in its data folder: a game started again on the same folder reads the time where
// the last one left it, as a phone's clock runs on while the game is closed (timers must not go back).
constexpr const char* DrivenClockFile = "driven-clock";
// Where a random player that ended the game leaves its script's line and its state for the next start.
constexpr const char* DrivenResumeFile = "driven-resume";

std::filesystem::path DrivenClockPath(const Options& options) {
    return options.DataFolder.empty() ? std::filesystem::path() : options.DataFolder / DrivenClockFile;
}

int64_t DrivenStartTicks(const Options& options) {
    const int64_t first = Date::FromUnixSeconds(DrivenStartUnixSeconds).Ticks();
    const std::filesystem::path path = DrivenClockPath(options);
    if (path.empty()) return first;
    std::ifstream file(path);
    int64_t stored = 0;
    if (!(file >> stored)) return first;
    return std::max(first, stored);
}

} // namespace

Application::Application(Options startOptions) : options(std::move(startOptions)), world(std::make_unique<World>()) {
    KeepLargeBlocksApart();
    if (options.Drive) {
        virtualClock = std::make_unique<FixedWallClock>(DrivenStartTicks(options));
        WallClock::SetCurrent(virtualClock.get());
        // Time in the background passes on a phone's real-time clock too, which the game measures pauses with.
        ports.AdvanceWallClock = [this](double seconds) {
            virtualClock->AdvanceSeconds(seconds);
            Time::Mutable().realTime += seconds;
        };
        ports.SetClockAhead = [this](double seconds) { virtualClock->AdvanceSeconds(seconds); };
        // A held clock leaves the frames out: however long the machine takes to play a race or to hear a reply,
        // the phone's time is the server's.
        if (!options.HeldClock)
            world->AddSystem(Phase::Input, "virtual wall clock",
                             [this] { virtualClock->AdvanceSeconds(double(Time::UnscaledDeltaTime())); });
        Random::Seed(int32_t(options.Seed));
    } else {
        Random::Seed(int32_t(WallClock::Current().UtcNowTicks()));
    }
    Assets& assets = world->Set(std::make_shared<Assets>(options.AssetFolders));
    // The window first: without a display the game ends with one line, before the sound card has had its say.
    InstallRenderer(assets);
    // A driven run must not depend on the machine's sound card: it mixes silently on its virtual clock.
    AudioSystem::Install(*world, assets, options.Drive ? AudioSystem::Output::Silent : AudioSystem::Output::Device);
    world->Set(std::make_shared<TextSystem>(FontLibrary::FromAssets(assets)));
    Templates& templates = world->Set(std::make_shared<Templates>(*world, assets));
    Scenes& scenes = world->Set(std::make_shared<Scenes>(*world, assets, templates));
    ConnectInput();
    ports.SceneReady = [this](std::string_view scene) {
        Scenes* loader = world->Get<Scenes>();
        return loader && loader->ActiveSceneName() == scene && loader->Idle();
    };
    ports.ActiveScene = [this] {
        Scenes* loader = world->Get<Scenes>();
        return loader ? loader->ActiveSceneName() : std::string();
    };
    if (!options.Scene.empty()) scenes.LoadAsync(options.Scene);
}

Application::~Application() {
    world.reset();
    if (!virtualClock) return;
    WallClock::SetCurrent(nullptr);
    if (const std::filesystem::path path = DrivenClockPath(options); !path.empty()) {
        std::ofstream file(path, std::ios::trunc);
        file << virtualClock->UtcNowTicks() << '\n';
        if (!file) Log::Error("drive", "cannot keep the clock in {}", path.string());
    }
}

void Application::InstallRenderer(const Assets& assets) {
    std::unique_ptr<GraphicsContext> context;
    if (options.Drive) {
        context = std::make_unique<HeadlessContext>(Vec2i{options.Width, options.Height});
    } else {
        auto created = std::make_unique<Window>(WindowOptions{"Skarvole", {options.Width, options.Height}});
        window = created.get();
        context = std::move(created);
    }
    std::vector<std::filesystem::path> shaderFolders;
    for (const auto& root : assets.Roots())
        shaderFolders.push_back(root / "shaders");
    RenderWorld& renderer = RenderWorld::Install(*world, std::make_shared<Graphics>(std::move(context), shaderFolders));
    // On a software rasteriser drawing is most of a frame's cost: a driven run draws what its shots look at.
    if (options.Drive) renderer.DrawsEveryFrame = options.DrawEveryFrame;
    if (!renderer.DrawsEveryFrame && options.DrawOneIn > 0) {
        // The world runs a copy of a system's function each frame: the count lives outside it.
        auto frames = std::make_shared<int>(0);
        world->AddSystem(Phase::Render, "drawing one frame in N", [&renderer, frames, every = options.DrawOneIn] {
            if (++*frames % every == 0) renderer.DrawFrame();
        });
    }
    ports.Screenshot = [&renderer](const std::filesystem::path& file) {
        if (!renderer.DrawsEveryFrame) renderer.DrawFrame();
        renderer.SaveScreenshot(file);
    };
}

void Application::ConnectInput() {
    Input& input = Input::Of(*world);
    input.SetScreen({float(options.Width), float(options.Height)});
    UiSystem::Of(*world);
    ports.Pointer = [&input](glm::vec2 pixels, bool held) { input.FeedMouseFromTop(pixels, held); };
    ports.Key = [&input](std::string_view name, bool down) {
        if (std::optional<Key> key = Input::KeyByName(name))
            input.FeedKey(*key, down);
        else if (down)
            Log::Error("input", "no key called \"{}\"", name);
    };
    ports.Type = [&input](std::string_view text) { input.FeedText(text); };
    auto probe = std::make_shared<UiProbe>(*world);
    ports.Locate = [probe](std::string_view name, std::string& why) { return probe->Locate(name, why); };
    ports.IsVisible = [probe](std::string_view name) { return probe->IsVisible(name); };
    ports.DescribeUi = [probe] { return probe->Describe(); };
}

int Application::Run() {
    return options.Drive ? RunDriven() : RunWindowed();
}

int Application::RunDriven() {
    Driver driver(*world, ports, std::cout);
    if (!options.DataFolder.empty()) driver.SetResumeFile(options.DataFolder / DrivenResumeFile);
    if (options.Script.empty()) return driver.Run(std::cin);
    std::ifstream script(options.Script);
    if (!script) {
        Log::Error("drive", "cannot read {}", options.Script.string());
        return 1;
    }
    return driver.Run(script);
}

int Application::RunWindowed() {
    using Clock = std::chrono::steady_clock;
    // A stall (a breakpoint, a slow load) must not turn into one huge step.
    constexpr float LongestFrameSeconds = 0.1f;
    WindowEvents events(*world, Input::Of(*world), *window);
    Clock::time_point last = Clock::now();
    while (!world->QuitRequested() && events.Pump()) {
        Clock::time_point now = Clock::now();
        float seconds = std::min(std::chrono::duration<float>(now - last).count(), LongestFrameSeconds);
        last = now;
        if (events.Minimised()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        world->Frame(seconds);
        // Vertical sync paces the loop where the desktop has it; the target rate caps it where not.
        int target = Time::TargetFrameRate();
        if (target > 0) {
            auto budget = std::chrono::duration<double>(1.0 / target);
            auto spent = Clock::now() - now;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    return 0;
}

} // namespace engine
