#include "core/LoadingUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/SceneReadyMarker.h"
#include "core/TipSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Scenes.h"
#include "engine/assets/Templates.h"
#include "engine/assets/TextResource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Memory.h"
#include "engine/base/Text.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "host/Platform.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "render/SkyboxSetter.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>

using engine::Camera;
using engine::NextFrame;
using engine::Time;

COMPONENT(LoadingUI, BASE(ui::MPBehaviour<>),
          FIELDS(GamePrefab, OPTIONAL(Icon), StartingScene, TutorialScene, MinLoadingTime, OPTIONAL(LoadingIndicator),
                 OPTIONAL(TipLine)));

LoadingUI::GameMode LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
LoadingUI::GameSubmode LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
schema::MetaGame::Zone LoadingUI::CurrentZone = schema::MetaGame::Zone1;
int32_t LoadingUI::TrackGenerationSeed = 0;
std::shared_ptr<Chest> LoadingUI::SpeedChest;
schema::MetaGame::ECard LoadingUI::PrescribedCar = schema::MetaGame::ROOKIE;
int32_t LoadingUI::TutorialCollectedCoins = 0;
std::string LoadingUI::LastLoadedLevel;
bool LoadingUI::DebugLoading = true;

namespace {

/// The sound of a race about to load.
constexpr const char* StartRaceSound = "StartRace";
/// Where the bar starts on the phone's page: above 0, so that the page shows at once.
constexpr float PageStartProgress = 0.001f;
/// The phone's page closes at a negative progress.
constexpr float PageClosed = -1.0f;
/// Frames of handing the cameras back after the ready wait; the phone's GL surface needs some more.
constexpr int RestoreFrames = 3;
constexpr int ExtraRestoreFramesOnAndroid = 6;
/// Shader keywords of the warm-up: the sun's shadows, the cars' lights at night, and a scene without fog.
constexpr const char* ShadowsKeyword = "_SHADOWS";
constexpr const char* CarLightsKeyword = "_LIGHTS";
constexpr const char* NoFogKeyword = "NO_FOG";
/// The text of the Chinese edition's health notice.
constexpr const char* HealthNoticeAsset = "texts/HealthNotice";

double SecondsSince(double start) {
    return Time::PreciseGameTime() - start;
}

engine::Scenes* SceneLoader() {
    return engine::World::Current().Get<engine::Scenes>();
}

/// Drops what only the scene that was left used and hands the memory that the load freed back to the system: the
/// new scene has taken what it shares with the old one.
void ReleaseLeftovers() {
    if (engine::Assets* assets = engine::Assets::OfCurrentWorld()) assets->UnloadUnused();
    engine::ReturnFreedMemory();
}

bool SceneIsReady() {
    SceneReadyMarker* marker = ui::Singleton<SceneReadyMarker>::Instance().Get();
    return marker && marker->Ready;
}

} // namespace

void LoadingUI::OnCreate() {
    MPBehaviour<>::OnCreate();
    // A later scene's copy has been switched off and is on its way out.
    if (ui::Singleton<LoadingUI>::Instance().Get() != this) return;
    Stage(1);
    const bool hasSave = GamePlayer::HasSave();
    if (!hasSave) Game::TAn(Game::LoadUIAwake);

    firstTime = true;
    SetBar(firstTimBar);
    currentTip = ICPMessage();
    ShowOnPage(firstTimBar);
    SetIconAlpha(0);
    Stage(2);

    const GameSettings& settings = Game::settings();
    std::string level;
    if (hasSave || (settings.CNVersion && settings.CNVersionReview)) {
        Stage(3);
        level = StartingScene;
    } else {
        Stage(4);
        Game::TAn(Game::StartLoadRace);
        Mode = GameMode::TUTORIAL;
        TrackGenerationSeed = 0;
        level = TutorialScene;
    }
    LoadLevel(level);
}

void LoadingUI::LoadLevel(std::string level, std::optional<schema::MetaGame::Zone> zone, LevelLoadFinished done) {
    engine::World& world = engine::World::Current();
    Time::SetTimeScale(1);
    if (level.starts_with(RaceScenePrefix))
        if (auto* audio = world.Get<engine::AudioSystem>()) audio->PlayGroup(StartRaceSound);
    Stage(5);
    if (zone) CurrentZone = ClampZone(*zone);
    LastLoadedLevel = level;

    if (LoadingUI* loader = ui::Singleton<LoadingUI>::Instance().Get()) {
        Stage(5);
        // The scene's files are read beside the loading screen's first frames instead of on the frame that builds
        // the scene; the hub is built from its template on the first load.
        if (engine::Assets* assets = world.Get<engine::Assets>())
            assets->PrefetchYaml({"scenes/" + level, "templates/" + loader->GamePrefab});
        loader->GetObject().SetActive(true);
        loader->StartRoutine(loader->LoadLevelCo(std::move(level), std::move(done)));
        return;
    }
    if (engine::Scenes* scenes = SceneLoader()) scenes->Load(level);
    if (done) done();
}

engine::Routine LoadingUI::LoadLevelCo(std::string level, LevelLoadFinished done) {
    Stage(6);
    const int thisLoad = ++loadsStarted;
    disabledCameras.clear();
    pageProgress = PageStartProgress;
    currentTip = TipSystem::GetTip();
    if (firstTime) co_await FadeInCo();

    Stage(9);
    const float bar = firstTime ? firstTimBar + firstTimBarAmount : 0.0f;
    SetBar(bar);
    ShowProgress(bar);
    co_await NextFrame();
    co_await NextFrame();
    CheckCameras();
    if (thisLoad != loadsStarted) co_return;

    co_await LoadSceneCo(std::move(level), std::move(done), thisLoad);
    // A load asked for meanwhile has taken the scene loader and the screen over.
    if (thisLoad != loadsStarted) co_return;
    if (loadedLevel) co_await WaitUntilReadyCo();
    co_await HandBackCo(loadedLevel.value_or(std::string()));
}

engine::Routine LoadingUI::FadeInCo() {
    Stage(7);
    const double start = Time::PreciseGameTime();
    const double fade = MinLoadingTime * 0.5;
    while (SecondsSince(start) < fade) {
        const float faded = float(SecondsSince(start) / fade);
        const float bar = firstTimBar + faded * firstTimBarAmount;
        ShowProgress(bar);
        SetBar(bar);
        SetIconAlpha(faded);
        co_await NextFrame();
        CheckCameras();
    }
    SetIconAlpha(1);
    CreateHub();
    Stage(8);
}

engine::Routine LoadingUI::LoadSceneCo(std::string level, LevelLoadFinished done, int thisLoad) {
    Stage(10);
    loadedLevel.reset();
    // The engine reads and builds scenes in its own end-of-frame step: there is no background priority to raise.
    if (level == StartingScene && !Game::gamePlayer) Game::TAn(Game::StartLoadMG);
    engine::Scenes* scenes = SceneLoader();
    std::shared_ptr<engine::SceneLoad> load = scenes->LoadAsync(level);
    const double start = Time::PreciseGameTime();
    const float base = firstTime ? firstTimBar + firstTimBarAmount : 0.0f;
    float shown = base;
    bool callbackPending = true;
    auto runCallback = [&] {
        if (!callbackPending) return;
        callbackPending = false;
        if (done) done();
    };
    while (!(load->Done() && load->Error().empty() && SecondsSince(start) >= MinLoadingTime)) {
        if (thisLoad != loadsStarted) co_return;
        if (load->Done() && !load->Error().empty()) {
            if (level == StartingScene) {
                engine::Log::Error("loading", "the meta scene \"{}\" cannot load either; the loading screen gives up",
                                   level);
                co_return;
            }
            // Better the meta screen than a loading screen that never ends.
            engine::Log::Error("loading", "scene \"{}\" cannot load; loading \"{}\" instead", level, StartingScene);
            level = StartingScene;
            LastLoadedLevel = level;
            load = scenes->LoadAsync(level);
        }
        const float progress = std::min(load->Progress(), float(SecondsSince(start) / MinLoadingTime));
        // The starting scene loaded instead of one that cannot starts its progress again: the bar waits for it.
        shown = std::max(shown, base + progress * (1 - base));
        const float bar = shown;
        SetBar(bar);
        ShowProgress(bar);
        if (load->Done() && load->Error().empty()) runCallback();
        CheckCameras();
        co_await NextFrame();
    }
    // The bar's value at the frame the wait ends: full, for the wait on the scene's start-up.
    SetBar(1);
    ShowProgress(1);
    runCallback();
    loadedLevel = level;
}

engine::Routine LoadingUI::WaitUntilReadyCo() {
    Stage(11);
    // A scene loaded through the loader holds a marker that becomes ready; the wait has no limit.
    for (;;) {
        const bool ready = SceneIsReady();
        CheckCameras();
        co_await NextFrame();
        if (ready) break;
    }
}

engine::Routine LoadingUI::HandBackCo(std::string level) {
    Stage(12);
    if (level == TutorialScene && !Game::gamePlayer) Game::TAn(Game::EndLoadRace);
    if (level == StartingScene) Game::TAn(Game::EndLoadMG);
    firstTime = false;
    ReleaseLeftovers();
    WarmupShaders();
    RestoreCamera();
    co_await NextFrame();

    const int restoreFrames = RestoreFrames + (host::Platform::IsAndroid() ? ExtraRestoreFramesOnAndroid : 0);
    for (int frame = 0; frame < restoreFrames; ++frame) {
        RestoreCamera();
        if (frame + 1 < restoreFrames) co_await NextFrame();
    }

    Stage(13);
    ShowOnPage(PageClosed);
    RestoreCamera();
    co_await NextFrame();

    RestoreCamera();
    ShowOnPage(PageClosed);
    // The routine ends here: it belongs to the object it switches off.
    GetObject().SetActive(false);
}

void LoadingUI::CreateHub() {
    engine::Templates* templates = engine::World::Current().Get<engine::Templates>();
    if (!templates) {
        engine::Log::Error("loading", "no templates to build the hub \"{}\" from", GamePrefab);
        return;
    }
    try {
        templates->Spawn(GamePrefab);
    } catch (const std::exception& error) {
        engine::Log::Error("loading", "cannot build the hub: {}", error.what());
    }
}

void LoadingUI::CheckCameras() {
    // Switching a camera off takes it out of the engine's list: walk a copy.
    const std::vector<Camera*> enabled = Camera::AllCameras();
    for (Camera* camera : enabled) {
        engine::Ref<Camera> handle(camera);
        if (camera->GetObject().Tag == Camera::MainTag) Game::LoadingMainCamera = handle;
        camera->SetEnabled(false);
        if (std::find(disabledCameras.begin(), disabledCameras.end(), handle) == disabledCameras.end())
            disabledCameras.push_back(handle);
    }
}

void LoadingUI::RestoreCamera() {
    const std::vector<engine::Ref<Camera>> snapshot = disabledCameras;
    for (const engine::Ref<Camera>& handle : snapshot) {
        Camera* camera = handle.Get();
        if (!camera) continue;
        camera->SetEnabled(true);
        std::erase(disabledCameras, handle);
    }
    if (Camera* main = Game::MainCamera()) main->SetEnabled(true);
}

std::vector<std::vector<std::string>> LoadingUI::WarmupKeywordSets(bool night, bool fog) {
    // In our shaders the sun's shadows and the cars' lights are keywords the renderer sets per draw, and fog is on
    // unless switched off.
    std::vector<std::string> lighting;
    if (night) lighting.push_back(CarLightsKeyword);
    if (!fog) lighting.push_back(NoFogKeyword);
    return {{ShadowsKeyword}, lighting};
}

void LoadingUI::WarmupShaders() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!renderer) return;
    const auto began = std::chrono::steady_clock::now();
    const std::vector<std::vector<std::string>> lightingSets =
        WarmupKeywordSets(SkyboxSetter::IsEnvironmentNight, renderer->Settings.Fog);
    // Height-masked particles switch their mask by keyword, with or without fog.
    const std::vector<std::vector<std::string>> maskedParticleSets = {
        {"_MODE_DISABLED", "FOG_LINEAR"}, {"_MODE_MASKED", "FOG_LINEAR"}, {"_MODE_DISABLED"}, {"_MODE_MASKED"}};

    const std::vector<std::shared_ptr<engine::Shader>> shaders = renderer->GetGraphics().Shaders().Loaded();
    int variants = 0;
    for (const std::shared_ptr<engine::Shader>& shader : shaders) {
        const bool masked = engine::ToLower(shader->Name()).find("particleheightmasked") != std::string::npos;
        for (const std::vector<std::string>& keywords : masked ? maskedParticleSets : lightingSets) {
            try {
                shader->WarmUp(keywords);
                ++variants;
            } catch (const engine::GraphicsError& error) {
                engine::Log::Warning("loading", "Warmup warning: {}", error.what());
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    engine::Log::Info("loading", "Shader Warmup: {}s {} {}", seconds, shaders.size(), variants);
}

std::string LoadingUI::ICPMessage() {
    if (!Game::settings().CNVersion) return {};
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    std::shared_ptr<engine::TextResource> notice =
        assets ? assets->Load<engine::TextResource>(HealthNoticeAsset) : nullptr;
    if (!notice) {
        engine::Log::Error("loading", "the Chinese edition has no health notice ({})", HealthNoticeAsset);
        return {};
    }
    return notice->Text;
}

std::string LoadingUI::ZoneScene(schema::MetaGame::Zone zone) {
    const char* name = boost::describe::enum_to_string(ClampZone(zone), "Zone1");
    return std::string(RaceScenePrefix) + name;
}

schema::MetaGame::Zone LoadingUI::ClampZone(int64_t zone) {
    return schema::MetaGame::Zone(std::clamp<int64_t>(zone, 0, schema::MetaGame::ZoneCount - 1));
}

schema::MetaGame::Zone LoadingUI::DuelZone(int32_t challengeHash, int zoneCount) {
    if (zoneCount <= 0) return schema::MetaGame::Zone1;
    // The magnitude of the most negative hash does not fit a signed 32-bit number.
    const uint32_t magnitude = challengeHash < 0 ? 0u - uint32_t(challengeHash) : uint32_t(challengeHash);
    return ClampZone(int64_t(magnitude % uint32_t(zoneCount)));
}

void LoadingUI::SetBar(float bar) {
    if (engine::Slider* slider = LoadingIndicator.Get()) slider->SetValue(bar, false);
}

void LoadingUI::SetIconAlpha(float alpha) {
    if (engine::Image* icon = Icon.Get()) icon->SetColor({1.0f, 1.0f, 1.0f, alpha});
}

void LoadingUI::ShowProgress(float bar) {
    pageProgress = std::max(pageProgress, bar);
    ShowOnPage(pageProgress);
}

void LoadingUI::ShowOnPage(float progress) {
    CloudKit::ShowLoadingScreen(progress, false, currentTip);
    if (engine::Text* tip = TipLine.Get()) tip->SetText(currentTip);
}

void LoadingUI::Stage(int number) {
    if (DebugLoading) engine::Log::Info("loading", "Loading Stage {}", number);
}
