#include "engine/particles/UIParticleEffect.h"

#include "engine/particles/ParticleGraphic.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <glm/geometric.hpp>

namespace engine {

UIParticleEffect* UIParticleEffect::Find(World& world, std::string_view name) {
    for (UIParticleEffect* effect : world.FindAll<UIParticleEffect>())
        if (effect->GetObject().Name == name) return effect;
    return nullptr;
}

void UIParticleEffect::BuildFlatMesh(ParticleMesh& mesh) const {
    // The canvas plane is the parent's: the effect's own object is often turned so that its cone points up. Its
    // axes keep their scale, so that sizes are in the canvas's units as positions and speeds are.
    const Object* plane = GetObject().Parent();
    const glm::mat4 planeToWorld = plane ? plane->LocalToWorld() : glm::mat4(1.0f);
    glm::vec3 right(planeToWorld[0]);
    glm::vec3 up(planeToWorld[1]);
    BuildMesh(mesh, right, up);
}

void UIParticleEffect::OnCreate() {
    ParticleSystem::OnCreate();
    if (!GetComponent<ParticleGraphic>()) GetObject().AddComponent<ParticleGraphic>();
}

COMPONENT(UIParticleEffect, BASE(ParticleSystem));

} // namespace engine
