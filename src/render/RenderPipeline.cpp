/*
 * Copies one set of values into the current renderer's settings, adds the extra camera pass and
 * remembers the name of the set.
 */
#include "render/RenderPipeline.h"

#include "core/SettingsAsset.h"
#include "engine/graphics/ForwardRenderer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "render/targets/AdditionalCameraPass.h"

RECORD(RenderPipeline, FIELDS(Name, Shadows, ShadowMapSize, SampleCount, RenderScale, ShadowDistance));

namespace {

std::string inUse = "Default";

// The variable exists for its initialiser, which registers the asset type during static
// initialisation without a call from elsewhere.
const bool registered = [] {
    core::RegisterSettingsAsset<RenderPipeline>();
    return true;
}();

} // namespace

void RenderPipeline::Apply() const {
    // Comes before the renderer check, so InUseName reports the choice even when there is no
    // renderer to change.
    inUse = Name;
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!renderer) return;
    engine::RenderSettings& settings = renderer->Settings;
    settings.Shadows = Shadows;
    settings.ShadowMapSize = ShadowMapSize;
    settings.SampleCount = SampleCount;
    settings.RenderScale = RenderScale;
    settings.ShadowDistance = ShadowDistance;
    // The pipeline's own renderer feature.
    AdditionalCameraPass& feature = AdditionalCameraPass::Instance();
    feature.Create();
    feature.AddRenderPasses(renderer->GetGraphics().Renderer());
}

std::string RenderPipeline::InUseName() {
    return inUse;
}
