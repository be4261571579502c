#include "render/light/LightProbeTool.h"

#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "render/RenderGlobals.h"
#include "render/light/LightProbeLight.h"
#include "render/light/RTLightingHelper.h"

COMPONENT(LightProbeTool,
          FIELDS(MainLightOverflow, LightProbeOverflow, GBMaskInterpretation, OPTIONAL(SpecialCameraTarget)));

void LightProbeTool::OnActivate() {
    if (SpecialCameraTarget) {
        SpecialCameraTarget->LightProbeTool = engine::Ref<::LightProbeTool>(this);
        return;
    }
    Recompute();
}

void LightProbeTool::Recompute() {
    currentProbe.Clear();
    if (!collected) {
        for (LightProbeLight* marker : GetObject().GetComponentsInChildren<LightProbeLight>(true))
            Lights.emplace_back(marker);
        collected = true;
    }
    const glm::vec3 centre = GetObject().WorldPosition();
    for (const engine::Ref<LightProbeLight>& marker : Lights) {
        if (!marker) continue;
        const glm::vec3 toward = marker->GetObject().WorldPosition() - centre;
        if (glm::length(toward) <= 0.0f) continue;
        const engine::Color& colour = marker->Color;
        currentProbe.AddDirectionalLight(glm::normalize(toward),
                                         glm::vec3(colour.R, colour.G, colour.B) * marker->Intensity);
    }
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current()) {
        renderer->Settings.Ambient = currentProbe;
        renderer->DrawnSettings().Ambient = currentProbe;
    }
    if (engine::ShaderGlobals* globals = render::Globals()) {
        globals->SetFloat("_MainLightOverflow", MainLightOverflow);
        globals->SetFloat("_LightProbeOverflow", LightProbeOverflow);
        globals->SetFloat("_GBLMaskParams", GBMaskInterpretation);
    }
}
