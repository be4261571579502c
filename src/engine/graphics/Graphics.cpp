/*
 * Builds the graphics objects in dependency order, compiles requested shader variants in list
 * order, and tears everything down in reverse before the context goes.
 */
#include "engine/graphics/Graphics.h"

namespace engine {

Graphics::Graphics(std::unique_ptr<GraphicsContext> context, std::vector<std::filesystem::path> shaderFolders)
    : context(std::move(context)), globals(std::make_unique<ShaderGlobals>()),
      shaders(std::make_unique<ShaderLibrary>(std::move(shaderFolders))),
      renderer(std::make_unique<ForwardRenderer>(*this->context, *shaders, *globals)) {
    defaultUi = std::make_shared<Material>(shaders->Find("UI"), "Default UI");
    // A second material, so its depth state and a later change of the default's shader stay apart.
    alwaysPass = std::make_shared<Material>(shaders->Find("UI"), "UI always in front");
    alwaysPass->State.DepthTest = CompareFunction::Always;
}

Graphics::~Graphics() {
    // GL objects go while the context is still current.
    alwaysPass.reset();
    defaultUi.reset();
    // The renderer was built on references to the shaders and globals, so it goes before them.
    renderer.reset();
    shaders.reset();
    globals.reset();
}

void Graphics::WarmUp(std::span<const ShaderVariantName> variants) {
    for (const ShaderVariantName& variant : variants)
        shaders->Find(variant.Shader)->WarmUp(variant.Keywords);
}

} // namespace engine
