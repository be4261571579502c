/*
 * Converts points between world space, the camera's viewport and target pixels, and builds the
 * matrices and rays for it. Everything that depends on the picture's shape goes through PixelRect,
 * so the aspect ratio follows the rounded pixel rectangle. Projection and unprojection both use
 * ProjectionMatrix, so an override affects drawing, culling and picking alike. Nothing is cached:
 * changed fields count from the next call.
 */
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
    // Inverting the whole matrix serves perspective, orthographic and overridden projections
    // alike. The point is unprojected at both ends of the clip range, then placed between them by
    // its camera-space z: with ends at z 1 and 11, depth 6 gives t = 0.5. Depths outside the range
    // extrapolate.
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
    return engine::ViewMatrix(Position, Rotation);
}

Rect RenderCamera::PixelRect(Vec2i screenSize) const {
    const Vec2 size = Vec2(TargetSize(*this, screenSize));
    const Vec2 low = glm::clamp(Viewport.Min(), Vec2(0.0f), Vec2(1.0f));
    const Vec2 high = glm::clamp(Viewport.Max(), Vec2(0.0f), Vec2(1.0f));
    // Rounds the edges rather than the width, so cameras side by side meet without a gap or
    // overlap: on a target 101 pixels wide, two halves share the same rounded edge.
    return Rect::FromMinMax(glm::round(low * size), glm::round(high * size));
}

float RenderCamera::Aspect(Vec2i screenSize) const {
    const Rect rect = PixelRect(screenSize);
    // An empty rectangle gets aspect 1, which avoids a division by zero.
    return rect.Height > 0.0f ? rect.Width / rect.Height : 1.0f;
}

Mat4 RenderCamera::StandardProjection(Vec2i screenSize) const {
    const float aspect = Aspect(screenSize);
    if (Orthographic) {
        // The size fixes the height and the aspect widens it: size 5 at aspect 2 shows 20 by 10
        // metres.
        const float halfWidth = OrthographicSize * aspect;
        return engine::Orthographic(-halfWidth, halfWidth, -OrthographicSize, OrthographicSize, NearClip, FarClip);
    }
    return Perspective(FieldOfView, aspect, NearClip, FarClip);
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
    // A point with w = 0 has no projection and lands in the viewport's centre. Points behind the
    // camera still get an x and y, so callers must check that z is positive.
    const Vec2 ndc = clip.w != 0.0f ? Vec2(clip) / clip.w : Vec2(0.0f);
    return {(ndc + 1.0f) * 0.5f, cameraSpace.z};
}

Vec3 RenderCamera::ViewportToWorldPoint(Vec3 viewport, Vec2i screenSize) const {
    const Vec2 ndc = Vec2(viewport) * 2.0f - 1.0f;
    const Vec3 cameraSpace = UnprojectAtDepth(ProjectionMatrix(screenSize), ndc, viewport.z);
    return Vec3(glm::inverse(ViewMatrix()) * Vec4(cameraSpace, 1.0f));
}

Ray RenderCamera::ViewportPointToRay(Vec2 viewport, Vec2i screenSize) const {
    // The depths come from the clip fields even when the projection is overridden.
    const Vec3 nearPoint = ViewportToWorldPoint(Vec3(viewport, NearClip), screenSize);
    const Vec3 farPoint = ViewportToWorldPoint(Vec3(viewport, FarClip), screenSize);
    return Ray(nearPoint, farPoint - nearPoint);
}

Vec3 RenderCamera::WorldToScreenPoint(Vec3 world, Vec2i screenSize) const {
    const Vec3 viewport = WorldToViewportPoint(world, screenSize);
    return {PixelRect(screenSize).PointAt(Vec2(viewport)), viewport.z};
}

Ray RenderCamera::ScreenPointToRay(Vec2 pixel, Vec2i screenSize) const {
    const Rect rect = PixelRect(screenSize);
    // At least one pixel a side, so an empty rectangle does not divide by zero. With a left edge
    // at 100 and width 200, pixel 150 becomes 0.25.
    const Vec2 size = glm::max(rect.Size(), Vec2(1.0f));
    return ViewportPointToRay((pixel - rect.Min()) / size, screenSize);
}

} // namespace engine
