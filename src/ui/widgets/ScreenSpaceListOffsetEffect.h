#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Canvas;
class RectTransform;
class ScrollArea;
} // namespace engine

/// Bends a vertical list into an arc as it scrolls: an item at the screen's vertical centre sits in place at full
/// size, and towards the top and bottom edges it moves sideways by up to `offset`, back by up to `zModifier` times
/// `offset`, and shrinks by up to `scale`. Put it on each item; outside a scroll area or a canvas it does nothing.
class ScreenSpaceListOffsetEffect : public engine::Component {
public:
    float staticOffset = 0;
    float offset = 100;
    /// Radians added to the arc's angle.
    float angleOffset = 0;
    float curveScale = 1;
    bool rightAligned = true;
    float zModifier = 1.5f;
    float scale = 0.1f;

    void OnActivate() override;
    void OnFrame() override;

private:
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::ScrollArea> scroll;
    engine::Ref<engine::Canvas> canvas;
};
