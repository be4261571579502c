#include "render/flare/CustomLensFlare.h"

#include "core/Game.h"
#include "engine/animation/CurveFields.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/math/Rotation.h"
#include "engine/math/Smoothing.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/Value.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

RECORD(CustomLensFlareData, FIELDS(SpriteRenderer, Color, Size, CounterScale, Position, DirectionFade));
COMPONENT(CustomLensFlare, FIELDS(NormalCameraDistance, OverrideMaxCameraDistance, FadeOutAngle, FadeTime,
                                  EmissionAnimationEnabled, EmissionAnimation, EmissionAnimationTime,
                                  OPTIONAL(EmissionAnimationMaterial), Flares, BlockingLayers));

namespace {

/// How far each element fades, faded by what the whole flare sees this frame.
struct FlareView {
    float distanceFade = 1.0f;
    float angleFade = 1.0f;
    float distanceRatio = 1.0f;
    glm::vec3 screenOffset{0.0f};
    bool visible = true;
};

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

void CustomLensFlare::OnActivate() {
    for (CustomLensFlareData& flare : Flares) {
        if (!flare.SpriteRenderer) continue;
        flare.SRTrns = flare.SpriteRenderer->ObjectRef();
        flare.SpriteRenderer->SetEnabled(false);
    }
    REnabled = false;
}

float CustomLensFlare::Emission() const {
    if (!EmissionAnimationEnabled) return 1.0f;
    const float phase = std::fmod(engine::Time::GameTime() / EmissionAnimationTime, 1.0f);
    const engine::Color colour = EmissionAnimation.Evaluate(phase);
    if (EmissionAnimationMaterial) EmissionAnimationMaterial->SetColor("_Emissive", colour);
    return colour.A;
}

uint32_t CustomLensFlare::BlockingMask() const {
    engine::Assets* assets = engine::World::Current().Get<engine::Assets>();
    uint32_t mask = 0;
    if (!assets) return mask;
    for (const std::string& layer : BlockingLayers)
        mask |= 1u << assets->Layer(engine::Value(layer));
    return mask;
}

void CustomLensFlare::OnFrame() {
    const float emission = Emission();
    engine::Camera* camera = Game::MainCamera();
    const glm::vec3 source = GetObject().WorldPosition();
    FlareView view;
    if (camera) {
        const engine::Object& eye = camera->GetObject();
        const glm::vec3 eyePosition = eye.WorldPosition();
        const float normal = NormalCameraDistance;
        const float distance = glm::length(eyePosition - source);
        const float maxDistance = OverrideMaxCameraDistance > 0.0f ? OverrideMaxCameraDistance : camera->FarClip;
        view.distanceFade = Clamp01(1.0f - (distance - (maxDistance - normal / 2.0f)) / (normal / 2.0f));
        const glm::vec3 local = eye.InverseTransformPoint(source);
        view.screenOffset = glm::vec3(local.x, -local.y, 0.0f) / normal;
        const glm::vec3 viewport = camera->WorldToViewportPoint(source);
        const bool onScreen =
            viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f && viewport.z > 0.0f;
        // The ray ends at the camera: a collider behind the camera must not hide what is in front of it.
        bool blocked = false;
        if (onScreen && distance < maxDistance && distance > 0.0f) {
            const engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(engine::World::Current());
            blocked = physics.CastRay(source, eyePosition - source, distance, BlockingMask(), true).has_value();
        }
        view.visible = onScreen && distance < maxDistance && !blocked;
        const Sight now = blocked ? Sight::Hidden : (view.visible ? Sight::InView : Sight::Away);
        if (now != sight) {
            constexpr const char* said[] = {"is out of sight", "comes into view", "goes behind scenery"};
            engine::Log::Info("render", "Flare {} {}", GetObject().Name, said[int(now)]);
            sight = now;
        }
        const glm::vec3 up = GetObject().Up();
        glm::vec3 backward = -eye.Forward();
        backward -= up * glm::dot(backward, up);
        const float length = glm::length(backward);
        const float cosine = length > 0.0f ? glm::dot(backward / length, GetObject().Forward()) : 1.0f;
        const float angle = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
        view.angleFade = std::max(0.0f, 1.0f - angle / FadeOutAngle);
        view.distanceRatio = distance / normal;
    }
    visibility = engine::SmoothDamp(visibility, view.visible ? 1.0f : 0.0f, visibilitySpeed, FadeTime,
                                    engine::Time::DeltaTime());
    if (!(visibility > 0.0f || prevVisibility > 0.0f) || !camera) {
        if (!camera) prevVisibility = visibility;
        if (REnabled) ShowElements(false);
        return;
    }
    const glm::vec3 eyePosition = camera->GetObject().WorldPosition();
    for (CustomLensFlareData& flare : Flares) {
        if (!flare.SpriteRenderer || !flare.SRTrns) continue;
        engine::Color tint = flare.Color;
        tint.A *= emission * view.distanceFade * glm::mix(1.0f, view.angleFade, flare.DirectionFade) * visibility;
        const float scale = 1.0f + (view.distanceRatio - 1.0f) * flare.CounterScale;
        if (const auto material = flare.SpriteRenderer->InstanceMaterial()) material->SetColor("_Color", tint);
        engine::Object& sprite = *flare.SRTrns;
        sprite.SetLocalScale(glm::vec3(scale * flare.Size));
        const glm::vec3 position = source + scale * flare.Position * view.screenOffset;
        sprite.SetWorldPosition(position);
        const glm::vec3 look = eyePosition - position;
        if (glm::length(look) > 0.0f) sprite.SetWorldRotation(engine::LookRotation(look));
        if (!REnabled) flare.SpriteRenderer->SetEnabled(true);
    }
    REnabled = true;
    prevVisibility = visibility;
}

void CustomLensFlare::ShowElements(bool show) {
    for (CustomLensFlareData& flare : Flares)
        if (flare.SpriteRenderer) flare.SpriteRenderer->SetEnabled(show);
    REnabled = show;
}
