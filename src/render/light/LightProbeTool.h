#pragma once

#include "engine/graphics/SphericalHarmonics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

class LightProbeLight;
class RTLightingHelper;

/// Builds ambient light at run time from the coloured markers (`LightProbeLight`) below it: the scene's, or, with a
/// special camera target, only that camera's.
class LightProbeTool : public engine::Component {
public:
    float MainLightOverflow = 0.0f;                    ///< "_MainLightOverflow".
    float LightProbeOverflow = 1.0f;                   ///< "_LightProbeOverflow".
    float GBMaskInterpretation = 0.0f;                 ///< "_GBLMaskParams".
    engine::Ref<RTLightingHelper> SpecialCameraTarget; ///< Optional: the camera this tool lights alone.

    engine::SphericalHarmonics currentProbe;
    std::vector<engine::Ref<LightProbeLight>> Lights; ///< The markers, collected once.

    /// Builds the probe from the markers and makes it the ambient light, with the three globals.
    void Recompute();

    void OnActivate() override;

private:
    bool collected = false;
};
