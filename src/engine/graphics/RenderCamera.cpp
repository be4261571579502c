#include "engine/graphics/RenderCamera.h"

#include "engine/graphics/RenderTarget.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

Vec2i TargetSize(const RenderCamera& camera, Vec2i screenSize) {
    return camera.Target ? camera.Target->Size() : screenSize;
}

/// The camera-space point on the line through a normalised-device-coordinate point, at view depth z.
Vec3 UnprojectAtDepth(const Mat4& projection, Vec2 ndc, float depth) {
    const Mat4 inverse = glm::inverse(projection);
    Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
    const Vec3 nearSpace = Vec3(nearPoint) / nearPoint.w;
    const Vec3 farSpace = Vec3(farPoint) / farPoint.w;
    const float span = farSpace.z - nearSpace.z;
    const float t = span != 0.0f ? (depth - nearSpace.z) / span : 0.0f;
    return glm::mix(nearSpace, farSpace, t);
}

} // namespace

Mat4 RenderCamera::ViewMatrix() const {
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), Position) * glm::mat4_cast(Rotation);
    return glm::inverse(cameraToWorld);
}

Vec4 RenderCamera::PixelRect(Vec2i screenSize) const {
    const Vec2 size = Vec2(TargetSize(*this, screenSize));
    const Vec2 low = glm::clamp(Vec2(Viewport.x, Viewport.y), Vec2(0.0f), Vec2(1.0f));
    const Vec2 high = glm::clamp(Vec2(Viewport.x + Viewport.z, Viewport.y + Viewport.w), Vec2(0.0f), Vec2(1.0f));
    const Vec2 lowPixel = glm::round(low * size);
    const Vec2 highPixel = glm::round(high * size);
    return {lowPixel, highPixel - lowPixel};
}

float RenderCamera::Aspect(Vec2i screenSize) const {
    const Vec4 rect = PixelRect(screenSize);
    return rect.w > 0.0f ? rect.z / rect.w : 1.0f;
}

Mat4 RenderCamera::StandardProjection(Vec2i screenSize) const {
    const float aspect = Aspect(screenSize);
    if (Orthographic) {
        const float halfWidth = OrthographicSize * aspect;
        return glm::orthoLH_NO(-halfWidth, halfWidth, -OrthographicSize, OrthographicSize, NearClip, FarClip);
    }
    return glm::perspectiveLH_NO(glm::radians(FieldOfView), aspect, NearClip, FarClip);
}

Mat4 RenderCamera::ProjectionMatrix(Vec2i screenSize) const {
    return ProjectionOverride ? *ProjectionOverride : StandardProjection(screenSize);
}

Frustum RenderCamera::ViewFrustum(Vec2i screenSize) const {
    return Frustum::FromViewProjection(ProjectionMatrix(screenSize) * ViewMatrix());
}

Vec3 RenderCamera::WorldToViewportPoint(Vec3 world, Vec2i screenSize) const {
    const Vec4 cameraSpace = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix(screenSize) * cameraSpace;
    const Vec2 ndc = clip.w != 0.0f ? Vec2(clip) / clip.w : Vec2(0.0f);
    return {(ndc + 1.0f) * 0.5f, cameraSpace.z};
}

Vec3 RenderCamera::ViewportToWorldPoint(Vec3 viewport, Vec2i screenSize) const {
    const Vec2 ndc = Vec2(viewport) * 2.0f - 1.0f;
    const Vec3 cameraSpace = UnprojectAtDepth(ProjectionMatrix(screenSize), ndc, viewport.z);
    return Vec3(glm::inverse(ViewMatrix()) * Vec4(cameraSpace, 1.0f));
}

ViewRay RenderCamera::ViewportPointToRay(Vec2 viewport, Vec2i screenSize) const {
    const Vec3 nearPoint = ViewportToWorldPoint(Vec3(viewport, NearClip), screenSize);
    const Vec3 farPoint = ViewportToWorldPoint(Vec3(viewport, FarClip), screenSize);
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Vec3 RenderCamera::WorldToScreenPoint(Vec3 world, Vec2i screenSize) const {
    const Vec3 viewport = WorldToViewportPoint(world, screenSize);
    const Vec4 rect = PixelRect(screenSize);
    return {Vec2(rect) + Vec2(viewport) * Vec2(rect.z, rect.w), viewport.z};
}

ViewRay RenderCamera::ScreenPointToRay(Vec2 pixel, Vec2i screenSize) const {
    const Vec4 rect = PixelRect(screenSize);
    const Vec2 size = glm::max(Vec2(rect.z, rect.w), Vec2(1.0f));
    return ViewportPointToRay((pixel - Vec2(rect)) / size, screenSize);
}

} // namespace engine
