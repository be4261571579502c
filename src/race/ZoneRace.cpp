#include "race/ZoneRace.h"

#include "core/SceneReadyMarker.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"

COMPONENT(ZoneRace, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(PreviewCamera), PreviewCameraShadowDistance, DebugCar, DebugCarSkin, DebugCarLevel,
                 DebugRingCount, DebugFullTrack, DebugRandomSeed, DebugOpponentCar, DebugOpponentCarSkin,
                 DebugOpponentCarLevel, OPTIONAL(Control), UseGhosts, DifficultyControl, DebugSpecifiedRace));

float ZoneRace::SegmentNearDistance = 5.0f;

ZoneRace::ZoneRace() = default;
ZoneRace::~ZoneRace() = default;

namespace {

engine::RenderSettings* CurrentRenderSettings() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    return renderer ? &renderer->Settings : nullptr;
}

} // namespace

void ZoneRace::OnCreate() {
    MPBehaviour<>::OnCreate();
    if (engine::RenderSettings* settings = CurrentRenderSettings()) originalShadowDistance = settings->ShadowDistance;
}

void ZoneRace::OnRemoved() {
    MPBehaviour<>::OnRemoved();
    if (engine::RenderSettings* settings = CurrentRenderSettings()) settings->ShadowDistance = originalShadowDistance;
}

void ZoneRace::MarkSceneReady() {
    ui::Singleton<SceneReadyMarker>::DoIfNotNull([](SceneReadyMarker& marker) { marker.Ready = true; });
}

bool ZoneRace::IsSwappingCar() const {
    return swapingPlayerCar;
}

void ZoneRace::OnFirstFrame() {
    StartRoutine(StartUpCo());
}

engine::Routine ZoneRace::StartUpCo() {
    // The scene's objects are all in place by the first frame; nothing of the track is generated yet.
    MarkSceneReady();
    co_return;
}
