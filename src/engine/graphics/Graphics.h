#pragma once

#include "engine/graphics/ForwardRenderer.h"
#include "engine/graphics/GraphicsContext.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderGlobals.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A shader variant to compile ahead of its first draw.
struct ShaderVariantName {
    std::string Shader;
    std::vector<std::string> Keywords;
};

/// The graphics of a running game: its context, shaders, global shader values, the renderer and the default
/// interface materials. Everything made from it must go before it does.
class Graphics {
public:
    /// Shader folders are searched in order (the game's own first). Throws GraphicsError when the built-in
    /// shaders are missing or broken.
    Graphics(std::unique_ptr<GraphicsContext> context, std::vector<std::filesystem::path> shaderFolders);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    GraphicsContext& Context() { return *context; }
    ShaderLibrary& Shaders() { return *shaders; }
    ShaderGlobals& Globals() { return *globals; }
    ForwardRenderer& Renderer() { return *renderer; }

    /// The material every interface graphic without its own uses ("UI" shader).
    const std::shared_ptr<Material>& DefaultUiMaterial() const { return defaultUi; }
    bool IsDefaultUiMaterial(const Material* material) const { return material == defaultUi.get(); }
    /// Gives the default interface material another shader (the game's own interface shader).
    void SetDefaultUiShader(std::shared_ptr<Shader> shader) { defaultUi->SetShader(std::move(shader)); }
    /// The interface shader with a depth test that always passes: drawn over whatever is in front.
    const std::shared_ptr<Material>& AlwaysPassDepthMaterial() const { return alwaysPass; }

    /// Compiles these variants now (at start-up or behind a loading screen). Throws GraphicsError naming the
    /// first that fails.
    void WarmUp(std::span<const ShaderVariantName> variants);

private:
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<ShaderGlobals> globals;
    std::unique_ptr<ShaderLibrary> shaders;
    std::unique_ptr<ForwardRenderer> renderer;
    std::shared_ptr<Material> defaultUi;
    std::shared_ptr<Material> alwaysPass;
};

} // namespace engine
