#pragma once

#include "engine/scene/Component.h"

class HSnapSwiping;

/// Keeps only the pages of a pager that are in view drawn: their canvases are switched on exactly while a page lies
/// within a page width of the view, and the pages' layouts rest while more than one page shows (a moving row would
/// otherwise lay out every page in every frame).
class PageVisibilityOptimizer : public engine::Component {
public:
    /// Canvas units of one page.
    float PageWidth = 750.0f;
    /// The pager whose pages are switched; the one on this object when unset. Optional.
    engine::Ref<HSnapSwiping> Pager;

    /// The pager calls it as a scripted scroll starts and advances; a finger's drag is followed every frame.
    void Update();
    void OnFirstFrame() override;
    void OnLateFrame() override;
};
