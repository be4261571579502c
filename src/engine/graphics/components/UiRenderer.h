#pragma once

#include "engine/graphics/RenderScene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Assets;
class Graphics;
class Material;
class TextSystem;
class Texture;
struct UiBatch;

/// Turns the interface's batches into draws on the screen: one dynamic mesh a batch (split by atlas page for text),
/// its material by name (the default interface material when it names none), its texture by name (a sprite's SVG
/// drawn at its own size, a PNG, or the text atlas), rectangle clips as scissors and masks in the stencil. Canvases
/// seen through a camera are drawn through that camera's view.
class UiRenderer {
public:
    UiRenderer(Graphics& graphics, Assets* assets);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Appends the draws for this frame's batches; the meshes they point to stay valid until the next call.
    void AddDraws(const std::vector<UiBatch>& batches, TextSystem* text, std::vector<OverlayDraw>& draws);

    /// The texture a batch names, made on first use; null when nothing of that name exists.
    const Texture* TextureNamed(const std::string& name);
    /// Makes the textures of these names that are not made yet, one at least and then until `budgetSeconds` have
    /// passed: pictures that will be drawn soon, made on frames that have time to spare.
    void PrepareTextures(const std::vector<std::string>& names, double budgetSeconds);
    /// Makes `name` stand for a texture made at run time (a render target's picture), in place of any file.
    void ProvideTexture(const std::string& name, std::shared_ptr<Texture> texture);
    /// The texture `name` stands for when it is loaded or provided; null otherwise (nothing is made).
    const Texture* KnownTexture(std::string_view name) const;

private:
    Material* MaterialNamed(const std::string& name);
    const Texture* AtlasTexture(TextSystem& text, int page);
    Mesh& NextMesh();

    Graphics& graphics;
    Assets* assets;
    std::vector<std::unique_ptr<Mesh>> meshes;
    size_t meshesUsed = 0;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::vector<std::shared_ptr<Texture>> atlasPages;
    uint64_t atlasGeneration = 0;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
};

} // namespace engine
