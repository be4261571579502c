#pragma once

#include "engine/math/Ray.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace engine {

/// What the UI needs of a camera: its pose and lens, and the screen it fills. Camera-mode and world canvases are
/// placed and hit-tested through one; the renderer fills it from its camera component each frame.
struct CameraView {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool Orthographic = false;
    float FieldOfView = 60.0f;     ///< Vertical, degrees.
    float OrthographicSize = 5.0f; ///< Half the view height in world units.
    float Near = 0.3f;
    float Far = 1000.0f;
    glm::vec2 ScreenSize{540.0f, 960.0f}; ///< Pixels.

    glm::mat4 View() const;
    glm::mat4 Projection() const;
    /// Screen pixels (origin bottom left) and depth along the view; none behind the camera.
    std::optional<glm::vec3> WorldToScreen(const glm::vec3& world) const;
    Ray ScreenToRay(glm::vec2 screen) const;
    /// World height of the view at a distance in front of the camera.
    float ViewHeightAt(float distance) const;
};

/// Where a ray meets the plane through `point` with normal `normal`; none when parallel or behind the origin.
std::optional<glm::vec3> IntersectPlane(const Ray& ray, const glm::vec3& point, const glm::vec3& normal);

} // namespace engine
