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
    // A column squeezed below its design (a 3:4 tablet) takes it all from the widget's picture.
    if (columnHeight < designHeight) return {columnHeight - designHeight, 0.0f};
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
    const engine::Object* parent = widget ? widget->GetObject().Parent() : nullptr;
    const auto* place = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    const std::optional<float> growth = widget ? widget->TallScreenGrowth() : std::nullopt;
    if (!column || !widgetRect || !place || !growth) return;
    // The widget's place grows with the column, so its design height is the place's height less that growth. The
    // rectangle's own height at creation is no guide, nor is the height the widget last gave itself: a page made
    // again on a laid-out screen (back from a race) is stretched from the start, and a height set while the column
    // was still at its design size is off by the column's growth (or by its squeeze, on a short screen).
    const float normal = place->Size().y - (column->Size().y - DesignHeight);
    if (normal <= 0) return;
    const auto [taller, gap] = Share(column->Size().y, DesignHeight, *growth, WidgetShare);
    if (std::abs(widgetRect->Size().y - (normal + *growth + taller)) > PositionTolerance ||
        std::abs(normal - widget->NormalHeight) > PositionTolerance)
        widget->SetPageHeights(normal, taller);
    for (Placed& entry : placed) {
        engine::RectTransform* rect = entry.rect.Get();
        const float move = entry.gaps * gap - entry.moved;
        if (!rect || std::abs(move) <= PositionTolerance) continue;
        // By the change only: the rows' own positions are theirs (a row first shown later settles its own).
        rect->SetAnchoredPosition(rect->AnchoredPosition + glm::vec2(0.0f, move));
        entry.moved += move;
    }
}
