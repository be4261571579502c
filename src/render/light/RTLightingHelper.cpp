#include "render/light/RTLightingHelper.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "render/GroundBounceLight.h"
#include "render/RenderGlobals.h"
#include "render/light/LightProbeTool.h"

#include <algorithm>

COMPONENT(RTLightingHelper);

std::vector<RTLightingHelper*> RTLightingHelper::helpers;
RTLightingHelper* RTLightingHelper::prevRT = nullptr;
bool RTLightingHelper::Initialized = false;

namespace {

constexpr const char* MainLightOverflow = "_MainLightOverflow";
constexpr const char* LightProbeOverflow = "_LightProbeOverflow";
constexpr const char* HeightFog = "_HeightFogParams";

/// The renderer the begin-camera notice is registered with: once per renderer, since tests make several.
engine::Graphics* registeredWith = nullptr;

} // namespace

void RTLightingHelper::OnCreate() {
    helpers.push_back(this);
    cam = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (renderer && registeredWith != &renderer->GetGraphics()) {
        registeredWith = &renderer->GetGraphics();
        renderer->GetGraphics().Renderer().AddBeforeCamera(&RTLightingHelper::BeginRender);
    }
    Initialized = renderer && registeredWith == &renderer->GetGraphics();
}

void RTLightingHelper::BeginRender(const engine::RenderCamera& camera) {
    if (prevRT && (!prevRT->cam || &prevRT->cam->Description() != &camera)) prevRT->OnPostRender();
    for (RTLightingHelper* helper : helpers) {
        if (helper->cam && &helper->cam->Description() == &camera) {
            helper->OnPreRender();
            prevRT = helper;
            return;
        }
    }
}

void RTLightingHelper::OnPreRender() {
    if (!LightProbeTool || !cam || !cam->Enabled() || !Enabled()) return;
    engine::ShaderGlobals* globals = render::Globals();
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!globals || !renderer) return;
    // A camera that draws twice in a row must not save its own values as the scene's.
    if (!Inited) {
        probeBackup = renderer->DrawnSettings().Ambient;
        MainLightOverflowBackup = globals->GetFloat(MainLightOverflow);
        LightProbeOverflowBackup = globals->GetFloat(LightProbeOverflow);
        HeightFogBackup = globals->GetVector(HeightFog);
    }
    globals->SetVector(HeightFog, glm::vec4(0.0f));
    LightProbeTool->Recompute();
    GroundBounceLight::CleanUp();
    Inited = true;
}

void RTLightingHelper::OnPostRender() {
    // Restores whenever the scene's values are out, even once the camera is off: every popup that closes switches
    // its preview camera off, and the scene must not keep the preview's light.
    if (!Inited) return;
    engine::ShaderGlobals* globals = render::Globals();
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (globals && renderer) {
        renderer->Settings.Ambient = probeBackup;
        renderer->DrawnSettings().Ambient = probeBackup;
        globals->SetFloat(MainLightOverflow, MainLightOverflowBackup);
        globals->SetFloat(LightProbeOverflow, LightProbeOverflowBackup);
        globals->SetVector(HeightFog, HeightFogBackup);
    }
    Inited = false;
    // The scene's ground bounce comes back at once, before the next camera draws.
    GroundBounceLight::ReApplyLast();
}

void RTLightingHelper::OnDeactivate() {
    OnPostRender();
}

void RTLightingHelper::OnRemoved() {
    OnPostRender();
    std::erase(helpers, this);
    if (prevRT == this) prevRT = nullptr;
}
