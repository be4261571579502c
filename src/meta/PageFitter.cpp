/*
 * Resizes and scales its own rectangle to suit the parent's size, checked again in each late
 * frame. `FitIn` does the arithmetic without side effects; `OnLateFrame` applies its answer and
 * writes just what has changed beyond a tolerance.
 */
#include "meta/PageFitter.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>

COMPONENT(PageFitter, FIELDS(DesignHeight, SqueezeHeight));

namespace {

/// Changes smaller than this are left alone, so that the layout is not redone every frame.
constexpr float SizeTolerance = 0.01f;

} // namespace

PageFitter::Fit PageFitter::FitIn(float parentWidth, float parentHeight, float designHeight, float squeezeHeight) {
    Fit fit;
    const float least = designHeight - std::clamp(squeezeHeight, 0.0f, designHeight);
    // The height of 0 tells `OnLateFrame` that there is nothing to fit.
    if (parentHeight <= 0 || least <= 0) return fit;
    // With a design of 1334, a squeeze of 334 and a parent of 750 by 800, the least height is
    // 1000: scale 0.8, width 750 / 0.8 = 937.5 and height 1000, which covers 750 by 800 in the
    // parent.
    fit.scale = std::min(1.0f, parentHeight / least);
    fit.width = parentWidth / fit.scale;
    fit.height = std::max(parentHeight, least);
    return fit;
}

void PageFitter::OnFirstFrame() {
    OnLateFrame();
}

void PageFitter::OnLateFrame() {
    auto* rect = GetComponent<engine::RectTransform>();
    const engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return;
    const glm::vec2 size = parent->Size();
    const Fit fit = FitIn(size.x, size.y, DesignHeight, SqueezeHeight);
    if (fit.height <= 0) return;
    // With both anchors at the centre, `SizeDelta` is the size itself.
    if (rect->AnchorMin != glm::vec2(0.5f) || rect->AnchorMax != glm::vec2(0.5f))
        rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    if (std::abs(rect->SizeDelta.x - fit.width) > SizeTolerance ||
        std::abs(rect->SizeDelta.y - fit.height) > SizeTolerance)
        rect->SetSizeDelta({fit.width, fit.height});
    if (std::abs(GetObject().LocalScale().x - fit.scale) > SizeTolerance / 100)
        GetObject().SetLocalScale({fit.scale, fit.scale, 1.0f});
}
