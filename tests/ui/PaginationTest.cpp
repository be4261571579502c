/*
 * Checks a row of page tabs spawned from the shipped template, with three pages of which the
 * middle one has a badge. SetUp fills Pages first and then calls Setup, after which items holds
 * one tab per page. SetSelected takes a page position, fractions included, and sets the widths,
 * places and fades of the tabs. The tests read the results straight from the tab objects.
 */
#include "core/HubWorld.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "ui/Localization.h"
#include "ui/PaginationHelper.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// A row of the shipped tab template over three pages, the middle one badged.
class TabRow : public testing::Test {
protected:
    HubWorld game;
    PaginationHelper* row = nullptr;

    void SetUp() override {
        // Loaded before the row is set up, since the tabs show texts looked up by key: Part_TURBO
        // must read Turbo.
        Game::localization = schema::Localization::LoadDefaultValues();
        engine::Object* canvas = game.World.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::Object* rowObject = game.Templates.Spawn("widgets/PageTabs", canvas);
        row = rowObject->GetComponent<PaginationHelper>();
        for (const char* key : {"Part_TURBO", "Part_TIRE", "Part_GEAR"}) {
            auto page = std::make_shared<PaginationPage>();
            page->Page = engine::Ref<engine::Object>(game.World.CreateObject(std::string(key) + "Page"));
            page->LocalizationKey = key;
            // Taken before the push, so the size is the page's own place: 0, 1, 2.
            page->Idx = int32_t(row->Pages.size());
            page->Badged = page->Idx == 1;
            row->Pages.push_back(page);
        }
        game.Frames(1);
        row->Setup();
        game.Frames(1);
        ASSERT_EQ(row->items.size(), 3u);
    }
    PaginationPageUI& Tab(int index) { return *row->items[size_t(index)].Get(); }
    static bool Shown(const engine::Ref<engine::Image>& image) { return image->GetObject().ActiveSelf(); }
    static float Width(PaginationPageUI& tab) {
        return tab.GetObject().GetComponent<engine::RectTransform>()->SizeDelta.x;
    }
    static float X(PaginationPageUI& tab) {
        return tab.GetObject().GetComponent<engine::RectTransform>()->AnchoredPosition.x;
    }
};

TEST_F(TabRow, EachTabShowsTheBackgroundsAndArrowsOfItsPlace) {
    struct Expected {
        bool left, middle, right, arrowLeft, arrowRight;
    };
    // Rows are the first, middle and last tab. Plain and selected backgrounds share one
    // expectation: both are active in the tab's place, and selection shows through the alpha of
    // SelectedGroup. The first tab has no arrow to the left, the last none to the right.
    const Expected expected[] = {
        {true, false, false, false, true}, {false, true, false, true, true}, {false, false, true, true, false}};
    for (int index = 0; index < 3; ++index) {
        PaginationPageUI& tab = Tab(index);
        const Expected& want = expected[index];
        EXPECT_EQ(Shown(tab.BGLeft), want.left) << index;
        EXPECT_EQ(Shown(tab.BGLeftSelected), want.left) << index;
        EXPECT_EQ(Shown(tab.BGMiddle), want.middle) << index;
        EXPECT_EQ(Shown(tab.BGMiddleSelected), want.middle) << index;
        EXPECT_EQ(Shown(tab.BGRight), want.right) << index;
        EXPECT_EQ(Shown(tab.BGRightSelected), want.right) << index;
        EXPECT_EQ(Shown(tab.ArrowLeft), want.arrowLeft) << index;
        EXPECT_EQ(Shown(tab.ArrowRight), want.arrowRight) << index;
        EXPECT_EQ(tab.DeckBadge->ActiveSelf(), index == 1) << index;
    }
    EXPECT_EQ(Tab(0).TitleText->Content, "Turbo");
}

TEST_F(TabRow, TheCurrentPagesTabIsWiderAndTheOnlyOneShownSelected) {
    // The widths are 1, 2.5 and 1 times base. Each x is the middle of its tab, so the second lies
    // at 1 + 1.25 = 2.25 times base and the third at 3.5 + 0.5 = 4.
    const float base = PaginationHelper::Width / 3.5f;
    row->SetSelected(1);
    EXPECT_FLOAT_EQ(Width(Tab(0)), base);
    EXPECT_FLOAT_EQ(Width(Tab(1)), 2.5f * base);
    EXPECT_FLOAT_EQ(Width(Tab(2)), base);
    EXPECT_FLOAT_EQ(X(Tab(0)), base / 2);
    EXPECT_FLOAT_EQ(X(Tab(1)), base + 1.25f * base) << "tabs stand side by side";
    EXPECT_FLOAT_EQ(X(Tab(2)), 3.5f * base + base / 2);
    EXPECT_FLOAT_EQ(Tab(1).SelectedGroup->Alpha, 1.0f);
    EXPECT_FLOAT_EQ(Tab(0).SelectedGroup->Alpha, 0.0f);
    EXPECT_FLOAT_EQ(Tab(2).ArrowGroup->Alpha, 0.0f);
    EXPECT_FLOAT_EQ(Tab(1).Icon->Color.a, 1.0f);
    EXPECT_FLOAT_EQ(Tab(1).IconHL->Color.a, 0.0f);
}

// The fade is not linear: at 0.5 the alpha is 0.0625, which is 0.5 to the fourth power, and the
// icon's slide away from ImageOrigAPos uses the same factor. Both tabs are equally far from the
// position, so their widths match.
TEST_F(TabRow, HalfwayBetweenTwoPagesBothTabsAreHalfSelected) {
    row->SetSelected(0.5f);
    EXPECT_FLOAT_EQ(Width(Tab(0)), Width(Tab(1)));
    EXPECT_FLOAT_EQ(Tab(0).SelectedGroup->Alpha, 0.0625f);
    EXPECT_FLOAT_EQ(Tab(1).ArrowGroup->Alpha, 0.0625f);
    const float slide = Tab(0).IconAnimSlide * 0.0625f;
    EXPECT_FLOAT_EQ(Tab(0).Icon->GetObject().GetComponent<engine::RectTransform>()->AnchoredPosition.x,
                    Tab(0).ImageOrigAPos.x + slide);
}

} // namespace
