#pragma once

#include "engine/canvas/PointerEvents.h"
#include "engine/math/Easing.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class CanvasScaler;
class EventSystem;
class RectTransform;
class ScrollArea;
} // namespace engine

class HScrollRectHelper;
class PageVisibilityOptimizer;

/// One page of a pager.
struct HSnapPage {
    /// The page's root; its object's name is the page's name ("ShopPage").
    engine::Ref<engine::RectTransform> page;
    /// The page's vertical list. Optional.
    engine::Ref<engine::ScrollArea> scroll;
    /// The page's local position, taken when the pager starts.
    glm::vec3 startingPosition{0.0f};
};

/// A horizontal pager: a row of pages, each one screen wide, that follows a sideways drag and settles on the nearest
/// page when let go; a flick steps to the neighbour. A page may hold a vertical list, and each press either moves
/// the pages or scrolls the list, never both. Code moves it with `ScrollTo`, which eases the row to a page.
///
/// Page k is the page whose starting x is -k * `offset`; the row shows page k when `currentOffset` is k * `offset`.
/// The fractional position it reports to tabs and listeners is an index into `pages`, which is why the pages are
/// listed left to right. Whether a popup is open is asked of the popup roots live, in every frame.
class HSnapSwiping : public ui::MPBehaviour<>, public engine::PointerHandler {
public:
    ui::Multiton<HSnapSwiping> Multiton{*this};

    std::vector<HSnapPage> pages;
    /// Page width in canvas units: the distance between neighbouring page positions.
    float offset = 750.0f;
    /// The main screen's pager, which reports to the bottom bar and takes presses anywhere.
    bool main = false;
    /// Lives in a popup: follows the finger only while a popup is open, and only from presses inside it.
    bool inPopup = false;
    /// Share of the way to the page covered per second while settling.
    float snapSpeed = 0.5f;
    /// Damping of the glide after a release.
    float inertiaLoss = 0.5f;
    /// Share of the finger's movement per frame that becomes glide.
    float inertiaRatio = 0.1f;
    /// Seconds of a scripted scroll that gives no time of its own.
    float autoScrollTime = 1.0f;
    /// Glide above which a release steps to the neighbouring page.
    float inertiaTreshold = 5000.0f;
    engine::Ease ScrollEase = engine::Ease::CubicInOut;
    /// The canvas whose width defines the pager's units.
    engine::Ref<engine::CanvasScaler> referenceCanvas;
    /// Switches page canvases on and off. Optional: the one on this object when unset.
    engine::Ref<PageVisibilityOptimizer> visibilityOptimizer;
    engine::Ref<HScrollRectHelper> scroll;
    /// Listener of the fractional page position (not the main pager's).
    std::function<void(float)> onScroll;
    /// The canvas whose camera maps the pointer for the hit test of a pager in a popup. Optional.
    engine::Ref<engine::Canvas> topCanvas;
    /// The UI event system, switched off while the pages follow the finger. Optional.
    engine::Ref<engine::EventSystem> InputModule;
    /// A tab row that follows the position. Optional.
    engine::Ref<engine::Object> PageHelper;

    /// Scripted scroll: a negative time means `autoScrollTime`, 0 a jump. With `scrollToTop`, a page that is
    /// already shown has its list moved to the top.
    void ScrollTo(const HSnapPage* page, float scrollTime, bool scrollToTop);
    void ScrollTo(const std::string& pageName, float scrollTime, bool scrollToTop);
    /// Reads the pages again after a screen changed them.
    void ComputeMaxSnapped();

    bool IsSnapped() const;
    /// The page under the finger's current position; "" when none.
    std::string SnappedPageName() const;
    bool IsScrolling() const { return scrolling; }
    /// The position reported to tabs and listeners.
    float ReportedPosition() const;

    /// The first live pager with `main` set, or null.
    static HSnapSwiping* MainInstance();
    static void DoOnMain(const std::function<void(HSnapSwiping&)>& action);

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPress(engine::PointerEvent& pointer) override;
    void OnRelease(engine::PointerEvent& pointer) override;
    void OnLeave(engine::PointerEvent& pointer) override;

private:
    void ReadInputScale();
    bool PointerInside(glm::vec2 pointer) const;
    void Held(glm::vec2 pointer);
    void PressBegins(glm::vec2 pointer);
    void Released();
    void Report();
    int ClampedPage(float position) const;
    int PageNumber(const HSnapPage& page) const;
    void MoveContent();
    void ApplySwipePos();
    void RestoreListPositions();
    void SetListsEnabled(bool enabled);
    void RefreshVisibility();
    void DragValueChanged(engine::PointerEvent& pointer);
    engine::Routine ScrollRoutine(int pageIndex, float scrollTime, bool scrollToTop);
    engine::Routine ListToTop(engine::Ref<engine::ScrollArea> list);
    engine::Routine ReadInputScaleNextFrame();

    float dragThreshold = 10.0f;
    glm::vec2 startMousePosition{0.0f};
    glm::vec2 prevMousePosition{0.0f};
    bool mousePressed = false;
    float currentOffset = 0;
    float draggingOffset = 0;
    float draggingOffsetY = 0;
    bool thresholdMatched = false;
    int minSnapped = 0;
    int maxSnapped = 0;
    int lastSnapped = 0;
    float inertia = 0;
    int middlePage = 0;
    float inputScale = 1;
    bool scrollingVertically = false;
    bool potentiallVecticalScroll = false;
    float startVScrollPos = 0;
    int startDragId = -1;
    std::vector<float> startingVerticalScroll;
    bool activated = false;
    float prevScroll = std::numeric_limits<float>::lowest();
    bool snappingEventProcessed = false;
    bool scrolling = false;
    engine::RoutineHandle scrollingCoroutine;
    std::vector<int> scrollListeners;
};
