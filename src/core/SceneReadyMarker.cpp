/*
 * Applies a scene's quality settings when its marker activates, and tells other classes which
 * frame rate and render scale to aim for. The choices rest on the device, the power mode and the
 * player's quality setting. The sample count found first is kept across scenes, so a scene that
 * lowers it does not lower it for the next.
 */
#include "core/SceneReadyMarker.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Platform.h"
#include "meta/MainUI.h"
#include "net/CloudKit.h"
#include "profile/LowImportantData.h"

COMPONENT(SceneReadyMarker, BASE(ui::MPBehaviour<>),
          FIELDS(ShadowDistance, DisableAntiAliasingOnOpenGL2, EnableAtCreate, DisablePhysics, Ready));

int32_t SceneReadyMarker::OriginalAntialiasing = -1;

namespace {

/// The player chose reduced quality in the settings. Before the hub has loaded the statistics (the first scene),
/// the stored copy answers.
bool ReducedQualityChosen() {
    if (Game::lowImportantData) return Game::lowImportantData->ReducedQuality;
    engine::World* world = engine::World::TryCurrent();
    // Without a world or its key-value store the saved copy is not consulted, and the answer is
    // full quality.
    if (!world || !world->Get<engine::KeyValueStore>()) return false;
    const std::shared_ptr<LowImportantData> stored = LowImportantData::Load();
    return stored && stored->ReducedQuality;
}

constexpr int LowTargetFPS = 30;
constexpr int HighTargetFPS = 60;
constexpr float FullRenderScale = 1.0f;
constexpr float ReducedRenderScaleOnPhone = 0.5f;
constexpr float ReducedRenderScaleElsewhere = 0.75f;

} // namespace

int SceneReadyMarker::CurrentTargetFPS() {
    return Game::IsLowEnd() || CloudKit::IsLowPowerMode(false) ? LowTargetFPS : HighTargetFPS;
}

float SceneReadyMarker::GetRenderScale() {
    // The meta screen is recognised by a live `MainUI`. It is tested first, so the player's choice
    // is not even read there.
    if (ui::Singleton<MainUI>::Instance().Get() || !ReducedQualityChosen()) return FullRenderScale;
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
        // Captured once, before the first overwrite below: a later capture could read the 1 that
        // an earlier scene had set. Starting from 4 samples, a weak device's scene with the flag
        // runs at 1, and the next scene without it gets 4 back.
        if (OriginalAntialiasing < 0) OriginalAntialiasing = settings.SampleCount;
        if (DisableAntiAliasingOnOpenGL2 && (Game::IsLowEnd() || Game::IsIpad())) {
            settings.SampleCount = 1;
            engine::Log::Info("loading", "Disabling antialiasing");
        } else {
            engine::Log::Info("loading", "Setting antialiasing {}", OriginalAntialiasing);
            settings.SampleCount = OriginalAntialiasing;
        }
        if (Game::IsLowEnd()) settings.Shadows = false;
        // A starting value where a `RenderScaleOptimizer` runs, since that component writes the
        // scale again each frame.
        settings.RenderScale = GetRenderScale();
    }
    if (engine::Scene* scene = GetObject().GetScene()) scene->PhysicsEnabled = !DisablePhysics;
}
