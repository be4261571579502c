#pragma once

#include "engine/canvas/LayoutPass.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Canvas;
class Graphic;
class RectTransform;
} // namespace engine

namespace ui {

/// Hides every graphic below it while its rectangle is off screen, so that the rows of a long list cost nothing to
/// draw out of view. It clips after every layout pass of its canvas and touches the graphics only when the answer
/// changes. Visibility is asked of the canvas's camera: on a canvas without one, everything below stays hidden.
class MaskableParent : public engine::Component, public engine::LayoutListener {
public:
    /// The rectangle tested instead of its own. Optional.
    engine::Ref<engine::RectTransform> ReplacementTransform;

    /// Finds the canvas, the tested rectangle and every graphic below, inactive ones included.
    void CacheReferences();
    /// Hides every graphic below.
    void Hide();
    void PerformClipping();
    bool Visible() const { return visible; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnCanvasChanged() override;
    void OnLayoutFinished() override { PerformClipping(); }

private:
    /// Culls or shows every cached graphic; answers whether one of them has gone.
    bool SetCulled(bool culled);

    engine::Ref<engine::Canvas> canvas;
    bool visible = false;
    engine::Ref<engine::RectTransform> rt;
    engine::Ref<engine::RectTransform> crt;
    std::vector<engine::Ref<engine::Graphic>> mgs;
    bool cached = false;
};

} // namespace ui
