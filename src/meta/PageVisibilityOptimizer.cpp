#include "meta/PageVisibilityOptimizer.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "ui/pages/HScrollRectHelper.h"
#include "ui/pages/HSnapSwiping.h"

#include <cmath>

COMPONENT(PageVisibilityOptimizer, FIELDS(PageWidth, OPTIONAL(Pager)));

void PageVisibilityOptimizer::OnFirstFrame() {
    if (!Pager) Pager = engine::Ref<HSnapSwiping>(GetComponent<HSnapSwiping>());
    Update();
}

void PageVisibilityOptimizer::OnLateFrame() {
    Update();
}

void PageVisibilityOptimizer::Update() {
    HSnapSwiping* pager = Pager.Get();
    if (!pager) return;
    const HScrollRectHelper* area = pager->scroll.Get();
    const engine::RectTransform* row = area ? area->content() : nullptr;
    const float rowX = row ? row->AnchoredPosition.x : 0.0f;
    int visible = 0;
    for (const HSnapPage& page : pager->pages) {
        engine::RectTransform* root = page.page.Get();
        if (!root) continue;
        const bool inView = std::abs(root->AnchoredPosition.x + rowX) < PageWidth - 1.0f;
        if (inView) ++visible;
        if (auto* canvas = root->GetComponent<engine::Canvas>()) canvas->SetEnabled(inView);
    }
    for (const HSnapPage& page : pager->pages)
        if (engine::RectTransform* root = page.page.Get())
            for (auto* layout : root->GetObject().GetComponents<engine::LayoutGroup>())
                layout->SetEnabled(visible <= 1);
}
