/*
 * Builds a headless game from a settings struct and steps it one frame at a time, measuring the
 * wall-clock and processor time of each frame. The constructor opens the data folder first, since
 * the world's storage services and the host are built from it. RunUntil drives the game through
 * Frame, so LastFrameCpu afterwards tells of the last frame it ran. The memory figures are read
 * from the process status instead and cover the whole process, not one session.
 */
#include "game/GameSession.h"

#include "core/LoadingUI.h"
#include "core/SceneReadyMarker.h"
#include "engine/app/Application.h"
#include "engine/app/Driver.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Scenes.h"
#include "engine/graphics/GraphicsContext.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "race/car/Autodrive.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMilliseconds() {
    // This clock advances only while the calling thread runs, so time spent blocked adds nothing;
    // 2 s and 500,000,000 ns come out as 2500 ms.
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

/// A figure of this process's status in kilobytes, as megabytes.
double StatusMegabytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The field must include its colon. The number parser skips the padding and stops at the unit,
    // so "VmRSS:   204800 kB" gives 200.
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024.0;
    // Zero means that the field was not found, not that no memory is in use.
    return 0;
}

} // namespace

GameSession::GameSession(const Settings& settings) {
    engine::Options options;
    options.Drive = true;
    options.Width = settings.Width;
    options.Height = settings.Height;
    options.Seed = settings.Seed;
    options.DataFolder = settings.Data;
    options.Scene = settings.Scene;
    options.Server = "none";
    options.AssetFolders = {SKARVOLE_SOURCE_ASSETS};
    // The card pictures the build renders from the car models, as the game lays them over the drawn stand-ins.
    if (std::filesystem::is_directory(SKARVOLE_CAR_PICTURES)) options.AssetFolders.push_back(SKARVOLE_CAR_PICTURES);
    // Overlays go in after the game's own folders because the later folder wins.
    options.AssetFolders.insert(options.AssetFolders.end(), settings.Overlays.begin(), settings.Overlays.end());
    folder = std::make_unique<engine::DataFolder>(engine::DataFolder::Open(options.DataFolder));
    application = std::make_unique<engine::Application>(options);
    application->Ports().Autodrive = [](bool on) { Autodrive::Set(on); };
    engine::World& world = application->GetWorld();
    world.Set(std::make_shared<engine::KeyValueStore>(*folder));
    world.Set(std::make_shared<engine::DataFolder>(*folder));
    host::Host& phone = host::Host::Install(world, *folder, host::HostOptions{});
    if (auto document = world.Get<engine::Assets>()->Locate("settings/RemoteSettings", {".json"}))
        phone.RemoteSettings.SetServerDocument(*document);
    if (auto* renderer = world.Get<engine::RenderWorld>()) renderer->DrawsEveryFrame = settings.Drawing;
}

GameSession::~GameSession() {
    // The autodrive is switched through a static call, so it is turned off here rather than left
    // to end with the session.
    Autodrive::Set(false);
    application.reset();
}

engine::World& GameSession::World() {
    return application->GetWorld();
}

engine::DriverPorts& GameSession::Ports() {
    return application->Ports();
}

void GameSession::SetDrawing(bool drawing) {
    if (auto* renderer = application->GetWorld().Get<engine::RenderWorld>()) renderer->DrawsEveryFrame = drawing;
}

double GameSession::Frame(float seconds) {
    const auto started = Clock::now();
    const double cpuStarted = ThreadCpuMilliseconds();
    application->GetWorld().Frame(seconds);
    // The rasteriser runs on threads of its own: the frame is done when its picture is.
    engine::GraphicsContext::Finish();
    // Read after the finish call, so this thread's own share of completing the picture is counted.
    lastFrameCpu = ThreadCpuMilliseconds() - cpuStarted;
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

bool GameSession::RunUntil(const std::function<bool()>& done, float limit, float seconds) {
    // The condition is tested before each frame, so one that already holds costs no frame. With a
    // limit of 1 and steps of 0.25, five frames run before the last test below. The step must be
    // positive for the limit to be reached.
    for (float passed = 0; passed <= limit; passed += seconds) {
        if (done()) return true;
        if (application->GetWorld().QuitRequested()) return false;
        Frame(seconds);
    }
    return done();
}

bool GameSession::SceneShown(const std::string& scene) {
    const engine::Scenes* scenes = application->GetWorld().Get<engine::Scenes>();
    if (!scenes || !scenes->Idle() || scenes->ActiveSceneName() != scene) return false;
    const SceneReadyMarker* marker = ui::Singleton<SceneReadyMarker>::Instance().Get();
    // A missing marker counts as not ready, whereas a missing loading screen below counts as gone.
    if (!marker || !marker->Ready) return false;
    const LoadingUI* loader = ui::Singleton<LoadingUI>::Instance().Get();
    return !loader || !loader->GetObject().ActiveInHierarchy();
}

double GameSession::PeakMegabytes() {
    // The kernel's high-water mark does not drop when memory is freed, so it includes whatever ran
    // earlier in this process.
    return StatusMegabytes("VmHWM:");
}

double GameSession::ResidentMegabytes() {
    return StatusMegabytes("VmRSS:");
}

double GameSession::AnonymousMegabytes() {
    return StatusMegabytes("RssAnon:");
}

} // namespace bench
