/*
 * Draws particle systems as camera-facing quads, with one dynamic mesh and draw item per system.
 * Gather runs first: it drops the draws of vanished systems, picks a material for each system with
 * live particles and hands out pointers to the items. FaceCamera then rebuilds the gathered meshes
 * for one camera, through Fill. Textures are cached by picture name and materials by effect name,
 * so both are set up on first use.
 */
#include "engine/graphics/components/ParticleRenderer.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystems.h"
#include "engine/particles/UIParticleEffect.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

constexpr const char* LitMaterial = "materials/effects/Lit";
constexpr const char* AdditiveMaterial = "materials/effects/Additive";
constexpr const char* AlphaMaterial = "materials/effects/Alpha";
constexpr const char* SoftKeyword = "SOFT";
/// Texels a side of the soft round dot that effects without a picture draw.
constexpr int DotSize = 64;

/// White, opaque in the middle and fading smoothly to nothing at the rim.
Bitmap SoftDot() {
    Bitmap dot(DotSize, DotSize);
    // The centre lies between texels, at 31.5 for 64 a side. Halfway to the rim, inside is 0.75
    // and alpha 0.5625 * 255, rounded to 143; in a corner the distance is about 1.41, which the
    // clamp turns into alpha 0.
    const float middle = float(DotSize - 1) * 0.5f;
    for (int y = 0; y < DotSize; ++y) {
        for (int x = 0; x < DotSize; ++x) {
            const float distance = glm::length(Vec2(float(x) - middle, float(y) - middle)) / middle;
            const float inside = std::clamp(1.0f - distance * distance, 0.0f, 1.0f);
            dot.SetPixel(x, y, Color32(255, 255, 255, uint8_t(std::lround(inside * inside * 255.0f))));
        }
    }
    return dot;
}

} // namespace

ParticleRenderer::ParticleRenderer(Graphics& graphics, Assets* assets) : graphics(graphics), assets(assets) {}

ParticleRenderer::~ParticleRenderer() = default;

// Finds or makes the texture for a picture name. It does not return null for a missing picture:
// the soft dot stands in and is cached under the missing name, so the error is logged once per
// name.
std::shared_ptr<Texture> ParticleRenderer::TextureNamed(const std::string& sprite) {
    auto found = textures.find(sprite);
    if (found != textures.end()) return found->second;
    std::shared_ptr<Texture> texture;
    const TextureOptions options{FilterMode::Trilinear, WrapMode::Clamp};
    if (sprite.empty()) {
        texture = Texture::Create(SoftDot(), options);
    } else if (assets) {
        // Effects name pictures as sprites do: "effects/smoke" is art/effects/smoke.svg (or .png).
        const std::string art = "art/" + sprite;
        if (auto svg = assets->Locate(art, {".svg"})) {
            // At least one pixel a side: a width of 0.4 rounds to 0 and is raised to 1.
            const Vec2 size = glm::max(glm::round(Bitmap::SvgSize(*svg)), Vec2(1.0f));
            texture = Texture::Create(Bitmap::RasteriseSvg(*svg, int(size.x), int(size.y)), options);
        } else {
            texture = assets->Load<Texture>(art);
        }
    }
    if (!texture) {
        Log::Error("graphics", "particle picture \"{}\" does not exist; drawing a soft dot", sprite);
        // The recursion ends after one step, because the empty name takes the branch that draws
        // the dot itself.
        texture = TextureNamed({});
    }
    texture->Name = sprite.empty() ? "soft dot" : sprite;
    textures.emplace(sprite, texture);
    return texture;
}

// Finds or makes the material of an effect. The cache key is the effect's name, so effects of one
// name share a material, and Texture, Soft, Lit and Additive are read only when it is made.
std::shared_ptr<Material> ParticleRenderer::MaterialFor(const ParticleEffect& effect) {
    auto found = materials.find(effect.Name);
    if (found != materials.end()) return found->second;
    // Light that is added cannot also be shaded: an additive effect is unlit whatever it asks.
    const char* base = effect.Additive ? AdditiveMaterial : effect.Lit ? LitMaterial : AlphaMaterial;
    std::shared_ptr<Material> shared = assets ? assets->Load<Material>(base) : nullptr;
    if (!shared) {
        // One report for the whole renderer. The failure is not cached, so each Gather asks again
        // and would otherwise log each time.
        if (!reportedMissing) Log::Error("graphics", "particle material \"{}\" does not exist", base);
        reportedMissing = true;
        return nullptr;
    }
    // A copy, since the picture and keyword set below would otherwise change every effect built on
    // the same base material.
    std::shared_ptr<Material> material = shared->Copy();
    material->Name = std::string(base) + " " + effect.Name;
    material->SetTexture("_MainTex", TextureNamed(effect.Texture));
    material->SetKeyword(SoftKeyword, effect.Soft);
    materials.emplace(effect.Name, material);
    return material;
}

// Finds a system's draw by its handle or makes one. Draws are held by pointer, so an item's
// address stays the same while the list grows; Gather hands out such addresses.
ParticleRenderer::Draw& ParticleRenderer::DrawFor(ParticleSystem& system) {
    const Ref<ParticleSystem> handle(&system);
    for (const std::unique_ptr<Draw>& draw : draws)
        if (draw->System == handle) return *draw;
    auto draw = std::make_unique<Draw>();
    draw->System = handle;
    draw->Mesh = std::make_shared<engine::Mesh>();
    draw->Mesh->Name = "particles " + system.GetObject().Name;
    draw->Mesh->MarkDynamic();
    draw->Item.Mesh = draw->Mesh;
    draw->Item.Shadows = ShadowMode::Off;
    draws.push_back(std::move(draw));
    return *draws.back();
}

void ParticleRenderer::Gather(ParticleSystems* systems, std::vector<RenderObject*>& objects) {
    // Draws of systems that are gone go with them; their meshes free their buffers while the context is current.
    std::erase_if(draws, [](const std::unique_ptr<Draw>& draw) { return !draw->System; });
    for (const std::unique_ptr<Draw>& draw : draws)
        draw->Gathered = false;
    // With the flags already cleared, leaving here makes FaceCamera disable every draw.
    if (!systems) return;
    for (const Ref<ParticleSystem>& handle : systems->Systems()) {
        ParticleSystem* system = handle.Get();
        if (!system || !system->IsActiveAndEnabled() || system->ParticleCount() == 0) continue;
        if (dynamic_cast<UIParticleEffect*>(system)) continue;
        const ParticleSimulation* simulation = system->Simulation();
        // A system without a simulation gets no material and is skipped, so simulation is not null
        // past the check below.
        std::shared_ptr<Material> material = simulation ? MaterialFor(simulation->Effect()) : nullptr;
        if (!material) continue;
        Draw& draw = DrawFor(*system);
        draw.Gathered = true;
        draw.Item.Materials.assign(1, material);
        draw.Item.Layer = system->GetObject().Layer;
        // Matches the choice in MaterialFor: an effect both lit and additive is drawn unlit and so
        // receives no shadows.
        draw.Item.ReceiveShadows = simulation->Effect().Lit && !simulation->Effect().Additive;
        objects.push_back(&draw.Item);
    }
}

// Turns the gathered quads towards one camera. The meshes are rewritten in place, so each camera's
// draw must use them before the next call.
void ParticleRenderer::FaceCamera(const RenderCamera& camera) {
    const Vec3 right = camera.Rotation * Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 up = camera.Rotation * Vec3(0.0f, 1.0f, 0.0f);
    for (const std::unique_ptr<Draw>& draw : draws) {
        ParticleSystem* system = draw->System.Get();
        // The handle is tested again because a system may have gone since Gather.
        draw->Item.Enabled = draw->Gathered && system;
        if (!draw->Item.Enabled) continue;
        system->BuildMesh(draw->Quads, right, up);
        Fill(*draw, system->GetObject().WorldPosition().y);
    }
}

// Copies the built quads into the mesh's separate arrays, which must all have the same length, and
// measures their bounds on the way.
void ParticleRenderer::Fill(Draw& draw, float groundHeight) {
    const std::vector<ParticleVertex>& vertices = draw.Quads.Vertices;
    Mesh& mesh = *draw.Mesh;
    auto& positions = mesh.EditPositions();
    auto& normals = mesh.EditNormals();
    auto& colours = mesh.EditColors();
    auto& uv0 = mesh.EditUv0();
    auto& uv1 = mesh.EditUv1();
    positions.resize(vertices.size());
    normals.resize(vertices.size());
    colours.resize(vertices.size());
    uv0.resize(vertices.size());
    uv1.resize(vertices.size());
    // Starting at the opposite extremes lets the first vertex set both corners.
    Vec3 low(std::numeric_limits<float>::max());
    Vec3 high(std::numeric_limits<float>::lowest());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const ParticleVertex& vertex = vertices[i];
        positions[i] = vertex.Position;
        normals[i] = vertex.Normal;
        colours[i] = vertex.Colour;
        uv0[i] = vertex.Uv;
        // The second coordinates carry the height soft quads fade out at: ground effects sit on the ground.
        uv1[i] = Vec2(groundHeight, 0.0f);
        low = glm::min(low, vertex.Position);
        high = glm::max(high, vertex.Position);
    }
    const int quads = int(vertices.size() / 4);
    if (quads != draw.QuadsIndexed) {
        // Every quad is indexed alike, so the list only changes with the count, and keeps its memory.
        auto& indices = mesh.EditIndices();
        // Only the new tail is copied: at six indices a quad, growing from 10 quads to 12 keeps 60
        // and copies 12. Shrinking copies nothing, as the resize cuts the list.
        const size_t kept = std::min(indices.size(), draw.Quads.Indices.size());
        indices.resize(draw.Quads.Indices.size());
        std::copy(draw.Quads.Indices.begin() + std::ptrdiff_t(kept), draw.Quads.Indices.end(),
                  indices.begin() + std::ptrdiff_t(kept));
        draw.QuadsIndexed = quads;
    }
    // Without vertices, low and high still hold their extreme starting values, so empty bounds are
    // set instead. Otherwise the box is a centre and half size: y from 1 to 5 gives 3 and 2.
    mesh.SetBounds(vertices.empty() ? Bounds(Vec3(0.0f), Vec3(0.0f))
                                    : Bounds((low + high) * 0.5f, (high - low) * 0.5f));
}

} // namespace engine
