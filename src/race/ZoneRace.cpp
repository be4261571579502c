#include "race/ZoneRace.h"

#include "core/SceneReadyMarker.h"
#include "engine/reflect/Reflect.h"

COMPONENT(ZoneRace, BASE(ui::MPBehaviour<>));

void ZoneRace::MarkSceneReady() {
    ui::Singleton<SceneReadyMarker>::DoIfNotNull([](SceneReadyMarker& marker) { marker.Ready = true; });
}

void ZoneRace::OnFirstFrame() {
    StartRoutine(StartUpCo());
}

engine::Routine ZoneRace::StartUpCo() {
    // The scene's objects are all in place by the first frame; nothing of the track is generated yet.
    MarkSceneReady();
    co_return;
}
