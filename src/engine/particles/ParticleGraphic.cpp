/*
 * Feeds the particles of the UIParticleEffect on the same object into a canvas graphic.
 * OnLateFrame marks the graphic dirty while there is something to draw or wipe, and OnBuildMesh
 * then copies the effect's quads into canvas vertices, moving them to local space, tinting them
 * and fitting their texture coordinates to the sprite. The sprite is looked up through the running
 * simulation and cached between calls.
 */
#include "engine/particles/ParticleGraphic.h"

#include "engine/assets/Assets.h"
#include "engine/canvas/Sprite.h"
#include "engine/particles/UIParticleEffect.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {

COMPONENT(ParticleGraphic, BASE(Graphic));

UIParticleEffect* ParticleGraphic::Effect() const {
    return GetComponent<UIParticleEffect>();
}

const Sprite* ParticleGraphic::EffectSprite() const {
    const UIParticleEffect* effect = Effect();
    const ParticleSimulation* simulation = effect ? effect->Simulation() : nullptr;
    const std::string& name = simulation ? simulation->Effect().Texture : spriteName;
    if (name.empty()) return nullptr;
    // The asset lookup is skipped while the name is unchanged and a sprite is held; after a failed
    // load the next call tries again.
    if (name != spriteName || !sprite) {
        spriteName = name;
        Assets* assets = World::Current().Get<Assets>();
        sprite = assets ? assets->Load<Sprite>(name) : nullptr;
    }
    return sprite.get();
}

std::string ParticleGraphic::TextureName() const {
    const Sprite* picture = EffectSprite();
    return picture ? picture->Texture : std::string();
}

bool ParticleGraphic::HitTest(glm::vec2) const {
    return false;
}

void ParticleGraphic::OnLateFrame() {
    // The particles move every frame; once the last is gone and drawn gone, the mesh rests.
    const UIParticleEffect* effect = Effect();
    if ((effect && effect->ParticleCount() > 0) || !Mesh().Empty()) SetDirty();
}

void ParticleGraphic::OnBuildMesh(VertexList& mesh) {
    const UIParticleEffect* effect = Effect();
    if (!effect || effect->ParticleCount() == 0) return;
    effect->BuildFlatMesh(quads);
    const glm::vec4 uvArea = EffectSprite() ? EffectSprite()->OuterUv() : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    // The positions in quads are multiplied by this to bring them into the object's local space.
    const glm::mat4 worldToLocal = GetObject().WorldToLocal();
    const glm::vec4 tint = Color * Tint();
    mesh.Vertices.resize(quads.Vertices.size());
    for (size_t i = 0; i < quads.Vertices.size(); ++i) {
        const ParticleVertex& source = quads.Vertices[i];
        UiVertex& vertex = mesh.Vertices[i];
        vertex = UiVertex{};
        vertex.Position = glm::vec3(worldToLocal * glm::vec4(source.Position, 1.0f));
        const glm::vec4 colour(source.Colour.R, source.Colour.G, source.Colour.B, source.Colour.A);
        vertex.Color = ToColour32(colour / 255.0f * tint);
        // With a sprite area from (0.25, 0) to (0.5, 0.5), a quad's middle at (0.5, 0.5) lands on
        // (0.375, 0.25).
        vertex.Uv0 = glm::mix(glm::vec2(uvArea.x, uvArea.y), glm::vec2(uvArea.z, uvArea.w), source.Uv);
    }
    mesh.Indices = quads.Indices;
}

} // namespace engine
