#pragma once

#include "engine/scene/Component.h"

/// Keeps a page's column whole on short screens: while the parent is shorter than `DesignHeight` the column keeps
/// that height and shrinks uniformly to fit (a 3:4 tablet shows the phone's page with margins at the sides); on
/// taller screens it fills the parent, so the parts that stretch take the extra room.
class PageFitter : public engine::Component {
public:
    /// Canvas units of the shortest parent the column fits unscaled.
    float DesignHeight = 1334.0f;

    void OnFirstFrame() override;
    void OnLateFrame() override;

    /// The column's scale and size in a parent of `parent` units.
    struct Fit {
        float scale = 1.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    static Fit FitIn(float parentWidth, float parentHeight, float designHeight);
};
