/*
 * Loads the meta scene on a new profile and checks the bars at its edges: the tabs with their
 * pages, backgrounds, widths and badges, and the currency counts at the top. The bars are reached
 * through their singletons, which the loaded scene provides. The tests then change the bar's
 * position or the shared profile and read the scene objects back, so they cover what is displayed
 * and not just the values behind it.
 */
#include "core/HubWorld.h"

#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "meta/BottomBarUI.h"
#include "meta/MainUI.h"
#include "meta/TopBarUI.h"
#include "profile/GamePlayer.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// The shipped meta scene on a fresh profile, its start-up run.
class MetaScreen : public testing::Test {
protected:
    HubWorld game;
    BottomBarUI* bar = nullptr;

    // The localization and the profile are in place before the scene loads, so the bars find them
    // when they start. Both currencies are set to zero to give the top bar a known content.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = std::make_shared<GamePlayer>();
        Game::gamePlayer->HardCurrency = 0;
        Game::gamePlayer->SoftCurrency = 0;
        game.LoadScene("MetaGame");
        bar = ui::Singleton<BottomBarUI>::Instance().Get();
        ASSERT_NE(bar, nullptr);
    }
    // Reads the width from the tab's own RectTransform, the value that SetSelected is expected to
    // change.
    float Width(size_t index) const {
        return bar->items[index]->GetObject().GetComponent<engine::RectTransform>()->SizeDelta.x;
    }
};

TEST_F(MetaScreen, TheBarHasATabPerPageWithTheSocialOneLast) {
    ASSERT_EQ(bar->items.size(), 5u);
    const char* pages[] = {"ShopPage", "DeckPage", "MainPage", "ChallengePage", "SocialPage"};
    for (size_t index = 0; index < 5; ++index) {
        const auto page = bar->items[index]->AssignedTo()->Assignment1();
        EXPECT_EQ(page->PageName, pages[index]);
        // Pages count from one while the items vector counts from zero: the shop tab at index 0
        // has idx 1.
        EXPECT_EQ(page->idx, int(index) + 1);
        EXPECT_EQ(page->first, index == 0);
        EXPECT_EQ(page->last, index == 4);
    }
    EXPECT_EQ(bar->items[2]->TitleText->Content, "Race");
}

TEST_F(MetaScreen, EachTabShowsTheBackgroundOfItsPlace) {
    struct Expected {
        size_t tab;
        bool left, middle, right, arrowLeft, arrowRight;
    };
    // The end tabs have an arrow on the inner side alone, as there is no neighbour beyond them; a
    // tab in the middle has both.
    const Expected cases[] = {{0, true, false, false, false, true},
                              {2, false, true, false, true, true},
                              {4, false, false, true, true, false}};
    for (const Expected& want : cases) {
        const BottomBarItem& tab = *bar->items[want.tab];
        EXPECT_EQ(tab.BGLeft->GetObject().ActiveSelf(), want.left) << want.tab;
        EXPECT_EQ(tab.BGMiddle->GetObject().ActiveSelf(), want.middle) << want.tab;
        EXPECT_EQ(tab.BGRight->GetObject().ActiveSelf(), want.right) << want.tab;
        // Held to the same flag as BGRight, so the two right-hand backgrounds switch together.
        EXPECT_EQ(tab.BGRightSelected->GetObject().ActiveSelf(), want.right) << want.tab;
        EXPECT_EQ(tab.ArrowLeft->GetObject().ActiveSelf(), want.arrowLeft) << want.tab;
        EXPECT_EQ(tab.ArrowRight->GetObject().ActiveSelf(), want.arrowRight) << want.tab;
    }
}

TEST_F(MetaScreen, TabsWidenTowardsThePagerPositionAndAlwaysFillTheBar) {
    // Five tabs and the hidden template: an unselected tab is a sixth of the bar, the selected one a third.
    const float base = BottomBarUI::Width / 6.0f;
    struct Case {
        float position;
        float widths[5];
    };
    // Halfway between tabs 1 and 2, each of them has half of the extra width: 1 + 1.5 + 1.5 + 1 +
    // 1 makes 6 shares, the whole bar. At a whole position one tab takes all of the extra, 2 + 4
    // times 1, which is 6 again.
    const Case cases[] = {{1.5f, {base, 1.5f * base, 1.5f * base, base, base}},
                          {2.0f, {base, base, 2 * base, base, base}},
                          {0.0f, {2 * base, base, base, base, base}}};
    for (const Case& c : cases) {
        bar->SetSelected(c.position);
        float total = 0;
        for (size_t index = 0; index < 5; ++index) {
            EXPECT_NEAR(Width(index), c.widths[index], 0.01f) << c.position << " tab " << index;
            total += Width(index);
        }
        EXPECT_NEAR(total, BottomBarUI::Width, 0.01f);
    }
    // The loop ended on tab 0, so the middle tab is selected again before its icon is examined.
    bar->SetSelected(2.0f);
    const BottomBarItem& selected = *bar->items[2];
    EXPECT_FLOAT_EQ(selected.Icon->GetObject().LocalScale().x, selected.IconScaleUp);
    EXPECT_FLOAT_EQ(selected.SelectedGroup->Alpha, 1.0f);
    EXPECT_FLOAT_EQ(bar->items[1]->SelectedGroup->Alpha, 0.0f);
    // The icon's height is measured from the position it had at first, so the raise does not add
    // up when a tab is selected repeatedly.
    const float raised = selected.Icon->GetObject().GetComponent<engine::RectTransform>()->AnchoredPosition.y;
    EXPECT_FLOAT_EQ(raised, selected.ImageOrigAPos.y + selected.IconAnimRaiseHeight);
}

TEST_F(MetaScreen, TheTopBarShowsZeroPlainlyAndTokensOutOfTheirMaximum) {
    TopBarUI* top = ui::Singleton<TopBarUI>::Instance().Get();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->SoftCurrency->Content, "0");
    EXPECT_TRUE(top->SpintokensVideo->ActiveSelf()) << "no tokens: the video offer instead of a count";
    EXPECT_FALSE(top->Spinktokens->GetObject().ActiveSelf());
    Game::gamePlayer->Spintokens = 3;
    // Writing the field does not tell the bar anything; the change is announced before the label
    // is read.
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
    EXPECT_EQ(top->Spinktokens->Content, "3/" + std::to_string(Game::settings().SpinTokensMaxCount));
    EXPECT_FALSE(top->SpintokensVideo->ActiveSelf());
}

TEST_F(MetaScreen, SocialBadgeNeedsTheAuctionLeagueAndAnAccount) {
    const auto player = Game::gamePlayer;
    // A static flag that outlives the test, so it is set to a known value here and put back to
    // false after it has been raised.
    BottomBarItem::VisitedSocialPage = false;
    player->CloudKitID.clear();
    EXPECT_FALSE(BottomBarItem::BadgeOn("SOCIAL", player)) << "no account id";
    player->CloudKitID = "local1";
    // Compares with the rule rather than with a fixed answer, so the line holds whether or not the
    // settings let a new player into the auctions.
    EXPECT_EQ(BottomBarItem::BadgeOn("SOCIAL", player), player->League() >= Game::settings().AuctionUnlock);
    BottomBarItem::VisitedSocialPage = true;
    EXPECT_FALSE(BottomBarItem::BadgeOn("SOCIAL", player)) << "once visited it stays off";
    BottomBarItem::VisitedSocialPage = false;
    EXPECT_FALSE(BottomBarItem::BadgeOn("UNKNOWN", player));
}

} // namespace
