#include "engine/particles/UIParticleEffect.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

#include <glm/geometric.hpp>

namespace engine {

UIParticleEffect* UIParticleEffect::Find(World& world, std::string_view name) {
    for (UIParticleEffect* effect : world.FindAll<UIParticleEffect>())
        if (effect->GetObject().Name == name) return effect;
    return nullptr;
}

void UIParticleEffect::BuildFlatMesh(ParticleMesh& mesh) const {
    // The canvas plane is the parent's: the effect's own object is often turned so that its cone points up.
    const Object* plane = GetObject().Parent();
    glm::vec3 right = plane ? glm::normalize(plane->Right()) : glm::vec3(1, 0, 0);
    glm::vec3 up = plane ? glm::normalize(plane->Up()) : glm::vec3(0, 1, 0);
    BuildMesh(mesh, right, up);
}

COMPONENT(UIParticleEffect, BASE(ParticleSystem));

} // namespace engine
