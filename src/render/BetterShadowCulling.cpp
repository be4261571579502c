/*
 * Works out once per sun where each shadow caster's box lands on the ground, then lets a
 * visibility group switch that caster as the spot enters or leaves the camera's view. Control
 * starts in a delayed routine, which rebuilds only on the first run or when the sun differs. The
 * rebuild fills two parallel lists, renderers and spheres, and the group's events come back
 * carrying an index into both. Shadows therefore have to be restored before a rebuild, and the
 * lists must keep their order while the group lives.
 */
#include "render/BetterShadowCulling.h"

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/Value.h"
#include "engine/scene/World.h"

#include <array>

COMPONENT(BetterShadowCulling, BASE(ui::MPBehaviour<>));

namespace {

constexpr int SetUpDelayFrames = 3;

/// The first enabled real-time sun that lights layer 0.
engine::Light* FindSun() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!renderer) return nullptr;
    for (engine::Light* light : renderer->Lights())
        if (light->Kind == engine::LightKind::Directional && light->IsActiveAndEnabled() && !light->Baked &&
            (light->CullingMask & 1u) != 0)
            return light;
    return nullptr;
}

uint32_t GroundMask() {
    engine::Assets* assets = engine::World::Current().Get<engine::Assets>();
    // Layer masks hold one bit per layer, so a layer index of 8 would give 1 << 8 = 256.
    if (!assets) return 0;
    return 1u << assets->Layer(engine::Value(std::string("Ground")));
}

} // namespace

void BetterShadowCulling::OnFirstFrame() {
    Restart();
}

void BetterShadowCulling::Restart() {
    StartRoutine(SetUpCo());
}

void BetterShadowCulling::OnLateFrame() {
    // The main camera can change under the group without a lighting switch: while the loading screen shows, every
    // camera is off and the loader's own stands in, so a group set up then would watch the wrong view for good.
    engine::Camera* camera = Game::MainCamera();
    if (group && camera && group->Camera() != &camera->Description()) group->SetCamera(&camera->Description());
}

void BetterShadowCulling::OnRemoved() {
    MPBehaviour<>::OnRemoved();
    DisposeGroup();
}

void BetterShadowCulling::UpdateMainCamera() {
    engine::Camera* camera = Game::MainCamera();
    if (group && camera) group->SetCamera(&camera->Description());
}

engine::Routine BetterShadowCulling::SetUpCo() {
    for (int frame = 0; frame < SetUpDelayFrames; ++frame)
        co_await engine::NextFrame{};
    engine::Light* sun = FindSun();
    if (built) {
        // The same sun throws the same shadows, so the existing spots and group stay in use.
        if (sun == mainLight.Get()) co_return;
        // Culled renderers have their mode set to Off, and the scan in Rebuild picks up only On
        // and ShadowsOnly. Without this step they would drop out of the new list and stay
        // shadowless.
        RestoreShadows();
    }
    Rebuild(sun);
}

void BetterShadowCulling::Rebuild(engine::Light* sun) {
    mainLight = engine::Ref<engine::Light>(sun);
    DisposeGroup();
    built = true;
    renderers.clear();
    shadows.clear();
    // Without a sun there is no group and both lists stay empty, but `built` is set, so a later
    // restart still compares suns.
    if (!sun) return;
    group = std::make_unique<engine::VisibilityGroup>();
    UpdateMainCamera();

    for (engine::MeshRenderer* renderer : GetObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        if (renderer->ShadowCasting == engine::ShadowMode::On)
            renderers.emplace_back(engine::Ref<engine::MeshRenderer>(renderer), false);
        else if (renderer->ShadowCasting == engine::ShadowMode::ShadowsOnly)
            renderers.emplace_back(engine::Ref<engine::MeshRenderer>(renderer), true);
    }

    const engine::Vec3 forward = sun->GetObject().Forward();
    const uint32_t ground = GroundMask();
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(engine::World::Current());
    for (size_t i = 0; i < renderers.size(); ++i) {
        const engine::Bounds box = renderers[i].first->WorldBounds();
        const engine::Vec3 extents = box.Extents;
        static constexpr std::array<engine::Vec3, 8> Signs{
            {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}}};
        engine::Vec3 low(0.0f);
        engine::Vec3 high(0.0f);
        for (size_t corner = 0; corner < Signs.size(); ++corner) {
            const engine::Vec3 point = box.Center + Signs[corner] * extents;
            // The ray starts 1000 back against the light and runs 2000, so it finds ground up to
            // 1000 on either side of the corner along the sun's direction.
            const auto hit = physics.CastRay(point - forward * RayBack, forward, 2.0f * RayBack, ground);
            if (corner == 0) {
                // A first corner that misses starts the box at the world's origin.
                low = high = hit ? hit->Point : engine::Vec3(0.0f);
            } else if (hit) {
                low = glm::min(low, hit->Point);
                high = glm::max(high, hit->Point);
            }
        }
        const engine::Vec3 halfSize = (high - low) * 0.5f;
        // The radius is the longest half side, not the half diagonal: hits spanning (0,0,0) to
        // (8,2,4) give centre (4,1,2) and radius 4.
        shadows.push_back({(low + high) * 0.5f, std::max({halfSize.x, halfSize.y, halfSize.z})});
        // Each caster starts culled because StateChangedMethod acts only on changes; the first
        // event that turns visible switches it on.
        SetCulled(i, true);
    }
    group->SetSpheres(shadows);
    group->SetSphereCount(int(shadows.size()));
    // The callback holds a Ref rather than a bare `this`, and drops the event when the Ref yields
    // null.
    group->OnStateChanged = [self = engine::Ref<BetterShadowCulling>(this)](const engine::VisibilityEvent& event) {
        if (BetterShadowCulling* culling = self.Get()) culling->StateChangedMethod(event);
    };
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current()) renderer->AddVisibilityGroup(group.get());
}

void BetterShadowCulling::StateChangedMethod(const engine::VisibilityEvent& event) {
    if (event.Index < 0 || size_t(event.Index) >= renderers.size()) return;
    if (event.IsVisible && !event.WasVisible) SetCulled(size_t(event.Index), false);
    if (!event.IsVisible && event.WasVisible) SetCulled(size_t(event.Index), true);
}

void BetterShadowCulling::SetCulled(size_t index, bool culled) {
    engine::MeshRenderer* renderer = renderers[index].first.Get();
    if (!renderer) return;
    // A shadows-only renderer draws nothing else, so it can be disabled whole; the others change
    // just their shadow mode and their mesh stays drawn.
    if (renderers[index].second)
        renderer->SetEnabled(!culled);
    else
        renderer->ShadowCasting = culled ? engine::ShadowMode::Off : engine::ShadowMode::On;
}

void BetterShadowCulling::RestoreShadows() {
    for (size_t i = 0; i < renderers.size(); ++i)
        SetCulled(i, false);
}

void BetterShadowCulling::DisposeGroup() {
    if (!group) return;
    // The render world was handed a raw pointer, so the group is unregistered before it is freed.
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current()) renderer->RemoveVisibilityGroup(group.get());
    group.reset();
}
