#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class CoreCarSelectionUI;

/// Lowers the render scale of a race scene in steps of 0.1 a frame while the frame rate falls short of the scene's
/// target, and raises it again while there is headroom; while car selection shows, the scene draws at full scale.
/// Not for menu scenes: their idle rate of 30 would pull the scale down to its minimum.
class RenderScaleOptimizer : public engine::Component {
public:
    /// Lowest render scale; 0.5 from the first frame.
    float MinRenderScale = 1.0f;
    /// Highest render scale, the scene's full scale; `SceneReadyMarker::GetRenderScale` from the first frame.
    float RenderScale = 1.0f;
    /// The render scale in use.
    float CurrentScale = 1.0f;
    /// The race scene's car selection, or none.
    engine::Ref<CoreCarSelectionUI> ccs;

    static constexpr float LowestScale = 0.5f;
    static constexpr float Step = 0.1f;
    /// Frames a second below the target that lower the scale, and above which it rises again.
    static constexpr float LowerBelow = 4.0f;
    static constexpr float RaiseAbove = 2.0f;

    /// The next scale for a measured rate against the target: one step down, one step up, or unchanged between
    /// the two bounds, within [`MinRenderScale`, `RenderScale`].
    float Adapted(float fps, int targetFPS) const;

    void OnFirstFrame() override;
    void OnFrame() override;
};
