/*
 * Publishes a grid of ground colours and the area it covers through the shader globals, once each
 * late frame. OnCreate readies the textures and the ray layer; OnLateFrame casts rays through the
 * view's corners to find the area, turns two opposite corners of it into texture coordinates and
 * samples between them. Area, coordinates and placement stay in members, so a frame whose rays
 * miss goes on with the last ones found. The globals are shared by all instances, so the last
 * writer wins, and activating, deactivating or removing one resets them.
 */
#include "render/GroundBounceLight.h"

#include "core/Game.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "render/RenderGlobals.h"

#include <cmath>

COMPONENT(GroundBounceLight, FIELDS(EditModeFallback, MainLightMask, MainLightMaskMovement, Disabled, LightOverflow,
                                    LightOverburn, LightAngle));

namespace {

constexpr const char* LayerName = "GroundBounceLight";
constexpr const char* MainTexture = "_MainTex";
/// Scale (xy) and offset (zw) of a material's main texture.
constexpr const char* MainTexturePlacement = "_MainTex_ST";
constexpr float RayLength = 2000.0f;
// The area's low corner has the smallest height found, so the ground at that spot may lie above
// it. Starting 100 units up lets the ray meet such ground from above.
constexpr float DownRayLift = 100.0f;
constexpr float AreaGrowth = 1.1f;
const glm::vec4 Neutral{0.0f, 0.0f, 1.0f, 1.0f};

std::array<glm::vec4, GroundBounceLight::GridSize> Black() {
    std::array<glm::vec4, GroundBounceLight::GridSize> grid;
    grid.fill(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    return grid;
}

/// A main texture counts only when it is a flat picture whose pixels can be read here.
std::shared_ptr<engine::Texture> ReadableMainTexture(const engine::Material& material) {
    std::shared_ptr<engine::Texture> texture = material.GetTexture(MainTexture);
    if (!texture || texture->Dimension() != engine::TextureDimension::Texture2D || !texture->Readable()) return nullptr;
    return texture;
}

glm::vec4 Sample(const engine::Texture& texture, float u, float v) {
    const engine::Color colour = texture.Readable()->SampleBilinear(u, v);
    return {colour.R, colour.G, colour.B, colour.A};
}

} // namespace

const std::array<glm::vec4, GroundBounceLight::GridSize> GroundBounceLight::tmpColors = Black();
GroundBounceLight* GroundBounceLight::lastAppliedBounceLight = nullptr;

void GroundBounceLight::CleanUp() {
    engine::ShaderGlobals* globals = render::Globals();
    if (!globals) return;
    globals->SetVectorArray(_GroundBounceLight, tmpColors);
    globals->SetVector(_GroundBounceLightParams, Neutral);
    globals->SetVector(_GroundBounceLightParams2, Neutral);
}

void GroundBounceLight::ReApplyLast() {
    // Repeats the whole late-frame update, rays included, instead of sending the stored grid
    // again.
    if (lastAppliedBounceLight) lastAppliedBounceLight->OnLateFrame();
}

// The fourth component is a ready-made scale: an overflow of 0 gives 1, an overflow of 1 gives
// 0.5.
glm::vec4 GroundBounceLight::Params2() const {
    return {LightOverflow, GetObject().WorldPosition().y, LightAngle, 1.0f / (LightOverflow + 1.0f)};
}

void GroundBounceLight::SetBasics() {
    engine::ShaderGlobals* globals = render::Globals();
    if (!globals) return;
    globals->SetVectorArray(_GroundBounceLight, tmpColors);
    globals->SetVector(_GroundBounceLightParams, bltrPos);
    globals->SetVector(_GroundBounceLightParams2, Params2());
}

void GroundBounceLight::WriteGrid() {
    engine::ShaderGlobals* globals = render::Globals();
    if (!globals) return;
    globals->SetVectorArray(_GroundBounceLight, colors);
    globals->SetVector(_GroundBounceLightParams, bltrPos);
    globals->SetVector(_GroundBounceLightParams2, Params2());
}

void GroundBounceLight::OnCreate() {
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    // The copy is only for the rays: it is never drawn.
    if (renderer) renderer->SetEnabled(false);
    const auto& materials = renderer ? renderer->SharedMaterials() : std::vector<std::shared_ptr<engine::Material>>{};
    if (!materials.empty() && materials[0]) tex = ReadableMainTexture(*materials[0]);
    // Without a readable colour map there is nothing to sample, so the component switches itself
    // off and skips the cloud and layer setup.
    if (!tex) {
        SetEnabled(false);
        return;
    }
    if (materials.size() > 1 && materials[1]) {
        cloudTex = ReadableMainTexture(*materials[1]);
        const glm::vec4 placement = materials[1]->HasProperty(MainTexturePlacement)
                                        ? materials[1]->GetVector(MainTexturePlacement)
                                        : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
        cloudTexScale = {placement.x, placement.y};
        cloudTexOffset = {placement.z, placement.w};
    }
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(engine::World::Current());
    const int layer = physics.LayerIndex(LayerName);
    // Bit n stands for layer n, so layer 9 would give 512. A missing layer has a negative index,
    // which must not be shifted by; the mask is then 0 and names no layer.
    layerMask = layer >= 0 ? 1u << uint32_t(layer) : 0u;
    // The copy lies under the real ground: nothing may stand or crash on it, only rays find it.
    if (layer >= 0)
        for (int other = 0; other < 32; ++other)
            physics.Physics().SetLayersCollide(layer, other, false);
}

void GroundBounceLight::OnActivate() {
    CleanUp();
}

void GroundBounceLight::OnDeactivate() {
    CleanUp();
}

void GroundBounceLight::OnRemoved() {
    CleanUp();
    // Cleared only when it points here, so ReApplyLast doesn't call a removed instance and another
    // instance's claim survives.
    if (lastAppliedBounceLight == this) lastAppliedBounceLight = nullptr;
}

void GroundBounceLight::OnLateFrame() {
    const engine::Scene* scene = GetObject().GetScene();
    // A still preview of the scene, with nothing running: one flat colour.
    if (scene && !scene->PhysicsEnabled) {
        colors.fill(engine::ToVec4(EditModeFallback) * glm::vec4(LightOverburn, LightOverburn, LightOverburn, 1.0f));
        WriteGrid();
        return;
    }
    if (Disabled || !tex) {
        SetBasics();
        return;
    }
    const engine::Camera* camera = Game::MainCamera();
    if (!camera) {
        SetBasics();
        return;
    }
    if (cloudTex && MainLightMask) cloudTexOffset += MainLightMaskMovement * engine::Time::DeltaTime();

    engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(engine::World::Current());
    bool found = false;
    engine::Bounds seen;
    for (const glm::vec3& corner : vpPoints) {
        const engine::Ray ray = camera->ViewportPointToRay(glm::vec2(corner));
        const auto hit = physics.CastRay(ray.Origin, ray.Direction, RayLength, layerMask);
        if (!hit) continue;
        if (!found) {
            // Starting at the first hit, not from a default box, keeps points that no ray touched
            // out of the area.
            seen = engine::Bounds(hit->Point, glm::vec3(0.0f));
            found = true;
        } else {
            seen.Encapsulate(hit->Point);
        }
    }
    // A single hit, or hits that all fall on one point, gives a box without size; the previous
    // area is kept then.
    if (found && seen.Size() != glm::vec3(0.0f)) {
        // Widens the box about its centre as a margin: an extent of 50 becomes 55.
        seen.Extents *= AreaGrowth;
        camGB = seen;
    }
    const glm::vec3 low = camGB.Min();
    const glm::vec3 high = camGB.Max();
    // Both corners must hit before either coordinate changes; otherwise the pair could mix corners
    // of two different areas.
    if (const auto bottomLeft = physics.CastRay(low + glm::vec3(0.0f, DownRayLift, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                                RayLength, layerMask)) {
        if (const auto topRight = physics.CastRay(high + glm::vec3(0.0f, DownRayLift, 0.0f),
                                                  glm::vec3(0.0f, -1.0f, 0.0f), RayLength, layerMask)) {
            blUV = bottomLeft->TexCoord;
            trUV = topRight->TexCoord;
        }
    }
    const glm::vec3 size = camGB.Size();
    // The reciprocals let a position be mapped by multiplying: with minimum x 10 and size 40, x =
    // 30 lies at (30 - 10) / 40 = 0.5. A nearly flat side would blow them up, so the old placement
    // stays.
    if (std::abs(size.x) > 0.0001f && std::abs(size.z) > 0.0001f)
        bltrPos = {low.x, low.z, 1.0f / size.x, 1.0f / size.z};

    const bool clouds = cloudTex && MainLightMask;
    for (int k = 0; k < screenPointsH; ++k) {
        for (int j = 0; j < screenPointsW; ++j) {
            // The last column and row stop one step short of the far corner.
            const float u = blUV.x + (trUV.x - blUV.x) * float(j) / float(screenPointsW);
            // Each row is 1/18 of the span apart, so row 17 lies at 17/18 of it. This also works
            // when trUV is smaller than blUV, as the step is then negative.
            const float v = blUV.y + (trUV.y - blUV.y) * float(k) / float(screenPointsH);
            const glm::vec4 ground = Sample(*tex, u, v);
            float alpha = 1.0f;
            if (clouds)
                alpha =
                    1.0f -
                    Sample(*cloudTex, u * cloudTexScale.x + cloudTexOffset.x, v * cloudTexScale.y + cloudTexOffset.y).r;
            // Cloud cover travels in alpha and is not multiplied into the colour here: a mask red
            // of 0.3 gives alpha 0.7. Column 2 of row 3 lands at 2 + 12 * 3 = 38.
            colors[size_t(j) + size_t(screenPointsW) * size_t(k)] = glm::vec4(glm::vec3(ground) * LightOverburn, alpha);
        }
    }
    WriteGrid();
    // Reached only after a full update; the early exits above leave the earlier instance in place
    // for ReApplyLast.
    lastAppliedBounceLight = this;
}
