#pragma once

#include "engine/graphics/RenderCamera.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class RenderTarget;

/// A camera on a scene object: it looks along the object's forward (+z) from the object's position and draws the
/// layers of its culling mask, into the screen or a target texture. The main camera is the first enabled one
/// tagged "MainCamera".
class Camera : public Component {
public:
    static constexpr const char* MainTag = "MainCamera";

    float FieldOfView = 60.0f; ///< Vertical, degrees.
    float NearClip = 0.3f;     ///< Metres.
    float FarClip = 1000.0f;   ///< Metres.
    bool Orthographic = false;
    float OrthographicSize = 5.0f; ///< Half the view's height, metres.
    /// Rectangle on the target as fractions: x, y from the bottom left, width, height.
    Vec4 Viewport{0.0f, 0.0f, 1.0f, 1.0f};
    CameraClear ClearFlags = CameraClear::Sky;
    Color Background{0.19f, 0.3f, 0.47f, 1.0f};
    uint32_t CullingMask = 0xffffffffu; ///< Bit n set: layer n is drawn.
    float Depth = 0.0f;                 ///< Cameras draw in increasing depth.

    /// Draws into this picture instead of the screen; null: the screen. Not stored.
    std::shared_ptr<RenderTarget> TargetTexture;

    /// Enabled cameras on active objects.
    static std::vector<Camera*> AllCameras();
    /// The first enabled camera tagged MainTag, or null.
    static Camera* Main();

    /// The lens's own projection, or the override (row r, column c is matrix[c][r]).
    Mat4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Mat4& projection) { projectionOverride = projection; }
    void ResetProjectionMatrix() { projectionOverride.reset(); }
    Mat4 StandardProjection() const;

    /// Viewport coordinates from the bottom left of the camera's rectangle; z is metres in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    /// Pixels of the target from its bottom left.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec2 pixel) const;
    bool SeesBox(const Bounds& box) const;
    /// The pixel size of what the camera draws into.
    Vec2i TargetSize() const;

    /// Draws the camera now, enabled or not: a picture made once on demand. A disabled camera's target keeps it.
    void Render();

    /// The renderer's view of this camera, brought up to date with the object's pose.
    const RenderCamera& Description() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    std::optional<Mat4> projectionOverride;
    mutable RenderCamera description;
};

} // namespace engine
