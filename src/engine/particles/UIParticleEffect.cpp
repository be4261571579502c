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
    BuildMesh(mesh, glm::normalize(GetObject().Right()), glm::normalize(GetObject().Up()));
}

COMPONENT(UIParticleEffect, BASE(ParticleSystem));

} // namespace engine
