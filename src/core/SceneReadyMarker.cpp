#include "core/SceneReadyMarker.h"

#include "core/LoadingServices.h"
#include "engine/base/Log.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "host/Platform.h"
#include "meta/MainUI.h"

COMPONENT(SceneReadyMarker, BASE(ui::MPBehaviour<>),
          FIELDS(ShadowDistance, DisableAntiAliasingOnOpenGL2, EnableAtCreate, DisablePhysics, Ready));

int32_t SceneReadyMarker::OriginalAntialiasing = -1;

namespace {

constexpr int LowTargetFPS = 30;
constexpr int HighTargetFPS = 60;
constexpr float FullRenderScale = 1.0f;
constexpr float ReducedRenderScaleOnPhone = 0.5f;
constexpr float ReducedRenderScaleElsewhere = 0.75f;

} // namespace

int SceneReadyMarker::CurrentTargetFPS() {
    return loading::IsLowEnd() || loading::IsLowPowerMode() ? LowTargetFPS : HighTargetFPS;
}

float SceneReadyMarker::GetRenderScale() {
    if (ui::Singleton<MainUI>::Instance().Get() || !loading::ReducedQualityChosen()) return FullRenderScale;
    return host::Platform::IsAndroid() ? ReducedRenderScaleOnPhone : ReducedRenderScaleElsewhere;
}

void SceneReadyMarker::OnCreate() {
    MPBehaviour<>::OnCreate();
    for (const engine::Ref<engine::Object>& object : EnableAtCreate)
        if (engine::Object* alive = object.Get()) alive->SetActive(true);
}

void SceneReadyMarker::OnActivate() {
    const int targetFPS = CurrentTargetFPS();
    engine::Log::Info("loading", "Setting target FPS {}", targetFPS);
    engine::Time::SetTargetFrameRate(targetFPS);

    if (engine::RenderWorld* renderer = engine::RenderWorld::Current()) {
        engine::RenderSettings& settings = renderer->Settings;
        settings.ShadowDistance = ShadowDistance;
        if (OriginalAntialiasing < 0) OriginalAntialiasing = settings.SampleCount;
        if (DisableAntiAliasingOnOpenGL2 && (loading::IsLowEnd() || loading::IsIpad())) {
            settings.SampleCount = 1;
            engine::Log::Info("loading", "Disabling antialiasing");
        } else {
            engine::Log::Info("loading", "Setting antialiasing {}", OriginalAntialiasing);
            settings.SampleCount = OriginalAntialiasing;
        }
        if (loading::IsLowEnd()) settings.Shadows = false;
        settings.RenderScale = GetRenderScale();
    }
    if (engine::Scene* scene = GetObject().GetScene()) scene->PhysicsEnabled = !DisablePhysics;
}
