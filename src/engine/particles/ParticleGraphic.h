#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/particles/ParticleMesh.h"

#include <memory>
#include <string>

namespace engine {

class UIParticleEffect;
struct Sprite;

/// Draws the interface particle effect on its object as one of its canvas's graphics: in the canvas's drawing
/// order, under the same clips, masks and group opacity as its neighbours, tinted by its colour. The effect adds
/// one when its object has none. It takes no hits, so a burst over a button leaves the button tappable.
class ParticleGraphic : public Graphic {
public:
    ParticleGraphic() { RaycastTarget = false; }

    /// The effect's sprite's texture; none draws plain quads (confetti).
    std::string TextureName() const override;
    bool HitTest(glm::vec2 local) const override;

    void OnLateFrame() override;

protected:
    void OnBuildMesh(VertexList& mesh) override;

private:
    UIParticleEffect* Effect() const;
    const Sprite* EffectSprite() const;

    ParticleMesh quads;
    mutable std::string spriteName;
    mutable std::shared_ptr<Sprite> sprite;
};

} // namespace engine
