#pragma once

#include "engine/graphics/GraphicsTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class RenderTarget;

/// What a camera fills before it draws.
enum class CameraClear {
    Sky,        ///< Colour and depth; the sky material paints what geometry leaves (Background without one).
    SolidColor, ///< Colour (Background) and depth.
    DepthOnly,  ///< Depth only: draws over what earlier cameras left.
    Nothing,
};

/// How the sun's shadow map is fitted to a camera's view. The shadowed slice of the view runs from `NearBottom` to
/// `FarTop` metres in front of the camera (0: from the near clip plane, and to the shadow distance), seen through
/// `FovModifier` times the camera's field of view and pushed `DistanceOffset` metres further along the view; the
/// sphere around it moves by `Oblique` of its radius along the camera's right and up. `Resolution` gives the
/// map's texels a side (0: the render settings').
struct ShadowFit {
    float DistanceOffset = 0.0f;
    float FovModifier = 1.0f;
    float NearBottom = 0.0f;
    float FarTop = 0.0f;
    int Resolution = 0;
    Vec2 Oblique{0.0f};
};

/// A camera as the renderer sees it: pose, lens, where it draws and what it sees. Space is left-handed with
/// y up and the camera looking along its +z; viewport coordinates run from (0, 0) at the bottom left to (1, 1)
/// at the top right of the camera's own rectangle.
struct RenderCamera {
    std::string Name;
    bool Enabled = true;
    /// Its picture is hidden this frame: nothing is drawn, but the camera's listeners hear of it as of any other,
    /// so that what they set and put back per camera stays as it would be.
    bool Covered = false;
    Vec3 Position{0.0f};
    Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};

    float FieldOfView = 60.0f; ///< Vertical, degrees.
    float NearClip = 0.3f;     ///< Metres.
    float FarClip = 1000.0f;   ///< Metres.
    bool Orthographic = false;
    float OrthographicSize = 5.0f; ///< Half the view's height, metres.
    /// Camera rectangle as fractions of the target, from the bottom left.
    Rect Viewport{0.0f, 0.0f, 1.0f, 1.0f};

    CameraClear Clear = CameraClear::Sky;
    Color Background{0.19f, 0.3f, 0.47f, 1.0f}; ///< Alpha 0 clears a target to transparent.
    uint32_t CullingMask = 0xffffffffu;         ///< Bit n set: objects on layer n are drawn.
    /// Draws into this picture; null draws to the screen.
    std::shared_ptr<RenderTarget> Target;
    float Depth = 0.0f; ///< Cameras draw in increasing depth; equal depths keep their list order.
    /// Replaces the lens's own projection (same convention as StandardProjection) until reset.
    std::optional<Mat4> ProjectionOverride;
    /// The camera's own shadow fit; none fits the map to the whole slice up to the shadow distance.
    std::optional<ShadowFit> Shadow;

    /// World to camera space.
    Mat4 ViewMatrix() const;
    /// The camera rectangle in pixels of the target (the screen when Target is null).
    Rect PixelRect(Vec2i screenSize) const;
    float Aspect(Vec2i screenSize) const;
    /// The lens's projection: camera space (looking along +z) to GL clip space (depth -w at the near plane,
    /// +w at the far one). Element (row r, column c) is matrix[c][r].
    Mat4 StandardProjection(Vec2i screenSize) const;
    /// The override when set, otherwise the standard projection.
    Mat4 ProjectionMatrix(Vec2i screenSize) const;
    Frustum ViewFrustum(Vec2i screenSize) const;
    /// True when some part of the box may be in view.
    bool SeesBox(const Bounds& box, Vec2i screenSize) const { return ViewFrustum(screenSize).Intersects(box); }

    /// x, y in viewport coordinates; z = distance in front of the camera along its view axis, metres.
    Vec3 WorldToViewportPoint(Vec3 world, Vec2i screenSize) const;
    /// The inverse: x, y in viewport coordinates, z metres in front of the camera.
    Vec3 ViewportToWorldPoint(Vec3 viewport, Vec2i screenSize) const;
    /// The ray from the near plane through a viewport point.
    Ray ViewportPointToRay(Vec2 viewport, Vec2i screenSize) const;
    /// Pixels of the target from its bottom left corner; z as for viewport points.
    Vec3 WorldToScreenPoint(Vec3 world, Vec2i screenSize) const;
    Ray ScreenPointToRay(Vec2 pixel, Vec2i screenSize) const;
};

} // namespace engine
