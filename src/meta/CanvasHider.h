#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
class RectTransform;
} // namespace engine

/// Switches a nested canvas (a section of a long page) off while its rectangle lies outside the view, so that a
/// scrolled-away section costs nothing to draw. It looks only while the canvas above it is drawn.
class CanvasHider : public engine::Component {
public:
    engine::Ref<engine::Canvas> c;        ///< Its own canvas.
    engine::Ref<engine::Canvas> pc;       ///< The nearest canvas above its parent.
    engine::Ref<engine::RectTransform> r; ///< Its own rectangle.

    void OnActivate() override;
    void OnFrame() override;

    /// The rectangle shows on the screen as the canvas `parent` draws it.
    static bool IsVisible(const engine::RectTransform& rect, const engine::Canvas& parent);
};

/// Sits on the meta screen's interface camera and hands it to the toasts, so that toasts, flying icons and the
/// tutorial's hand are drawn and placed with the screen's own camera.
class MainUICamera : public engine::Component {
public:
    void OnActivate() override;
};
