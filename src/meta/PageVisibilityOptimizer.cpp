/*
 * Switches page canvases on and off by their distance from the view, and lets the pages' layouts
 * rest during a move between pages. Each frame runs in two passes: the first sets the canvases and
 * counts those in view, the second uses that count to set the layouts. References left unset are
 * taken from the pager, and tried again on later frames while the page list or the row is missing.
 */
#include "meta/PageVisibilityOptimizer.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Fitters.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "ui/pages/HScrollRectHelper.h"
#include "ui/pages/HSnapSwiping.h"

#include <cmath>

COMPONENT(PageVisibilityOptimizer, FIELDS(PageWidth, OPTIONAL(Content), OPTIONAL(pages), OPTIONAL(Pager)));

void PageVisibilityOptimizer::OnFirstFrame() {
    OnFrame();
}

void PageVisibilityOptimizer::TakePagesFromPager() {
    if (!Pager) Pager = engine::Ref<HSnapSwiping>(GetComponent<HSnapSwiping>());
    HSnapSwiping* pager = Pager.Get();
    if (!pager) return;
    if (!Content)
        if (const HScrollRectHelper* area = pager->scroll.Get())
            if (engine::RectTransform* row = area->content()) Content = engine::Ref<engine::RectTransform>(row);
    if (!pages.empty()) return;
    // A page without a root gets no entry; a root without a canvas leaves an empty reference,
    // which `OnFrame` skips.
    for (const HSnapPage& page : pager->pages)
        if (engine::RectTransform* root = page.page.Get())
            pages.push_back(engine::Ref<engine::Canvas>(root->GetObject().GetComponent<engine::Canvas>()));
}

void PageVisibilityOptimizer::SetLayouts(engine::Object& page, bool enabled) {
    // Fitters read the groups' sizes: they rest first and wake last.
    if (!enabled)
        for (engine::ContentSizeFitter* fitter : page.GetComponentsInChildren<engine::ContentSizeFitter>(true))
            fitter->SetEnabled(false);
    for (engine::LayoutGroup* group : page.GetComponentsInChildren<engine::LayoutGroup>(true))
        group->SetEnabled(enabled);
    if (enabled)
        for (engine::ContentSizeFitter* fitter : page.GetComponentsInChildren<engine::ContentSizeFitter>(true))
            fitter->SetEnabled(true);
}

void PageVisibilityOptimizer::OnFrame() {
    if (pages.empty() || !Content) TakePagesFromPager();
    if (layoutsEnabled.size() != pages.size()) layoutsEnabled.assign(pages.size(), true);
    const float rowX = Content ? Content->AnchoredPosition.x : 0.0f;
    int enabled = 0;
    for (const engine::Ref<engine::Canvas>& page : pages) {
        engine::Canvas* canvas = page.Get();
        if (!canvas) continue;
        const auto* rect = canvas->GetObject().GetComponent<engine::RectTransform>();
        const float pageX = rect ? rect->AnchoredPosition.x : 0.0f;
        // With pages 750 apart and the row at -1000, the pages at 750 and 1500 lie 250 and 500
        // from the view and both count. With the row at -750 the page at 1500 is exactly 750 away
        // and stays off.
        const bool inView = std::abs(pageX + rowX) < PageWidth - 1.0f;
        if (canvas->Enabled() != inView) canvas->SetEnabled(inView);
        if (inView) ++enabled;
    }
    const bool rest = enabled > 1;
    for (size_t index = 0; index < pages.size(); ++index) {
        engine::Canvas* canvas = pages[index].Get();
        // The page's children are searched only when its state flips, not in each frame.
        if (!canvas || layoutsEnabled[index] == !rest) continue;
        SetLayouts(canvas->GetObject(), !rest);
        layoutsEnabled[index] = !rest;
    }
}
