#pragma once

#include "engine/graphics/RenderScene.h"
#include "engine/particles/ParticleMesh.h"
#include "engine/scene/Ref.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Assets;
class Graphics;
class Material;
class ParticleSystem;
class ParticleSystems;
class Texture;
struct ParticleEffect;
struct RenderCamera;

/// Draws the particle systems of scene objects through the renderer: one dynamic mesh and one transparent draw a
/// system, its quads rebuilt to face each camera just before that camera draws. The material follows the effect's
/// hints: `materials/effects/Lit` for smoke that takes the sun and shade, `Additive` for sparks, `Alpha` for the
/// rest, with the effect's picture (a sprite's SVG, or a soft round dot) and the SOFT keyword when asked. Particles
/// never cast shadows; lit ones take them.
class ParticleRenderer {
public:
    ParticleRenderer(Graphics& graphics, Assets* assets);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    /// Adds a draw for every active 3D system with particles out (interface effects draw in their canvas).
    void Gather(ParticleSystems* systems, std::vector<RenderObject*>& objects);
    /// Turns the gathered systems' quads to face `camera`, in world space, with bounds to cull them by.
    void FaceCamera(const RenderCamera& camera);

    /// The material a system of this effect draws with, made on first use and shared by its systems; null (after
    /// one logged error) when the game's effect materials are missing.
    std::shared_ptr<Material> MaterialFor(const ParticleEffect& effect);

private:
    struct Draw {
        Ref<ParticleSystem> System;
        std::shared_ptr<engine::Mesh> Mesh;
        RenderObject Item;
        ParticleMesh Quads;
        int QuadsIndexed = 0; ///< Quads the mesh's index list covers: indices change only when the count does.
        bool Gathered = false;
    };

    Draw& DrawFor(ParticleSystem& system);
    void Fill(Draw& draw, float groundHeight);
    std::shared_ptr<Texture> TextureNamed(const std::string& sprite);

    Graphics& graphics;
    Assets* assets;
    std::vector<std::unique_ptr<Draw>> draws;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    bool reportedMissing = false;
};

} // namespace engine
