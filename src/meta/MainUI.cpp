#include "meta/MainUI.h"

#include "core/Game.h"
#include "core/SceneReadyMarker.h"
#include "engine/reflect/Reflect.h"

COMPONENT(MainUI, BASE(ui::MPBehaviour<>), FIELDS(startPage));

void MainUI::OnFirstFrame() {
    StartRoutine(StartUpCo());
}

engine::Routine MainUI::StartUpCo() {
    Game::Ready = true;
    ui::Singleton<SceneReadyMarker>::DoIfNotNull([](SceneReadyMarker& marker) { marker.Ready = true; });
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.ProcessSchema(); });
    co_return;
}
