/*
 * Swipes a three-page pager with simulated presses and checks which page it comes to rest on.
 * Pointer feeds a press, move or release and Step runs frames; the results are read from the row's
 * x, the snapped page name and the scrolling state. Row x falls as the pages advance: 400 shows
 * the left page, 0 the middle and -400 the right. Who gets a press is tested as well, between the
 * pager, the list inside a page and an open popup.
 */
#include "engine/canvas/UiFixture.h"

#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/ScrollArea.h"
#include "meta/PageVisibilityOptimizer.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HScrollRectHelper.h"
#include "ui/pages/HSnapSwiping.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// Three pages of 400 on a 400x200 screen at one canvas unit per pixel, the middle one at x 0; the right-hand page
/// holds a vertical list that fills it. Settling is fast, so a release comes to rest within a few frames.
class SnapSwiping : public testsupport::UiFixture {
protected:
    void SetUp() override {
        pager = Widget<HSnapSwiping>("Pager", root, {0, 0}, {400, 200});
        pager->GetObject().AddComponent<Graphic>()->Color = glm::vec4(0.0f);
        auto* row = Box("Row", &pager->GetObject(), {0, 0}, {400, 200});
        area = pager->GetObject().AddComponent<HScrollRectHelper>();
        area->m_Content = Ref<RectTransform>(row);
        const char* names[] = {"GaragePage", "HomePage", "SocialPage"};
        for (int index = 0; index < 3; ++index) {
            // Indices 0, 1 and 2 give x -400, 0 and 400, so the middle page shows while the row
            // itself is at 0.
            RectTransform* page = Box(names[index], &row->GetObject(), {float(index - 1) * 400.0f, 0}, {400, 200});
            pager->pages.push_back(HSnapPage{Ref<RectTransform>(page), {}, {}});
        }
        list = Widget<ScrollArea>("List", &pager->pages[2].page->GetObject(), {0, 0}, {400, 200});
        list->GetObject().AddComponent<Graphic>();
        auto* content = world.CreateObject("Content", &list->GetObject())->AddComponent<RectTransform>();
        // Anchored along the top edge and stretched across the width, so SizeDelta's 800 is the
        // full height: in a list 200 high that leaves 600 to scroll.
        content->AnchorMin = {0, 1};
        content->AnchorMax = {1, 1};
        content->Pivot = {0.5f, 1};
        content->SizeDelta = {0, 800};
        list->Content = Ref<RectTransform>(content);
        list->Inertia = false;
        pager->pages[2].scroll = Ref<ScrollArea>(list);
        // Equal to the distance between neighbouring pages set above.
        pager->offset = 400;
        pager->main = true;
        pager->snapSpeed = 30;
        pager->inertiaTreshold = 1.5f;
        pager->autoScrollTime = 0.5f;
        pager->scroll = Ref<HScrollRectHelper>(area);
        // Both hooks are global and hold this fixture, so TearDown has to clear them before it
        // goes away.
        ui::widgetlinks::TutorialApply = [this] { ++settleNotices; };
        ui::widgetlinks::AnyPopupOpen = [this] { return popupOpen; };
        Step(2);
    }
    void TearDown() override {
        ui::widgetlinks::TutorialApply = nullptr;
        ui::widgetlinks::AnyPopupOpen = nullptr;
    }

    float RowX() const { return area->content()->AnchoredPosition.x; }
    /// Presses at `from`, moves to `to` over `frames` frames, holds still there until the finger's speed is gone
    /// and lifts: a release without a flick or a glide.
    void Drag(glm::vec2 from, glm::vec2 to, int frames = 10) {
        Pointer(from, true);
        for (int frame = 1; frame <= frames; ++frame)
            Pointer(from + (to - from) * (float(frame) / float(frames)), true);
        for (int frame = 0; frame < 60; ++frame)
            Pointer(to, true);
        Pointer(to, false);
    }
    void Settle() { Step(60); }

    HSnapSwiping* pager = nullptr;
    HScrollRectHelper* area = nullptr;
    ScrollArea* list = nullptr;
    int settleNotices = 0;
    bool popupOpen = false;
};

// Half a page is 200. A drag of -150 falls short and returns, -250 passes it and lands on the
// right page. At -200 the row is 0.5 of a page out, a tie between 0 and 1, and it goes to the even
// 0, the middle page.
TEST_F(SnapSwiping, ARowLetGoSettlesOnTheNearerPageAndHalfWayOnTheEvenOne) {
    struct Case {
        float dragged;
        const char* page;
    };
    // Dragging left by more than half a page brings up the page on the right, and the other way round.
    const Case cases[] = {
        {-150, "HomePage"}, {-250, "SocialPage"}, {170, "HomePage"}, {230, "GaragePage"}, {-200, "HomePage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged);
        pager->ScrollTo("HomePage", 0, false);
        Step();
        Drag({200, 100}, {200 + c.dragged, 100}, 60);
        Settle();
        EXPECT_EQ(pager->SnappedPageName(), c.page);
        EXPECT_TRUE(pager->IsSnapped());
    }
}

TEST_F(SnapSwiping, AShortOrMostlyVerticalDragLeavesThePagesWhereTheyAre) {
    // The first two are too short to count as a drag; the last two go further sideways but at
    // least twice as far vertically, which rules them out for the pager.
    const glm::vec2 moves[] = {{6, 0}, {-8, 2}, {30, 60}, {-20, -45}};
    for (const glm::vec2& move : moves) {
        SCOPED_TRACE(testing::Message() << move.x << ", " << move.y);
        Pointer({200, 100}, true);
        for (int frame = 1; frame <= 5; ++frame) {
            Pointer(glm::vec2(200, 100) + move * (float(frame) / 5.0f), true);
            EXPECT_EQ(RowX(), 0.0f);
        }
        Pointer(glm::vec2(200, 100) + move, false);
        Settle();
        EXPECT_EQ(pager->SnappedPageName(), "HomePage");
    }
}

TEST_F(SnapSwiping, TheRowFollowsTheFingerAndNamesThePageUnderItBeforeTheRelease) {
    Pointer({300, 100}, true);
    Pointer({280, 100}, true); // Past the threshold: the pages follow from the next frame on.
    Pointer({40, 100}, true);
    // 40 - 300 = -260: once the row follows, it takes up the whole distance from the press,
    // including the part spent on crossing the threshold.
    EXPECT_FLOAT_EQ(RowX(), -260.0f);
    EXPECT_EQ(pager->SnappedPageName(), "SocialPage");
    // The middle page is position 1, and 260 / 400 = 0.65 is added for the way towards the right
    // one.
    EXPECT_NEAR(pager->ReportedPosition(), 1.65f, 1e-5f);
    Pointer({40, 100}, false);
}

TEST_F(SnapSwiping, AQuickFlickStepsToTheNeighbourAndTheRestIsAnnouncedOnce) {
    pager->inertiaTreshold = 0.8f;
    const int before = settleNotices;
    Pointer({200, 100}, true);
    // Three moves of 40 units, one a frame, and the release follows with no pause, so the speed is
    // still there when the finger lifts. By distance alone 120 of 400 would return to the middle
    // page.
    for (float x = 160; x >= 80; x -= 40)
        Pointer({x, 100}, true);
    Pointer({80, 100}, false);
    Settle();
    EXPECT_EQ(pager->SnappedPageName(), "SocialPage") << "120 units, well under half a page, but fast";
    const int notices = settleNotices - before;
    Settle();
    EXPECT_EQ(settleNotices - before, notices) << "no further notice while the row rests";
    EXPECT_GE(notices, 1);
}

TEST_F(SnapSwiping, APressThatScrollsThePageListNeverMovesThePagesLater) {
    pager->ScrollTo("SocialPage", 0, false);
    Step();
    const float shown = RowX();
    Pointer({200, 60}, true);
    for (float y = 70; y <= 130; y += 10)
        Pointer({200, y}, true); // The list takes the press...
    for (float x = 180; x >= 20; x -= 40)
        Pointer({x, 130}, true); // ...and the sideways movement that follows stays its own.
    EXPECT_EQ(RowX(), shown);
    EXPECT_GT(list->VerticalNormalizedPosition(), 0.0f);
    EXPECT_LT(list->VerticalNormalizedPosition(), 1.0f) << "the list scrolled";
    Pointer({20, 130}, false);
    Settle();
    EXPECT_EQ(pager->SnappedPageName(), "SocialPage");
}

TEST_F(SnapSwiping, TheMainPagerIgnoresTheFingerWhileAPopupIsOpen) {
    popupOpen = true;
    Drag({300, 100}, {40, 100});
    Settle();
    EXPECT_EQ(pager->SnappedPageName(), "HomePage");
    popupOpen = false;
    // The same drag again with the popup closed: 260 is more than half a page, so only the popup
    // can have held the first one back.
    Drag({300, 100}, {40, 100});
    Settle();
    EXPECT_EQ(pager->SnappedPageName(), "SocialPage");
}

TEST_F(SnapSwiping, APagerInAPopupFollowsOnlyPressesBegunInsideItAndOnlyWhileAPopupIsOpen) {
    pager->main = false;
    pager->inPopup = true;
    // Narrowed so that a press at x 350 falls outside the pager while one at 280 still falls
    // inside.
    pager->GetComponent<RectTransform>()->SetSizeDelta({300, 200});
    Step();
    struct Case {
        bool popup;
        float pressX;
        const char* page;
    };
    // Each drag covers 260 units, enough to turn the page, so the outcome rests on the popup and
    // the press position. Only the case that meets both conditions turns it.
    const Case cases[] = {{false, 280, "HomePage"}, {true, 350, "HomePage"}, {true, 280, "SocialPage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.popup << " " << c.pressX);
        pager->ScrollTo("HomePage", 0, false);
        popupOpen = c.popup;
        Drag({c.pressX, 100}, {c.pressX - 260, 100});
        Settle();
        EXPECT_EQ(pager->SnappedPageName(), c.page);
    }
}

TEST_F(SnapSwiping, AScriptedScrollEasesToItsPageJumpsWithoutTimeAndIgnoresUnknownNames) {
    // A negative time asks for autoScrollTime, 0.5 seconds or 30 frames: 15 frames leave the row
    // on its way, 45 bring it to exactly 400.
    pager->ScrollTo("GaragePage", -1, false);
    EXPECT_TRUE(pager->IsScrolling());
    Step(15); // A quarter of a second of the half-second default.
    EXPECT_GT(RowX(), 0.0f);
    EXPECT_LT(RowX(), 400.0f);
    Step(30);
    EXPECT_FALSE(pager->IsScrolling());
    EXPECT_EQ(RowX(), 400.0f);

    pager->ScrollTo("NoSuchPage", -1, false);
    EXPECT_FALSE(pager->IsScrolling());
    Step(30);
    EXPECT_EQ(RowX(), 400.0f);

    pager->ScrollTo("SocialPage", 0, false);
    // No Step in between: a time of 0 must place the row within the call itself.
    EXPECT_EQ(RowX(), -400.0f);
    EXPECT_FALSE(pager->IsScrolling());
}

TEST_F(SnapSwiping, ScrollingToTheShownPageWithScrollToTopBringsItsListToTheTop) {
    pager->ScrollTo("SocialPage", 0, false);
    Step();
    list->SetVerticalNormalizedPosition(0.2f);
    pager->ScrollTo("SocialPage", -1, true);
    Step(70);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 1.0f, 1e-3f);
    EXPECT_EQ(RowX(), -400.0f);
}

TEST_F(SnapSwiping, OnlyThePagesInViewAreDrawnAndTheirLayoutsRestWhileTwoShow) {
    // Canvases and layouts are added by this test alone, as they are what the optimizer switches:
    // canvases on for the pages in view, layouts off while two pages show.
    for (HSnapPage& page : pager->pages) {
        page.page->GetObject().AddComponent<Canvas>();
        page.page->GetObject().AddComponent<VerticalLayout>();
    }
    pager->GetObject().AddComponent<PageVisibilityOptimizer>()->PageWidth = 400;
    pager->visibilityOptimizer = Ref<PageVisibilityOptimizer>(pager->GetComponent<PageVisibilityOptimizer>());
    auto shown = [this] {
        std::string names;
        for (const HSnapPage& page : pager->pages)
            if (page.page->GetComponent<Canvas>()->Enabled()) names += page.page->GetObject().Name + " ";
        return names;
    };
    pager->ScrollTo("SocialPage", 0, false);
    Step();
    EXPECT_EQ(shown(), "SocialPage ");
    EXPECT_TRUE(pager->pages[2].page->GetComponent<VerticalLayout>()->Enabled());

    pager->ScrollTo("HomePage", -1, false);
    Step(15);
    EXPECT_EQ(shown(), "HomePage SocialPage ") << "half way, both pages show";
    EXPECT_FALSE(pager->pages[1].page->GetComponent<VerticalLayout>()->Enabled());
    Step(30);
    EXPECT_EQ(shown(), "HomePage ");
    EXPECT_TRUE(pager->pages[1].page->GetComponent<VerticalLayout>()->Enabled());

    Pointer({300, 100}, true);
    Pointer({280, 100}, true);
    // The press began at 300, so at 340 the row stands at 40 and a strip of the left page comes
    // into view.
    Pointer({340, 100}, true);
    EXPECT_EQ(shown(), "GaragePage HomePage ") << "a finger's drag uncovers the neighbour at once";
    Pointer({340, 100}, false);
}

} // namespace
