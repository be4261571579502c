/*
 * Turns a camera pose and lens into left-handed matrices with +z forward, and uses them to project
 * points to pixels and pixels back to rays. Canvas feeds those rays to IntersectPlane to find
 * where a screen point lands on an object.
 */
#include "engine/canvas/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

glm::mat4 CameraView::View() const {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), Position) * glm::mat4_cast(Rotation);
    return glm::inverse(world);
}

glm::mat4 CameraView::Projection() const {
    float aspect = ScreenSize.y > 0 ? ScreenSize.x / ScreenSize.y : 1.0f;
    if (Orthographic) {
        float halfWidth = OrthographicSize * aspect;
        return glm::orthoLH_NO(-halfWidth, halfWidth, -OrthographicSize, OrthographicSize, Near, Far);
    }
    return glm::perspectiveLH_NO(glm::radians(FieldOfView), aspect, Near, Far);
}

std::optional<glm::vec3> CameraView::WorldToScreen(const glm::vec3& world) const {
    glm::vec4 view = View() * glm::vec4(world, 1.0f);
    // Rejecting depth 0 and below also keeps the divide by w valid, since w equals the depth in
    // perspective.
    if (view.z <= 0) return std::nullopt;
    glm::vec4 clip = Projection() * view;
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // On a 540 pixel wide screen, ndc x 0.5 gives 1.5 * 0.5 * 540 = 405.
    return glm::vec3((ndc + 1.0f) * 0.5f * ScreenSize, view.z);
}

Ray CameraView::ScreenToRay(glm::vec2 screen) const {
    glm::mat4 inverse = glm::inverse(Projection() * View());
    glm::vec2 ndc = screen / ScreenSize * 2.0f - 1.0f;
    // Clip depth runs from -1 to 1, so the ray starts on the near plane, not at Position.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
    return {from, glm::normalize(to - from)};
}

float CameraView::ViewHeightAt(float distance) const {
    if (Orthographic) return OrthographicSize * 2.0f;
    return 2.0f * distance * std::tan(glm::radians(FieldOfView) * 0.5f);
}

std::optional<glm::vec3> IntersectPlane(const Ray& ray, const glm::vec3& point, const glm::vec3& normal) {
    float facing = glm::dot(ray.Direction, normal);
    if (std::abs(facing) < 1e-8f) return std::nullopt;
    float distance = glm::dot(point - ray.Origin, normal) / facing;
    if (distance < 0) return std::nullopt;
    return ray.Origin + ray.Direction * distance;
}

} // namespace engine
