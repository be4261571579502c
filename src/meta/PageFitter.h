#pragma once

#include "engine/scene/Component.h"

/// Keeps a page's column whole on short screens: a parent a little shorter than `DesignHeight` takes up to
/// `SqueezeHeight` from the parts that stretch (the league widget's zone picture, through `TallPageSpread`); on a
/// shorter parent still the column keeps the squeezed height and shrinks uniformly to fit (a 3:4 tablet shows the
/// phone's page with margins at the sides); on taller screens it fills the parent, so the parts that stretch take
/// the extra room.
class PageFitter : public engine::Component {
public:
    /// Canvas units of the shortest parent the column fits unscaled.
    float DesignHeight = 1334.0f;
    /// Canvas units the column may come out shorter than its design before it shrinks. A 3:4 tablet leaves the main
    /// page only 740 units between the bars, since the canvas fits the width: shrunk whole to that, the page's
    /// texts would come out smaller on its screen than on a phone's.
    float SqueezeHeight = 0.0f;

    void OnFirstFrame() override;
    void OnLateFrame() override;

    /// The column's scale and size in a parent of `parent` units.
    struct Fit {
        float scale = 1.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    static Fit FitIn(float parentWidth, float parentHeight, float designHeight, float squeezeHeight = 0.0f);
};
