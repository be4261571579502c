#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Canvas;
class RectTransform;
} // namespace engine
class HSnapSwiping;

/// Keeps only the pages of a pager that are in view drawn: their canvases are switched on exactly while a page lies
/// within a page width of the view, and the pages' layouts rest while more than one page shows (a moving row would
/// otherwise lay out every page in every frame).
class PageVisibilityOptimizer : public engine::Component {
public:
    /// Canvas units of one page.
    float PageWidth = 750.0f;
    /// The pager's moving row; the pager's own when unset. Optional.
    engine::Ref<engine::RectTransform> Content;
    /// One canvas per page, in page order; the canvases of the pager's pages when empty. Optional.
    std::vector<engine::Ref<engine::Canvas>> pages;
    /// Per page: its layout groups and size fitters are on. Made all true whenever its length no longer matches.
    std::vector<bool> layoutsEnabled;
    /// The pager whose pages are switched; the one on this object when unset. Optional.
    engine::Ref<HSnapSwiping> Pager;

    void OnFirstFrame() override;
    /// Also called by the pager as a scripted scroll starts, so that the page it goes to is drawn before it moves in.
    void OnFrame() override;

private:
    void TakePagesFromPager();
    static void SetLayouts(engine::Object& page, bool enabled);
};
