/*
 * Steers the render scale by feedback: the first frame takes the bounds from `SceneReadyMarker`
 * and looks up car selection, then each frame turns the smoothed frame time into a rate, steps the
 * scale and hands it to the renderer.
 */
#include "core/RenderScaleOptimizer.h"

#include "core/SceneReadyMarker.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "raceui/CoreCarSelectionUI.h"

#include <algorithm>

COMPONENT(RenderScaleOptimizer);

float RenderScaleOptimizer::Adapted(float fps, int targetFPS) const {
    float scale = CurrentScale;
    // With a target of 60, rates below 56 step down, rates above 58 step up, and 56 to 58 hold.
    if (fps < float(targetFPS) - LowerBelow)
        scale -= Step;
    else if (fps > float(targetFPS) - RaiseAbove)
        scale += Step;
    return std::clamp(scale, MinRenderScale, std::max(MinRenderScale, RenderScale));
}

void RenderScaleOptimizer::OnFirstFrame() {
    MinRenderScale = LowestScale;
    RenderScale = CurrentScale = SceneReadyMarker::GetRenderScale();
    ccs = ui::Singleton<CoreCarSelectionUI>::Instance();
}

void RenderScaleOptimizer::OnFrame() {
    const CoreCarSelectionUI* selection = ccs.Get();
    if (!selection || selection->Ready) {
        const float fps = 1.0f / engine::Time::SmoothDeltaTime();
        CurrentScale = Adapted(fps, SceneReadyMarker::CurrentTargetFPS());
    } else {
        CurrentScale = RenderScale;
    }
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current()) renderer->Settings.RenderScale = CurrentScale;
}
