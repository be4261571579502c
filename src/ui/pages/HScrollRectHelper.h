#pragma once

#include "engine/canvas/LayoutPass.h"
#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"

#include <array>

namespace engine {
class RectTransform;
}

/// The horizontal scroll area of a snap-swiping pager: it holds the row of pages (its content) and lets the pager
/// set the row's horizontal position. The bounds of content and view are kept up to date after every layout pass,
/// for whoever reads how far the row reaches.
class HScrollRectHelper : public engine::Component, public engine::LayoutListener {
public:
    engine::Ref<engine::RectTransform> m_Content;
    /// The visible part; this object's rectangle when unset. Optional.
    engine::Ref<engine::RectTransform> m_Viewport;

    engine::RectTransform* content() const { return m_Content.Get(); }
    engine::RectTransform* viewport() const { return m_Viewport.Get(); }
    /// Active while the component is and a content is set.
    bool IsActive() const;
    /// Moves the content to the anchored x, keeping its y; a position it already has changes nothing.
    void SetContentAnchoredPosition(float x);

    /// The view rectangle's own rectangle and the content's box in that rectangle's space, the content grown to the
    /// view's size on an axis where it is smaller.
    const engine::Bounds& ContentBounds() const { return m_ContentBounds; }
    const engine::Bounds& ViewBounds() const { return m_ViewBounds; }
    void UpdateBounds();

    void OnLayoutFinished() override;

private:
    engine::RectTransform* ViewRect() const;

    engine::Bounds m_ContentBounds;
    engine::Bounds m_ViewBounds;
    std::array<glm::vec3, 4> m_Corners{};
};
