#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/particles/ParticleSimulation.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class ParticleSystem;
}

/// A mirrored particle system and the frame it was last advanced in, shared by all mirrors of that system.
struct ParticleSystemWrapper {
    engine::Ref<engine::ParticleSystem> ps;
    int64_t lastUpdatedFrame = -1;
};

/// Draws a particle system of the scene inside the interface (the shop's coin, gem and chest bursts, the named
/// effects the toasts play): a mesh effect on a raw image that turns each live particle into a coloured, rotated
/// quad with the system's texture. The mirror advances the system itself, once a frame however many mirrors show
/// it; particle positions are read as the widget's own coordinates, so the system simulates in its local space.
class UIParticles : public engine::Component, public engine::MeshEffect {
public:
    /// The mirrored system.
    engine::Ref<engine::ParticleSystem> sourcePS;
    /// Hidden from creation until `ReStart`.
    bool DisabledAtStart = false;

    /// Links to the shared wrapper of `sourcePS` after the source changed.
    void UpdateSourceParticleSystem();
    /// Shows the effect and plays the system from the start; with `disableAtEnd` it hides again after one cycle.
    void ReStart(bool disableAtEnd);
    /// `ReStart` that hides again after one cycle, for buttons and animation events.
    void ReStartOnce() { ReStart(true); }
    /// Seconds of one cycle of the system.
    float GetTime() const;

    /// The wrappers of every mirrored system; a wrapper lives as long as a mirror uses it.
    static std::vector<std::shared_ptr<ParticleSystemWrapper>> LiveWrappers();

    void OnCreate() override;
    void OnRemoved() override;
    void OnLateFrame() override;
    void OnMeshRebuild(engine::VertexList& mesh) override;

private:
    engine::Routine DisableAtEnd(float time);
    void SetShown(bool shown);
    bool OnScreen() const;

    std::vector<engine::LiveParticle> ps;
    size_t bufferLength = 0;
    bool hasBuffer = false;
    std::shared_ptr<ParticleSystemWrapper> sourcePSWrapper;
    glm::vec4 uvArea{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<engine::UiVertex> lastVertices;
    std::vector<uint32_t> lastIndices;
};
