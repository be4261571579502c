#pragma once

#include "engine/canvas/CameraView.h"
#include "engine/scene/Component.h"

#include <boost/describe/enum.hpp>

#include <optional>

namespace engine {

/// How a root canvas is placed. Overlay: on top of everything, one world unit per screen pixel, origin at the bottom
/// left. Camera: a plane at `PlaneDistance` in front of the canvas camera, filling its view. World: placed by its
/// own transform like any object, seen through the canvas camera.
enum class CanvasMode { Overlay, Camera, World };
BOOST_DESCRIBE_ENUM(CanvasMode, Overlay, Camera, World)

/// The root of a tree of UI objects that is laid out, drawn and hit-tested together. Canvases nest: a nested canvas
/// draws within its parent's order unless it overrides the sort order. `Enabled` apart from the object's active flag
/// hides the canvas and stops its hits while its objects, hooks and routines carry on (this is how popups close).
class Canvas : public Component {
public:
    CanvasMode Mode = CanvasMode::Overlay;
    /// Root canvases, and nested ones with `OverrideSorting`, draw in this order (higher on top) and take hits first.
    int SortOrder = 0;
    bool OverrideSorting = false;
    /// World units from the canvas camera to the canvas plane in camera mode.
    float PlaneDistance = 100.0f;
    /// Snaps graphics' corners to whole pixels (overlay only).
    bool PixelPerfect = false;
    /// A root canvas whose graphics cover the whole screen opaquely (a loading screen): while it shows at full
    /// strength, what other canvases would draw below it is laid out as ever but not drawn.
    bool CoversScreen = false;

    CanvasMode GetMode() const;
    bool IsRoot() const;
    Canvas* ParentCanvas() const;
    Canvas* RootCanvas();
    /// Drawn and hit: this canvas and every canvas above it are enabled and the object is active.
    bool IsShown() const;

    /// Canvas units to screen pixels (set by a canvas scaler; 1 without one).
    float ScaleFactor() const { return scaleFactor; }
    void SetScaleFactor(float factor);

    /// The camera of camera-mode and world canvases, filled each frame by whoever owns the camera.
    const std::optional<CameraView>& Camera() const { return RootCanvas()->camera; }
    void SetCamera(std::optional<CameraView> view);

    /// Screen pixels (origin bottom left) of a world point drawn on this canvas.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;
    /// Where the view through a screen point meets the plane of `object`; none when it misses.
    std::optional<glm::vec3> ScreenToPlane(glm::vec2 screen, const Object& object) const;
    /// Places a root canvas for the current screen; the UI pass calls it every frame.
    void Place();

    void OnActivate() override;
    void OnDeactivate() override;

private:
    Canvas* RootCanvas() const;
    /// Tells the components below that this canvas was switched on or off on its own.
    void NotifyCanvasChanged();
    float scaleFactor = 1.0f;
    std::optional<CameraView> camera;
};

/// Scales a root canvas so that a layout made for the reference size fits the screen: the scale blends, in log
/// space, between fitting the width (0) and fitting the height (1), or expands the canvas to hold the whole size.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    BOOST_DESCRIBE_NESTED_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
    /// How a screen of another shape than the reference is met: blending the two fits by `MatchWidthOrHeight`, or
    /// taking the smaller of them, so that the whole reference size always fits and the canvas only grows.
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
    BOOST_DESCRIBE_NESTED_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand)

    ScaleMode Mode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode ScreenMatch = ScreenMatchMode::MatchWidthOrHeight;
    glm::vec2 ReferenceResolution{750.0f, 1334.0f}; ///< Points.
    float MatchWidthOrHeight = 0.5f;                ///< 0 width .. 1 height.
    float ConstantScale = 1.0f;                     ///< Pixels per canvas unit in constant mode.

    float ScaleFor(glm::vec2 screen) const;
};

/// Fades and switches a subtree: alpha multiplies down the tree (clamped to 0..1 when drawn), and a group that does
/// not block raycasts or is not interactable passes that on to all below, unless a group below ignores its parents.
class CanvasGroup : public Component {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    void SetAlpha(float alpha) { Alpha = alpha; }

    /// The combined effect of every enabled group at or above an object.
    struct Effect {
        float Alpha = 1.0f;
        bool Interactable = true;
        bool BlocksRaycasts = true;
    };
    static Effect Of(const Object& object);
};

} // namespace engine
