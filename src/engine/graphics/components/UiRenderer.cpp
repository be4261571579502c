#include "engine/graphics/components/UiRenderer.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UiBatch.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/text/TextSystem.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {

StencilAction ToAction(StencilOp operation) {
    switch (operation) {
    case StencilOp::Increment:
        return StencilAction::Increment;
    case StencilOp::Decrement:
        return StencilAction::Decrement;
    case StencilOp::Keep:
        return StencilAction::Keep;
    }
    return StencilAction::Keep;
}

void Fill(Mesh& mesh, const std::vector<UiVertex>& vertices, std::vector<uint32_t> indices) {
    auto& positions = mesh.EditPositions();
    auto& colours = mesh.EditColors();
    auto& uv0 = mesh.EditUv0();
    auto& uv1 = mesh.EditUv1();
    auto& normals = mesh.EditNormals();
    positions.resize(vertices.size());
    colours.resize(vertices.size());
    uv0.resize(vertices.size());
    uv1.resize(vertices.size());
    normals.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const UiVertex& vertex = vertices[i];
        positions[i] = vertex.Position;
        colours[i] = Color32(vertex.Color.r, vertex.Color.g, vertex.Color.b, vertex.Color.a);
        uv0[i] = vertex.Uv0;
        uv1[i] = vertex.Uv1;
        normals[i] = vertex.Normal;
    }
    mesh.SetIndices(std::move(indices));
    mesh.RecalculateBounds();
}

/// The screen rectangle that holds a clip given in the root canvas's plane of an overlay canvas.
Rect ScreenClip(const Rect& clip, const Mat4& canvasToScreen) {
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (Vec2 corner : {clip.Min(), clip.Max(), Vec2(clip.X, clip.YMax()), Vec2(clip.XMax(), clip.Y)}) {
        const Vec2 screen = Vec2(canvasToScreen * Vec4(corner, 0.0f, 1.0f));
        low = glm::min(low, screen);
        high = glm::max(high, screen);
    }
    return Rect::FromMinMax(low, high);
}

} // namespace

UiRenderer::UiRenderer(Graphics& graphics, Assets* assets) : graphics(graphics), assets(assets) {}

UiRenderer::~UiRenderer() = default;

Mesh& UiRenderer::NextMesh() {
    if (meshesUsed == meshes.size()) {
        auto mesh = std::make_unique<Mesh>();
        mesh->Name = "interface batch";
        mesh->MarkDynamic();
        meshes.push_back(std::move(mesh));
    }
    return *meshes[meshesUsed++];
}

Material* UiRenderer::MaterialNamed(const std::string& name) {
    if (name.empty()) return graphics.DefaultUiMaterial().get();
    auto found = materials.find(name);
    if (found != materials.end()) return found->second.get();
    std::shared_ptr<Material> material = assets ? assets->Load<Material>(name) : nullptr;
    if (!material) {
        Log::Error("graphics", "interface material \"{}\" does not exist; drawing with the default", name);
        material = graphics.DefaultUiMaterial();
    }
    materials.emplace(name, material);
    return material.get();
}

const Texture* UiRenderer::TextureNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    auto found = textures.find(name);
    if (found != textures.end()) return found->second.get();
    std::shared_ptr<Texture> texture;
    if (assets) {
        if (auto svg = assets->Locate(name, {".svg"})) {
            // Drawn once at the size the picture declares; mipmaps keep it smooth where the canvas shrinks it.
            const Vec2 size = glm::max(glm::round(Bitmap::SvgSize(*svg)), Vec2(1.0f));
            texture = Texture::Create(Bitmap::RasteriseSvg(*svg, int(size.x), int(size.y)),
                                      TextureOptions{FilterMode::Trilinear, WrapMode::Clamp});
        } else {
            texture = assets->Load<Texture>(name);
        }
    }
    if (!texture) Log::Error("graphics", "interface texture \"{}\" does not exist", name);
    textures.emplace(name, texture);
    return texture.get();
}

void UiRenderer::PrepareTextures(const std::vector<std::string>& names, double budgetSeconds) {
    const auto began = std::chrono::steady_clock::now();
    for (const std::string& name : names) {
        if (textures.find(name) != textures.end()) continue;
        TextureNamed(name);
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() >= budgetSeconds) return;
    }
}

void UiRenderer::ProvideTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    textures.insert_or_assign(name, std::move(texture));
}

const Texture* UiRenderer::KnownTexture(std::string_view name) const {
    const auto found = textures.find(name);
    return found == textures.end() ? nullptr : found->second.get();
}

const Texture* UiRenderer::AtlasTexture(TextSystem& text, int page) {
    GlyphAtlas& atlas = text.Atlas();
    if (atlas.Generation() != atlasGeneration) {
        atlasPages.clear();
        atlasGeneration = atlas.Generation();
    }
    if (page < 0 || page >= atlas.PageCount()) return nullptr;
    while (int(atlasPages.size()) < atlas.PageCount())
        atlasPages.push_back(nullptr);
    const AtlasPage& pixels = atlas.Page(page);
    std::shared_ptr<Texture>& texture = atlasPages[size_t(page)];
    // The atlas keeps rows top first and counts v from the top, so its rows go up as they are.
    const auto* rgba = reinterpret_cast<const Color32*>(pixels.Rgba.data());
    const int rows = pixels.Rows();
    // A page of white letters takes half the memory of a full colour one; its first colour glyph (an emoji)
    // makes it go up again in full colour.
    const TextureFormat format = pixels.HasColour ? TextureFormat::Rgba : TextureFormat::LuminanceAlpha;
    if (texture && texture->Options().Format != format) texture.reset();
    if (!texture) {
        // Straight from the page, which keeps only the rows its shelves reach: the rows below go up clear.
        texture = std::make_shared<Texture>(
            pixels.Size, pixels.Size, TextureOptions{FilterMode::Bilinear, WrapMode::Clamp, false, false, format});
        texture->UploadRegion({0, 0}, {pixels.Size, rows}, rgba, pixels.Size);
        texture->ClearRegion({0, rows}, {pixels.Size, pixels.Size - rows});
        atlas.MarkClean(page);
    } else if (pixels.Dirty) {
        const Vec2i to{pixels.DirtyMax.x, std::min(pixels.DirtyMax.y, rows)};
        texture->UploadRegion(pixels.DirtyMin, to - pixels.DirtyMin, rgba, pixels.Size);
        atlas.MarkClean(page);
    }
    return texture.get();
}

void UiRenderer::AddDraws(const std::vector<UiBatch>& batches, TextSystem* text, std::vector<OverlayDraw>& draws) {
    meshesUsed = 0;
    for (const UiBatch& batch : batches) {
        if (batch.Mesh.Empty()) continue;
        if (!batch.Overlay && !batch.Camera) continue; // a camera canvas whose camera has not been given yet
        OverlayDraw draw;
        draw.Material = batch.MaterialObject ? batch.MaterialObject.get() : MaterialNamed(batch.Material);
        draw.LocalToWorld = batch.CanvasToWorld;
        draw.StencilRef = batch.StencilRef;
        draw.Stencil = ToAction(batch.Stencil);
        draw.ColourWrite = batch.ColourWrite;
        if (batch.Camera) draw.ViewProjection = batch.Camera->Projection() * batch.Camera->View();
        if (batch.Clip && batch.Overlay) draw.ClipRect = ScreenClip(*batch.Clip, batch.CanvasToWorld);

        if (batch.Texture != Text::AtlasTexture) {
            draw.MainTexture = TextureNamed(batch.Texture);
            Mesh& mesh = NextMesh();
            Fill(mesh, batch.Mesh.Vertices, batch.Mesh.Indices);
            draw.Mesh = &mesh;
            draws.push_back(draw);
            continue;
        }
        if (!text) continue;
        // Text quads name their atlas page in the second coordinates' x. Each run of quads on one page is its own
        // draw, in the order of the quads: an outline is laid under its letter, and a page drawn after another
        // must not cover the letters of the first that came later.
        const auto& indices = batch.Mesh.Indices;
        auto pageAt = [&](size_t i) { return int(std::lround(batch.Mesh.Vertices[indices[i]].Uv1.x)); };
        for (size_t run = 0; run + 2 < indices.size();) {
            const int page = pageAt(run);
            size_t end = run + 3;
            while (end + 2 < indices.size() && pageAt(end) == page)
                end += 3;
            draw.MainTexture = AtlasTexture(*text, page);
            if (draw.MainTexture) {
                Mesh& mesh = NextMesh();
                Fill(mesh, batch.Mesh.Vertices,
                     std::vector<uint32_t>(indices.begin() + std::ptrdiff_t(run),
                                           indices.begin() + std::ptrdiff_t(end)));
                draw.Mesh = &mesh;
                draws.push_back(draw);
            }
            run = end;
        }
    }
}

} // namespace engine
