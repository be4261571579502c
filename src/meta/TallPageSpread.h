#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class RectTransform;
}
class LeagueWidgetUI;

/// Shares the room that a screen taller than the main page's design leaves beyond the league widget's own growth:
/// `WidgetShare` of it makes the widget (mostly its zone picture) taller still, and the rest is spread evenly
/// between four gaps: above the widget, below it, between the free-chest row and the chest slots, and below the
/// slots. Without it the widget stands in the middle of its stretched place with an empty band on either side.
/// At the design height (9:16) nothing moves; a column the page fitter squeezed (3:4) makes only the widget shorter.
class TallPageSpread : public engine::Component {
public:
    float DesignHeight = 1074.0f; ///< Column height, in canvas units, of the design.
    float WidgetShare = 0.0f;     ///< Part of the spare room the widget takes, 0..1.
    /// Grows by itself and by its share; lifted by one gap. Its design height is its place's, less the column's growth.
    engine::Ref<LeagueWidgetUI> Widget;
    std::vector<engine::Ref<engine::RectTransform>> OnWidget;  ///< Over or on the widget's top: lowered by one gap.
    std::vector<engine::Ref<engine::RectTransform>> MiddleRow; ///< The row under the widget: lifted by two gaps.
    std::vector<engine::Ref<engine::RectTransform>> BottomRow; ///< The row at the bottom: lifted by one gap.

    void OnFirstFrame() override;
    void OnLateFrame() override;

    struct Spread {
        float widget = 0; ///< Height added to the widget.
        float gap = 0;    ///< Extra room of one gap.
    };
    /// How the room the column gained over its design height, less the widget's own growth, is shared, in canvas
    /// units: `widgetShare` of it to the widget, a quarter of the rest to each gap; never below 0. A column shorter
    /// than its design (squeezed by `PageFitter`) takes the whole shortfall off the widget and moves no gap.
    static Spread Share(float columnHeight, float designHeight, float widgetGrowth, float widgetShare);

private:
    struct Placed {
        engine::Ref<engine::RectTransform> rect;
        float gaps = 0;  ///< Gaps it moves up by (down when negative).
        float moved = 0; ///< Canvas units it has been moved up by so far.
    };
    std::vector<Placed> placed;
};
