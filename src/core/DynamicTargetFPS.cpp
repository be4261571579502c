/*
 * Picks the menu's frame rate each frame: a touch or boost raises the wish, quiet frames lower it,
 * and the engine is told only when its rate differs.
 */
#include "core/DynamicTargetFPS.h"

#include "core/SceneReadyMarker.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "net/CloudKit.h"

COMPONENT(DynamicTargetFPS);

bool DynamicTargetFPS::_FPSBoostTouch = false;

void DynamicTargetFPS::SetFPSBoost() {
    _FPSBoostTouch = true;
}

void DynamicTargetFPS::OnFrame() {
    const bool touched = engine::Input::Of(engine::World::Current()).PointerHeld();
    if (touched || _FPSBoostTouch) {
        _FPSBoostTouch = false;
        // A phone saving power stays at the idle rate even while touched.
        targetFramerate = CloudKit::IsLowPowerMode(true) ? IdleFPS : BoostFPS;
    } else if (targetFramerate > IdleFPS) {
        --targetFramerate;
    }
    // Every wish above 30 still asks for 60: it falls from 60 through 59 to 31 unchanged, and only
    // 30 switches the engine down.
    const int wanted = targetFramerate > IdleFPS ? BoostFPS : IdleFPS;
    if (engine::Time::TargetFrameRate() != wanted) engine::Time::SetTargetFrameRate(wanted);
}

void DynamicTargetFPS::OnDeactivate() {
    // Without a marker there is no rate to hand back, so the last one is left.
    if (ui::Singleton<SceneReadyMarker>::Instance().Get())
        engine::Time::SetTargetFrameRate(SceneReadyMarker::CurrentTargetFPS());
}
