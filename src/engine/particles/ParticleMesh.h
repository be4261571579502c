#pragma once

#include "engine/math/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class ParticleSimulation;

/// One corner of a particle quad.
struct ParticleVertex {
    glm::vec3 Position{0.0f};
    Color32 Colour{255, 255, 255, 255};
    glm::vec2 Uv{0.0f};
    /// Leans out from the quad's middle and toward the viewer, so that lit smoke shades as a rounded puff.
    glm::vec3 Normal{0.0f, 0.0f, -1.0f};
};

/// The quads of a particle system as a dynamic mesh for the renderer: four vertices and six indices a particle,
/// rebuilt each frame. Plain data, so it is built and tested without a GPU.
struct ParticleMesh {
    std::vector<ParticleVertex> Vertices;
    std::vector<uint32_t> Indices;

    /// Quads facing the camera (or, for interface effects, lying in the canvas plane when `right` and `up` are the
    /// canvas axes, whose lengths then scale the quads), in world space, oldest particle first so the newest draw on
    /// top.
    void Build(const ParticleSimulation& simulation, const glm::mat4& localToWorld, const glm::vec3& right,
               const glm::vec3& up);
};

} // namespace engine
