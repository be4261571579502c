#pragma once

#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderScene.h"

#include <functional>
#include <memory>
#include <span>

namespace engine {

class GraphicsContext;
class ShaderGlobals;
class ShaderLibrary;

/// What the last frame cost, for tests and the frame-rate overlay.
struct RenderStats {
    int Cameras = 0;
    int VisibleObjects = 0;
    int DrawCalls = 0;
    int Triangles = 0;
    int ShadowDrawCalls = 0;
    int ShadowTriangles = 0;
    int OverlayDrawCalls = 0; ///< Of `DrawCalls`: the interface's.
};

/// Draws scenes the cheap way a software rasteriser can afford: one pass a camera, opaque objects front to back,
/// then the sky, then transparent ones back to front; the sun's shadow map first when the sun casts shadows.
/// Objects are culled by layer and view volume. Merged static meshes draw their neighbouring ranges in one call.
class ForwardRenderer {
public:
    /// Point and spot lights that one camera uses at most (the nearest in list order after culling).
    static constexpr int MaxLights = 8;

    using CameraListener = std::function<void(const RenderCamera&)>;

    ForwardRenderer(GraphicsContext& context, ShaderLibrary& shaders, ShaderGlobals& globals);
    ~ForwardRenderer();
    ForwardRenderer(const ForwardRenderer&) = delete;
    ForwardRenderer& operator=(const ForwardRenderer&) = delete;

    /// Draws every enabled camera in depth order, then the overlay on the screen. The overlay draws even when no
    /// camera is enabled (the screen is then cleared to black first).
    void RenderFrame(std::span<RenderCamera* const> cameras, const RenderScene& scene,
                     std::span<const OverlayDraw> overlay = {});
    /// Draws one camera now, enabled or not (a picture rendered once on demand).
    void DrawCamera(const RenderCamera& camera, const RenderScene& scene);
    /// Draws interface meshes on the screen in list order, in pixels from the bottom left.
    void DrawOverlay(std::span<const OverlayDraw> overlay);

    /// Called just before / after each camera draws (also for DrawCamera). Returns an id for RemoveListener.
    int AddBeforeCamera(CameraListener listener);
    int AddAfterCamera(CameraListener listener);
    void RemoveListener(int id);

    /// The clock that shaders see in _Time (seconds since start, and this frame's length).
    void SetTime(float seconds, float frameSeconds);
    /// Counts since the start of the last RenderFrame.
    const RenderStats& Stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace engine
