#include "meta/TallPageSpread.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "raceui/league/LeagueWidgetUI.h"

#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>

COMPONENT(TallPageSpread, FIELDS(DesignHeight, WidgetShare, Widget, OnWidget, MiddleRow, BottomRow));

namespace {

/// The gaps the room is shared between: above and below the widget, between the two rows, below the slots.
constexpr float GapCount = 4.0f;

/// Moves smaller than this are left alone, so that the layout is not redone every frame.
constexpr float PositionTolerance = 0.01f;

} // namespace

TallPageSpread::Spread TallPageSpread::Share(float columnHeight, float designHeight, float widgetGrowth,
                                             float widgetShare) {
    const float room = std::max(0.0f, columnHeight - designHeight - widgetGrowth);
    const float widget = room * std::clamp(widgetShare, 0.0f, 1.0f);
    return {widget, (room - widget) / GapCount};
}

void TallPageSpread::OnFirstFrame() {
    placed.clear();
    auto keep = [this](engine::RectTransform* rect, float gaps) {
        if (rect) placed.push_back({engine::Ref<engine::RectTransform>(rect), gaps});
    };
    if (LeagueWidgetUI* widget = Widget.Get()) keep(widget->GetComponent<engine::RectTransform>(), 1);
    for (const auto& rect : OnWidget)
        keep(rect.Get(), -1);
    for (const auto& rect : MiddleRow)
        keep(rect.Get(), 2);
    for (const auto& rect : BottomRow)
        keep(rect.Get(), 1);
    OnLateFrame();
}

void TallPageSpread::OnLateFrame() {
    const auto* column = GetComponent<engine::RectTransform>();
    LeagueWidgetUI* widget = Widget.Get();
    const auto* widgetRect = widget ? widget->GetComponent<engine::RectTransform>() : nullptr;
    if (!column || !widgetRect || widget->NormalHeight <= 0) return;
    // The widget's own growth, without what this has given it.
    const float growth = widgetRect->Size().y - widget->NormalHeight - widget->ExtraHeight();
    const auto [taller, gap] = Share(column->Size().y, DesignHeight, growth, WidgetShare);
    if (std::abs(taller - widget->ExtraHeight()) > PositionTolerance) widget->SetExtraHeight(taller);
    for (Placed& entry : placed) {
        engine::RectTransform* rect = entry.rect.Get();
        const float move = entry.gaps * gap - entry.moved;
        if (!rect || std::abs(move) <= PositionTolerance) continue;
        // By the change only: the rows' own positions are theirs (a row first shown later settles its own).
        rect->SetAnchoredPosition(rect->AnchoredPosition + glm::vec2(0.0f, move));
        entry.moved += move;
    }
}
