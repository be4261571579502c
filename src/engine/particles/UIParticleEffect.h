#pragma once

#include "engine/particles/ParticleSystem.h"

#include <string_view>

namespace engine {

class World;

/// A particle effect on the interface (confetti, coin bursts): runs on real time, so it plays over a paused game,
/// and draws flat in its canvas through a `ParticleGraphic` on its object (added when missing). Found by name,
/// restarted by the screens that show it.
class UIParticleEffect : public ParticleSystem {
public:
    UIParticleEffect() { UnscaledTime = true; }

    /// The first active effect whose object is called `name`, or null.
    static UIParticleEffect* Find(World& world, std::string_view name);
    /// Quads in the plane of the parent (the canvas or panel it sits in), in world units.
    void BuildFlatMesh(ParticleMesh& mesh) const;

    void OnCreate() override;
};

} // namespace engine
