#include "engine/particles/ParticleMesh.h"

#include "engine/particles/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// How far a corner's normal leans out from the quad's middle for each unit it points at the viewer.
constexpr float PuffBulge = 0.5f;

} // namespace

void ParticleMesh::Build(const ParticleSimulation& simulation, const glm::mat4& localToWorld, const glm::vec3& right,
                         const glm::vec3& up) {
    Vertices.clear();
    Indices.clear();
    Vertices.reserve(simulation.Particles().size() * 4);
    Indices.reserve(simulation.Particles().size() * 6);
    const glm::mat4 worldToLocal = glm::inverse(localToWorld);
    static constexpr glm::vec2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // Left-handed: forward = cross(right, up), so the viewer lies the other way.
    const glm::vec3 towardViewer = -glm::normalize(glm::cross(right, up));
    for (const ParticleSimulation::Particle& particle : simulation.Particles()) {
        LiveParticle live = simulation.Live(particle, worldToLocal);
        glm::vec3 centre = glm::vec3(localToWorld * glm::vec4(live.Position, 1.0f));
        glm::vec3 across;
        glm::vec3 along;
        const float stretch = simulation.Effect().Stretch;
        glm::vec3 worldVelocity = glm::mat3(localToWorld) * live.Velocity;
        glm::vec2 onScreen(glm::dot(worldVelocity, right), glm::dot(worldVelocity, up));
        if (stretch > 0 && glm::length(onScreen) > 1e-6f) {
            // A streak: long along the way it flies, as far as it travels in `stretch` seconds.
            glm::vec2 heading = glm::normalize(onScreen);
            float length = live.Size.y + glm::length(onScreen) * stretch;
            along = (right * heading.x + up * heading.y) * length;
            across = (right * heading.y - up * heading.x) * live.Size.x;
        } else {
            float angle = glm::radians(live.Rotation);
            // Positive degrees turn clockwise on screen, as the rotation of interface elements does.
            across = (right * std::cos(angle) - up * std::sin(angle)) * live.Size.x;
            along = (up * std::cos(angle) + right * std::sin(angle)) * live.Size.y;
        }
        Color32 colour(live.Colour);
        uint32_t first = uint32_t(Vertices.size());
        for (const glm::vec2& corner : corners) {
            const glm::vec3 offset = across * corner.x + along * corner.y;
            const float reach = glm::length(offset);
            const glm::vec3 outward = reach > 0 ? offset / reach : glm::vec3(0.0f);
            const glm::vec3 normal = glm::normalize(outward * PuffBulge + towardViewer);
            Vertices.push_back({centre + offset, colour, corner + 0.5f, normal});
        }
        for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
            Indices.push_back(first + index);
    }
}

} // namespace engine
