#include "render/targets/AdditionalCameraPass.h"

#include "engine/graphics/ForwardRenderer.h"

void ACPassImpl::Execute(const engine::RenderCamera& /*camera*/) {
    ++Executions;
}

void AdditionalCameraPass::Create() {
    if (pass) return;
    pass = std::make_unique<ACPassImpl>();
    pass->ShaderTags = {"Lit", "Unlit"};
}

void AdditionalCameraPass::AddRenderPasses(engine::ForwardRenderer& renderer) {
    // A renderer takes the pass once; one made later (a test's, a tool's) takes it too.
    if (!pass || addedTo == &renderer) return;
    addedTo = &renderer;
    listener = renderer.AddBeforeCamera([this](const engine::RenderCamera& camera) {
        if (pass) pass->Execute(camera);
    });
}

AdditionalCameraPass& AdditionalCameraPass::Instance() {
    static AdditionalCameraPass feature;
    return feature;
}
