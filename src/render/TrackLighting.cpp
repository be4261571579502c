#include "render/TrackLighting.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/graphics/components/Camera.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneTraits.h"
#include "engine/scene/World.h"
#include "race/ZoneRace.h"
#include "raceui/TutorialSettings.h"
#include "render/BetterShadowCulling.h"
#include "render/CameraEffects.h"
#include "render/SkyboxSetter.h"

COMPONENT(TrackLighting, BASE(ui::MPBehaviour<>), FIELDS(Alternatives));

std::map<std::string, int> TrackLighting::prevZoneLightingID;

namespace {

std::string ActiveSceneName() {
    return engine::World::Current().ActiveScene().Name();
}

} // namespace

void TrackLighting::OnCreate() {
    MPBehaviour<>::OnCreate();
    // Before any car takes a camera into its rig, each camera's own place is recorded.
    for (const engine::Ref<SkyboxSetter>& alternative : Alternatives)
        if (SkyboxSetter* setter = alternative.Get()) setter->PrepareCamera();
}

void TrackLighting::OnFirstFrame() {
    StartRoutine(StartCo());
}

void TrackLighting::SetAlternative(SkyboxSetter& alternative) {
    Current = engine::Ref<SkyboxSetter>(&alternative);
    for (const engine::Ref<SkyboxSetter>& each : Alternatives)
        if (SkyboxSetter* setter = each.Get()) {
            setter->PrepareCamera();
            setter->ResetCamera();
        }
    // All others go first, so that their material swaps are withdrawn before the new one makes its own.
    int chosen = -1;
    for (size_t i = 0; i < Alternatives.size(); ++i) {
        SkyboxSetter* setter = Alternatives[i].Get();
        if (!setter) continue;
        if (setter == &alternative) {
            chosen = int(i);
            continue;
        }
        setter->ResetCamera();
        setter->GetObject().SetActive(false);
    }
    alternative.PrepareCamera();
    alternative.GetObject().SetActive(true);
    Game::SetMainCamera(alternative.MainCamera.Get());
    if (chosen >= 0) Remember(chosen);
    if (engine::Camera* camera = alternative.MainCamera.Get())
        ui::Singleton<CameraEffects>::DoIfNotNull([camera](CameraEffects& effects) { effects.Apply(*camera); });
    ui::Multiton<BetterShadowCulling>::DoIfNotNull([](BetterShadowCulling& culling) {
        culling.UpdateMainCamera();
        culling.Restart();
    });
}

void TrackLighting::NextLighting() {
    if (Alternatives.empty()) return;
    size_t active = 0;
    for (size_t i = 0; i < Alternatives.size(); ++i)
        if (SkyboxSetter* setter = Alternatives[i].Get(); setter && setter->GetObject().ActiveSelf()) {
            active = i;
            break;
        }
    if (SkyboxSetter* next = Alternatives[(active + 1) % Alternatives.size()].Get()) SetAlternative(*next);
    // Still to call here: Car::SetupCamera on the race controller's player car, so that its rig takes the new
    // alternative's base pose.
}

void TrackLighting::Remember(int index) {
    prevZoneLightingID[ActiveSceneName()] = index;
}

engine::Routine TrackLighting::StartCo() {
    ZoneRace* race = nullptr;
    while (!(race = ui::Singleton<ZoneRace>::Instance().Get()))
        co_await engine::NextFrame{};
    // The tutorial is always seen in the light its settings name; without one it takes the ordinary draw, so that
    // it never waits for a lighting that does not come.
    if (LoadingUI::Mode == LoadingUI::GameMode::TUTORIAL) {
        const TutorialSettings* tutorial = race->GetObject().GetComponent<TutorialSettings>();
        if (SkyboxSetter* chosen = tutorial ? tutorial->Lighting.Get() : nullptr) {
            SetAlternative(*chosen);
            co_return;
        }
    }
    if (Alternatives.empty()) co_return;
    const int count = int(Alternatives.size());
    int index = engine::Random::Range(0, count);
    const auto previous = prevZoneLightingID.find(ActiveSceneName());
    if (previous != prevZoneLightingID.end())
        for (int redraw = 0; redraw < MaxRedraws && index == previous->second && count > 1; ++redraw)
            index = engine::Random::Range(0, count);
    if (SkyboxSetter* setter = Alternatives[size_t(index)].Get()) SetAlternative(*setter);
}
