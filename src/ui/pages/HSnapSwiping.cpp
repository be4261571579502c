#include "ui/pages/HSnapSwiping.h"
#include "ui/PaginationHelper.h"

#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/input/Input.h"
#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "meta/PageVisibilityOptimizer.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HScrollRectHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

RECORD(HSnapPage, FIELDS(page, OPTIONAL(scroll)));
COMPONENT(HSnapSwiping, BASE(ui::MPBehaviour<>),
          FIELDS(pages, offset, main, inPopup, snapSpeed, inertiaLoss, inertiaRatio, autoScrollTime, inertiaTreshold,
                 ScrollEase, OPTIONAL(referenceCanvas), OPTIONAL(visibilityOptimizer), scroll, OPTIONAL(topCanvas),
                 OPTIONAL(InputModule), OPTIONAL(PageHelper)));

namespace {

/// Within a canvas unit of a page counts as resting on it.
constexpr float RestDistance = 1.0f;
/// How fast the glide takes up the finger's speed, per second.
constexpr float InertiaFollow = 5.0f;
/// A scroll back to the top of a page's list takes this long, seconds.
constexpr float ListToTopSeconds = 1.0f;
/// A list moving faster than this (canvas units a second) asks for the high frame rate.
constexpr float ListMovingSpeed = 10.0f;

engine::Input& PointerInput() {
    return engine::Input::Of(engine::World::Current());
}

int RoundPage(float position) {
    return int(engine::RoundHalfEven(position));
}

} // namespace

HSnapSwiping* HSnapSwiping::MainInstance() {
    HSnapSwiping* found = nullptr;
    ui::Multiton<HSnapSwiping>::DoIfNotNull([&found](HSnapSwiping& pager) {
        if (!found && pager.main) found = &pager;
    });
    return found;
}

void HSnapSwiping::DoOnMain(const std::function<void(HSnapSwiping&)>& action) {
    ui::Multiton<HSnapSwiping>::DoIfNotNull([&action](HSnapSwiping& pager) {
        if (pager.main && action) action(pager);
    });
}

void HSnapSwiping::OnFirstFrame() {
    for (size_t index = 0; index < pages.size(); ++index) {
        engine::RectTransform* root = pages[index].page.Get();
        if (!root) continue;
        pages[index].startingPosition = glm::vec3(root->AnchoredPosition, 0.0f);
        if (pages[index].startingPosition.x == 0) middlePage = int(index);
    }
    ComputeMaxSnapped();
    if (engine::EventSystem* events = engine::EventSystem::Current()) dragThreshold = events->DragThreshold;
    ReadInputScale();
    if (!visibilityOptimizer)
        visibilityOptimizer = engine::Ref<PageVisibilityOptimizer>(GetComponent<PageVisibilityOptimizer>());
}

void HSnapSwiping::ReadInputScale() {
    const float screenWidth = PointerInput().ScreenSize().x;
    if (screenWidth <= 0) return;
    if (engine::CanvasScaler* scaler = referenceCanvas.Get()) {
        if (auto* rect = scaler->GetComponent<engine::RectTransform>()) {
            inputScale = rect->GetRect().Width / screenWidth;
            return;
        }
    }
    // Without a reference canvas the pager's own canvas gives the units.
    if (engine::Canvas* canvas = GetObject().GetComponentInParent<engine::Canvas>())
        inputScale = 1.0f / std::max(canvas->RootCanvas()->ScaleFactor(), 1e-6f);
}

engine::Routine HSnapSwiping::ReadInputScaleNextFrame() {
    co_await engine::NextFrame();
    ReadInputScale();
}

void HSnapSwiping::ComputeMaxSnapped() {
    for (const HSnapPage& page : pages) {
        engine::ScrollArea* list = page.scroll.Get();
        if (!list) continue;
        auto* trigger = list->GetComponent<engine::EventTrigger>();
        if (!trigger) trigger = list->GetObject().AddComponent<engine::EventTrigger>();
        trigger->Clear();
        engine::Ref<HSnapSwiping> self(this);
        trigger->Add(engine::TriggerKind::Drag, [self](engine::PointerEvent& pointer) {
            if (HSnapSwiping* pager = self.Get()) pager->DragValueChanged(pointer);
        });
    }
    // Each list tells the pager when it moves, once however often the pages are read again.
    for (size_t index = 0; index < scrollListeners.size() && index < pages.size(); ++index)
        if (engine::ScrollArea* list = pages[index].scroll.Get())
            list->OnValueChanged.RemoveListener(scrollListeners[index]);
    scrollListeners.assign(pages.size(), 0);
    for (size_t index = 0; index < pages.size(); ++index) {
        engine::ScrollArea* list = pages[index].scroll.Get();
        if (!list) continue;
        engine::Ref<engine::ScrollArea> watched(list);
        scrollListeners[index] = list->OnValueChanged.AddListener([watched] {
            const engine::ScrollArea* moving = watched.Get();
            if (moving && glm::dot(moving->Velocity(), moving->Velocity()) > ListMovingSpeed * ListMovingSpeed)
                ui::widgetlinks::RequestFrameRateBoost();
        });
    }

    minSnapped = std::numeric_limits<int>::max();
    maxSnapped = std::numeric_limits<int>::min();
    for (const HSnapPage& page : pages) {
        const int number = PageNumber(page);
        minSnapped = std::min(minSnapped, number);
        maxSnapped = std::max(maxSnapped, number);
    }
    if (pages.empty()) minSnapped = maxSnapped = 0;
    startingVerticalScroll.assign(pages.size(), 0.0f);
    StartRoutine(ReadInputScaleNextFrame());
}

int HSnapSwiping::PageNumber(const HSnapPage& page) const {
    return RoundPage(-page.startingPosition.x / offset);
}

int HSnapSwiping::ClampedPage(float position) const {
    return std::clamp(RoundPage(position), minSnapped, maxSnapped);
}

float HSnapSwiping::ReportedPosition() const {
    if (pages.empty()) return 0;
    const float dragged = scrollingVertically ? 0.0f : draggingOffset;
    return std::clamp(float(middlePage) - (dragged + currentOffset) / offset, 0.0f, float(pages.size() - 1));
}

bool HSnapSwiping::PointerInside(glm::vec2 pointer) const {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return false;
    std::optional<glm::vec2> local;
    if (const engine::Canvas* top = topCanvas.Get()) {
        // The popup's canvas sees the screen through its own camera.
        if (std::optional<glm::vec3> hit = top->ScreenToPlane(pointer, GetObject()))
            local = glm::vec2(GetObject().InverseTransformPoint(*hit));
    } else {
        local = rect->ScreenToLocal(pointer);
    }
    return local && rect->GetRect().Contains(*local);
}

void HSnapSwiping::OnFrame() {
    const engine::Input& input = PointerInput();
    const glm::vec2 pointer = input.PointerPosition();
    const bool held = input.PointerHeld();
    if (inPopup && !mousePressed) activated = held && PointerInside(pointer);

    if (mousePressed && held) {
        Held(pointer);
    } else if (mousePressed) {
        // The frame of the release only ends the press; the release itself is handled from the next frame on.
        mousePressed = false;
    } else if (held) {
        PressBegins(pointer);
    } else {
        Released();
    }
    Report();
}

void HSnapSwiping::Held(glm::vec2 pointer) {
    // A pager outside popups ignores the finger while a popup is open, one inside a popup while none is.
    if (ui::widgetlinks::IsAnyPopupOpen() != inPopup) return;
    if (!main && !activated) return;
    if (!scrollingVertically) {
        const float frameTime = engine::Time::DeltaTime();
        draggingOffset = (pointer.x - startMousePosition.x) * inputScale;
        inertia = engine::Lerp(inertia, (pointer.x - prevMousePosition.x) * inputScale * inertiaRatio,
                               frameTime * InertiaFollow);
        draggingOffsetY += pointer.y - prevMousePosition.y;
        if (thresholdMatched) {
            MoveContent();
            for (size_t index = 0; index < pages.size(); ++index) {
                engine::ScrollArea* list = pages[index].scroll.Get();
                if (!list) continue;
                list->SetEnabled(false);
                // Once a neighbour is reached, the list left behind will open at its top.
                if (std::abs(draggingOffset) > offset) {
                    startingVerticalScroll[index] = 1.0f;
                    if (list->Content) list->Content->SetAnchoredPosition({0.0f, 0.0f});
                }
            }
        } else if (std::abs(draggingOffset) >= dragThreshold && std::abs(draggingOffset) > std::abs(draggingOffsetY)) {
            thresholdMatched = true;
        }
    }
    prevMousePosition = pointer;
}

void HSnapSwiping::PressBegins(glm::vec2 pointer) {
    mousePressed = true;
    startMousePosition = prevMousePosition = pointer;
    draggingOffsetY = 0;
    inertia = 0;
    startDragId = -1;
    const int shown = ClampedPage(currentOffset / offset);
    for (size_t index = 0; index < pages.size(); ++index) {
        if (std::abs(offset * float(shown) + pages[index].startingPosition.x) < RestDistance) startDragId = int(index);
        if (engine::ScrollArea* list = pages[index].scroll.Get())
            startingVerticalScroll[index] = list->VerticalNormalizedPosition();
    }
}

void HSnapSwiping::Released() {
    const float frameTime = engine::Time::DeltaTime();
    if (thresholdMatched)
        currentOffset += draggingOffset;
    else
        inertia = 0;
    const float position = currentOffset / offset;
    const int target = ClampedPage(position);
    if (thresholdMatched && target != lastSnapped) RestoreListPositions();
    thresholdMatched = false;
    if (draggingOffset != 0) {
        draggingOffset = 0;
        MoveContent();
    }

    if (std::abs(inertia) > inertiaTreshold && startDragId != -1) {
        const int next = std::clamp(inertia > 0 ? startDragId - 1 : startDragId + 1, 0, int(pages.size()) - 1);
        ScrollTo(&pages[size_t(next)], -1.0f, true);
        inertia = 0;
    }
    if (std::abs(inertia) > 2 * inertiaRatio) {
        inertia = engine::Lerp(inertia, 0.0f, engine::Clamp01(std::sqrt(frameTime) * inertiaLoss));
        currentOffset += inertia * frameTime;
        MoveContent();
    }
    SetListsEnabled(true);

    if (scrolling) return;
    lastSnapped = target;
    if (position != float(target)) {
        currentOffset = engine::Lerp(currentOffset, offset * float(target), snapSpeed * frameTime);
        if (std::abs(position - float(target)) * offset < RestDistance) currentOffset = offset * float(target);
        ApplySwipePos();
        snappingEventProcessed = false;
    } else if (!snappingEventProcessed) {
        snappingEventProcessed = true;
        ui::widgetlinks::ApplyTutorial();
    }
}

void HSnapSwiping::Report() {
    const float position = ReportedPosition();
    if (!main) {
        if (engine::Object* tabs = PageHelper.Get()) {
            if (ui::widgetlinks::TabRowSelected)
                ui::widgetlinks::TabRowSelected(*tabs, position);
            else if (PaginationHelper* row = tabs->GetComponent<PaginationHelper>())
                row->SetSelected(position);
        }
        if (onScroll && position != prevScroll) {
            onScroll(position);
            prevScroll = position;
        }
    } else if (ui::widgetlinks::BottomBarSelected) {
        ui::widgetlinks::BottomBarSelected(position);
    }
    if (!PointerInput().PointerHeld()) {
        scrollingVertically = false;
        potentiallVecticalScroll = false;
    }
    if (engine::EventSystem* events = InputModule.Get()) events->SetEnabled(!thresholdMatched);
}

void HSnapSwiping::MoveContent() {
    if (HScrollRectHelper* area = scroll.Get()) area->SetContentAnchoredPosition(draggingOffset + currentOffset);
}

void HSnapSwiping::ApplySwipePos() {
    MoveContent();
    const float position = currentOffset / offset;
    const int shown = RoundPage(position);
    if (std::abs(position - float(shown)) * offset >= RestDistance) return;
    // At rest, every list out of view goes back to its top, so a page always opens at its start.
    for (size_t index = 0; index < pages.size(); ++index) {
        engine::ScrollArea* list = pages[index].scroll.Get();
        if (!list || std::abs(pages[index].startingPosition.x + float(shown) * offset) <= RestDistance) continue;
        startingVerticalScroll[index] = 1.0f;
        list->SetVerticalNormalizedPosition(1.0f);
        if (list->Content) list->Content->SetAnchoredPosition({0.0f, 0.0f});
    }
}

void HSnapSwiping::RestoreListPositions() {
    for (size_t index = 0; index < pages.size() && index < startingVerticalScroll.size(); ++index) {
        engine::ScrollArea* list = pages[index].scroll.Get();
        if (list && list->VerticalNormalizedPosition() != startingVerticalScroll[index])
            list->SetVerticalNormalizedPosition(startingVerticalScroll[index]);
    }
}

void HSnapSwiping::SetListsEnabled(bool enabled) {
    for (const HSnapPage& page : pages)
        if (engine::ScrollArea* list = page.scroll.Get()) list->SetEnabled(enabled);
}

void HSnapSwiping::RefreshVisibility() {
    if (PageVisibilityOptimizer* optimizer = visibilityOptimizer.Get()) optimizer->OnFrame();
}

void HSnapSwiping::DragValueChanged(engine::PointerEvent& pointer) {
    if (thresholdMatched) return;
    const bool held = PointerInput().PointerHeld();
    if (!potentiallVecticalScroll && held) {
        potentiallVecticalScroll = true;
        startVScrollPos = pointer.Position.y;
    }
    // From here until the lift the pages stay where they are: the press belongs to the list.
    if (std::abs(startVScrollPos - pointer.Position.y) > dragThreshold && held) scrollingVertically = true;
}

void HSnapSwiping::ScrollTo(const HSnapPage* page, float scrollTime, bool scrollToTop) {
    int index = -1;
    for (size_t candidate = 0; page && candidate < pages.size(); ++candidate)
        if (&pages[candidate] == page) index = int(candidate);
    if (auto* audio = engine::World::Current().Get<engine::AudioSystem>()) audio->PlayGroup("PageSwap");
    RefreshVisibility();
    scrollingCoroutine.Stop();
    scrolling = true;
    scrollingCoroutine = StartRoutine(ScrollRoutine(index, scrollTime, scrollToTop));
}

void HSnapSwiping::ScrollTo(const std::string& pageName, float scrollTime, bool scrollToTop) {
    int index = -1;
    for (size_t candidate = 0; candidate < pages.size() && index < 0; ++candidate)
        if (const engine::RectTransform* root = pages[candidate].page.Get(); root && root->GetObject().Name == pageName)
            index = int(candidate);
    if (scrollTime != 0)
        if (auto* audio = engine::World::Current().Get<engine::AudioSystem>()) audio->PlayGroup("PageSwap");
    RefreshVisibility();
    scrollingCoroutine.Stop();
    scrolling = true;
    scrollingCoroutine = StartRoutine(ScrollRoutine(index, scrollTime, scrollToTop));
}

engine::Routine HSnapSwiping::ScrollRoutine(int pageIndex, float scrollTime, bool scrollToTop) {
    RefreshVisibility();
    if (scrollTime < 0) scrollTime = autoScrollTime;
    if (pageIndex < 0 || pageIndex >= int(pages.size())) {
        scrolling = false;
        ui::widgetlinks::ApplyTutorial();
        co_return;
    }
    const HSnapPage page = pages[size_t(pageIndex)];
    const int shown = ClampedPage(currentOffset / offset);
    if (std::abs(offset * float(shown) + page.startingPosition.x) < RestDistance) {
        scrolling = false;
        if (scrollToTop && page.scroll) StartRoutine(ListToTop(page.scroll));
        ui::widgetlinks::ApplyTutorial();
        co_return;
    }
    const float start = engine::Time::GameTime();
    const float from = currentOffset;
    const float to = -page.startingPosition.x;
    while (true) {
        const float elapsed = engine::Time::GameTime() - start;
        if (elapsed >= scrollTime) break;
        currentOffset = engine::Lerp(from, to, engine::EaseProgress(ScrollEase, elapsed / scrollTime));
        ApplySwipePos();
        SetListsEnabled(true);
        RestoreListPositions();
        if (!scrolling) {
            ui::widgetlinks::ApplyTutorial();
            co_return;
        }
        RefreshVisibility();
        co_await engine::NextFrame();
    }
    currentOffset = to;
    ApplySwipePos();
    scrolling = false;
    ui::widgetlinks::ApplyTutorial();
}

engine::Routine HSnapSwiping::ListToTop(engine::Ref<engine::ScrollArea> list) {
    const float start = engine::Time::GameTime();
    while (engine::Time::GameTime() - start < ListToTopSeconds) {
        engine::ScrollArea* area = list.Get();
        if (!area) co_return;
        const float elapsed = engine::Time::GameTime() - start;
        area->SetVerticalNormalizedPosition(
            engine::Clamp01(engine::Lerp(area->VerticalNormalizedPosition(), 1.0f, elapsed / ListToTopSeconds)));
        if (std::abs(area->VerticalNormalizedPosition() - 1.0f) < 0.0001f) co_return;
        co_await engine::NextFrame();
    }
}

bool HSnapSwiping::IsSnapped() const {
    const float position = currentOffset / offset;
    return std::abs(position - float(ClampedPage(position))) * offset < RestDistance;
}

std::string HSnapSwiping::SnappedPageName() const {
    const int shown = ClampedPage((currentOffset + draggingOffset) / offset);
    for (const HSnapPage& page : pages)
        if (PageNumber(page) == shown && page.page) return page.page->GetObject().Name;
    return {};
}

void HSnapSwiping::OnPress(engine::PointerEvent&) {
    activated = true;
}

void HSnapSwiping::OnRelease(engine::PointerEvent&) {
    activated = false;
}

void HSnapSwiping::OnLeave(engine::PointerEvent&) {
    activated = false;
}
