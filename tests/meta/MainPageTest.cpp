/*
 * Opens the shipped meta scene on a profile prepared by each test and checks the main page
 * together with the screens it leads to: shop, garage, popups, the tutorial hand and the consent
 * dialog. A test fills in the player first and calls Open second, because the start-up reads the
 * profile as the scene loads. After that it acts through the same handlers a tap would reach and
 * runs frames so that loops, scrolling and popups catch up. Static state such as the game mode or
 * the report watcher is put back by the test that changes it.
 */
#include "core/HubWorld.h"

#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/RenderWorld.h"

#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "core/SceneReadyMarker.h"
#include "engine/assets/Scenes.h"
#include "engine/base/Date.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/VertexList.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "garage/ChestItem.h"
#include "garage/DeckUI.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupChestDetail.h"
#include "meta/BottomBarUI.h"
#include "meta/MainUI.h"
#include "meta/TopBarUI.h"
#include "meta/TutorialHelper.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "profile/GamePlayer.h"
#include "shop/ShopUI.h"
#include "support/PopupSettings.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/StringLists.h"
#include "ui/ToastSystem.h"
#include "ui/WidgetLinks.h"
#include "ui/effects/MaskedColorEffect.h"
#include "ui/effects/UIHighlightable.h"
#include "ui/pages/HSnapSwiping.h"
#include "ui/plates/NamePlate.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// The shipped meta scene, loaded over a hub whose profile the test prepares first.
class MainPage : public testing::Test {
protected:
    // The locale goes to the hub world at construction, so a derived fixture can place the player
    // in another country before anything is loaded.
    explicit MainPage(const std::string& locale = "en_US") : game(locale) {}

    HubWorld game;
    // Created with the fixture, and the same object that SetUp makes the game's profile; changes
    // made through this pointer are seen by the game.
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    MainUI* screen = nullptr;

    // Stops short of loading the scene, which is left to Open so that the test body can still
    // change the profile.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
    }
    /// What the label's colour split makes of one quad over the whole label, as it does of the label's glyphs;
    /// nothing when the label has no split.
    static std::vector<engine::UiVertex> SplitOverLabel(engine::Text& label) {
        auto* split = label.GetComponent<MaskedColorEffect>();
        if (!split) return {};
        const engine::Rect area = label.GetComponent<engine::RectTransform>()->GetRect();
        // Texture coordinates run from 0 to 1 across the label: its left edge gives (x - X) /
        // Width = 0, its right edge 1.
        auto corner = [&](float x, float y) {
            engine::UiVertex vertex;
            vertex.Position = {x, y, 0.0f};
            vertex.Uv0 = {(x - area.X) / area.Width, (y - area.Y) / area.Height};
            return vertex;
        };
        engine::VertexList quad;
        quad.AddQuad(corner(area.X, area.Y), corner(area.X, area.YMax()), corner(area.XMax(), area.YMax()),
                     corner(area.XMax(), area.Y));
        // Calls the effect directly on the quad, without waiting for the label to rebuild its own
        // mesh.
        split->OnMeshRebuild(quad);
        return quad.TriangleList();
    }
    void Open() {
        game.LoadScene("MetaGame");
        screen = ui::Singleton<MainUI>::Instance().Get();
        ASSERT_NE(screen, nullptr);
    }
    // The method hides the type of the same name inside the fixture, hence ::Chest below. The
    // chest is shared with the profile, so a test can go on changing the one it gets back.
    std::shared_ptr<Chest> Chest(int slot) {
        auto chest = std::make_shared<::Chest>();
        chest->type = schema::MetaGame::Silver;
        chest->slot = slot;
        player->NormalChests.push_back(chest);
        return chest;
    }
    // Gives a start time in the binary form the profile stores. A start of refresh - 300 seconds
    // ago therefore leaves 300 seconds to wait, and refresh + 10 means ready for ten seconds.
    static int64_t SecondsAgo(double seconds) {
        return (engine::Date::Now() - engine::TimeSpan::FromSeconds(seconds)).ToBinary();
    }
};

TEST_F(MainPage, StartUpBindsTheBarsEndsTheLoadingScreenAndQueuesTheWelcomePlate) {
    player->HardCurrency = 1250;
    player->auctionGems = {5, 10};
    Open();
    EXPECT_TRUE(Game::Ready);
    EXPECT_TRUE(ui::Singleton<SceneReadyMarker>::Instance()->Ready);
    // 1250 plus 5 and 10 gives 1265. The emptied list is what keeps a later start from adding the
    // gems again.
    EXPECT_EQ(player->HardCurrency, 1265) << "auction gems are added once";
    EXPECT_TRUE(player->auctionGems.empty());
    EXPECT_EQ(ui::Singleton<TopBarUI>::Instance()->HardCurrency->Content, LHelp::FormatCurrency(1265));
    EXPECT_NE(std::ranges::find(player->ToUnlockPlates, "02_Welcome"), player->ToUnlockPlates.end());
    // The counter is missing in a new store and reads as 0, so 1 means that this start was
    // recorded once.
    EXPECT_EQ(game.Stored.GetInt("SuccessfulStart", 0), 1);
    EXPECT_TRUE(screen->PlayerNamePlate) << "the profile's plate is made under its holder";
    EXPECT_EQ(screen->LeagueNumber->Content, "1");
}

TEST_F(MainPage, ChestsTakeTheirSlotsAndEmptySlotsShowTheirFrame) {
    // Slots 0 and 2 leave a gap, which shows that a chest goes to its own slot and not simply to
    // the next free place.
    Chest(0);
    Chest(2);
    Open();
    ASSERT_EQ(screen->normalChests.size(), 2u);
    // Slot order along the row: chest, empty, chest, empty; the frames of taken slots are hidden.
    const std::vector<engine::Object*> row = screen->Slots[0]->Parent()->Children();
    std::vector<std::string> shown;
    // Chests and slot frames are children of one row, so the order of the active children is the
    // order on the screen; the hidden frames of taken slots are passed over.
    for (engine::Object* child : row) {
        if (!child->ActiveSelf()) continue;
        shown.push_back(child->GetComponent<ChestItem>() ? "chest" : child->Name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"chest", "Slot2", "chest", "Slot4"}));
    EXPECT_TRUE(screen->normalChests[0]->StartActionGroup->ActiveSelf()) << "a waiting chest asks to be started";
}

TEST_F(MainPage, OnATabletThePageIsDrawnNoSmallerThanOnAPhone) {
    Open();
    // Screen pixels per canvas unit of the page's column, where its texts stand.
    auto drawnScale = [&](glm::vec2 window) {
        engine::Input::Of(game.World).SetScreen(window);
        game.Frames(5);
        const auto* slot = screen->Slots[0]->GetComponent<engine::RectTransform>();
        // Height in screen pixels divided by height in canvas units. The frames before it let the
        // layout follow the new window size.
        return slot->ScreenRect().Height / slot->Size().y;
    };
    const float phone = drawnScale({540, 960});
    EXPECT_NEAR(phone, 0.72f, 0.002f) << "the phone shows the page as designed";
    // A tablet may draw the page larger, so just the lower bound is checked; the taller phone
    // below must match exactly, within the tolerance.
    EXPECT_GE(drawnScale({768, 1024}), phone) << "3:4";
    EXPECT_NEAR(drawnScale({540, 1260}), phone, 0.002f) << "9:21 stretches the page, never its texts";
}

TEST_F(MainPage, TheFreeChestGroupTellsOfTheReadyOneOrCountsDownToTheNext) {
    player->FillInEmptyChests();
    ASSERT_EQ(player->FreeChests.size(), 2u);
    const int64_t refresh = Game::metaGame->GetChest(player->FreeChests[0]->type).RefreshTime;
    // The first chest has been ready for ten seconds, the second needs another 300. One ready
    // chest is enough to switch the whole group to its open state.
    player->FreeChests[0]->openingSince = SecondsAgo(double(refresh + 10));
    player->FreeChests[1]->openingSince = SecondsAgo(double(refresh - 300));
    Open();
    EXPECT_TRUE(screen->FreeChestOpenNowText->GetObject().ActiveSelf());
    EXPECT_TRUE(screen->FreeChestFrameReady->GetObject().ActiveSelf());
    EXPECT_FALSE(screen->FreeChestNextInGroup->ActiveSelf());

    // Now neither is ready: 600 seconds remain on the first and 300 on the second, so the
    // countdown has to follow the second although it comes later in the list.
    player->FreeChests[0]->openingSince = SecondsAgo(double(refresh - 600));
    // Seventy frames are a little more than a second at sixty a second, enough for a loop that
    // runs once a second to come round.
    game.Frames(70);
    EXPECT_FALSE(screen->FreeChestOpenNowText->GetObject().ActiveSelf()) << "the one-second loop noticed";
    EXPECT_TRUE(screen->FreeChestNextInGroup->ActiveSelf());
    EXPECT_EQ(screen->FreeChestTimeText->Content, LHelp::FormatTimeLeft(player->FreeChests[1]->openingSince, refresh))
        << "the sooner of the two";
}

TEST_F(MainPage, ATapOnTheFreeChestsOpensTheReadyOneAndAnEarlyTapOnlyTellsToWait) {
    player->FillInEmptyChests();
    const int64_t refresh = Game::metaGame->GetChest(player->FreeChests[0]->type).RefreshTime;
    // With 300 and 60 seconds left, neither chest can be opened yet.
    player->FreeChests[0]->openingSince = SecondsAgo(double(refresh - 300));
    player->FreeChests[1]->openingSince = SecondsAgo(double(refresh - 60));
    Open();
    PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get();
    ASSERT_NE(popup, nullptr);
    screen->OnFreeChest();
    game.Frames(2);
    EXPECT_FALSE(popup->popup.canvas->Enabled()) << "none is ready: a toast, no popup";

    // The second chest becomes ready while the first still waits, so a handler that simply took
    // the first in the list would open the wrong one.
    player->FreeChests[1]->openingSince = SecondsAgo(double(refresh + 1));
    screen->OnFreeChest();
    game.Frames(2);
    EXPECT_TRUE(popup->popup.canvas->Enabled());
    EXPECT_EQ(popup->AssignedTo(), player->FreeChests[1]) << "the one whose time ran out";
    EXPECT_TRUE(popup->OpenNowGroup->ActiveSelf());
}

TEST_F(MainPage, TappingTheCoinsScrollsTheShopToItsCoinPacks) {
    Open();
    ShopUI* shop = ui::Singleton<ShopUI>::Instance().Get();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->scItems.empty()) << "the shop lists the coin packs of the table";
    ui::Singleton<TopBarUI>::Instance()->OnSC();
    // Time for the pager to reach the shop and for the shop's own list to scroll.
    game.Frames(90);
    EXPECT_EQ(HSnapSwiping::MainInstance()->SnappedPageName(), "ShopPage");
    EXPECT_LT(shop->scroll->VerticalNormalizedPosition(), 0.99f) << "the list moved down from its top";
    const auto* view = shop->scroll->GetObject().GetComponent<engine::RectTransform>();
    // Corner 1 is an upper corner and corner 0 a lower one. The heading's top edge has to lie
    // between those of the view, with one unit allowed above for rounding.
    const float sectionTop = shop->scSection->WorldCorners()[1].y;
    EXPECT_LE(sectionTop, view->WorldCorners()[1].y + 1.0f) << "the coin packs' heading is in view";
    EXPECT_GE(sectionTop, view->WorldCorners()[0].y) << "the coin packs' heading is in view";
}

TEST_F(MainPage, TheTrophyBarNeverHasAnEmptyRange) {
    // The Progress table gets a copy of its own besides the outer one. Copying the outer table
    // alone would leave both pointing to one Progress, and the edits below would change the
    // shipped requirements.
    auto table = std::make_shared<schema::MetaGame>(*Game::metaGame);
    table->_Progress = std::make_shared<schema::MetaGame::Progress>(*Game::metaGame->_Progress);
    table->_Progress->_TrophyReq[3] = 100;
    table->_Progress->_TrophyReq[4] = 100;
    const auto shipped = Game::metaGame;
    Game::metaGame = table;
    // The range for 3 runs from requirement 3 to requirement 4. With 100 at both ends the minimum
    // is lowered to 99.9, so the slider does not divide by a zero range.
    const MainUI::TrophyRange same = MainUI::TrophyBarRange(3);
    EXPECT_FLOAT_EQ(same.max, 100.0f);
    EXPECT_FLOAT_EQ(same.min, 99.9f);
    table->_Progress->_TrophyReq[4] = 250;
    const MainUI::TrophyRange apart = MainUI::TrophyBarRange(3);
    EXPECT_FLOAT_EQ(apart.min, 100.0f);
    EXPECT_FLOAT_EQ(apart.max, 250.0f);
    // The table is global, so the shipped one goes back for the tests that follow.
    Game::metaGame = shipped;
}

TEST_F(MainPage, TheTrophyCountTakesTheFillColourExactlyWhereTheBarIsFilled) {
    // 400 trophies in the third league (250 to 550): the fill ends at the middle, under the centred count.
    player->Trophies = 400;
    Open();
    game.Frames(2);
    engine::Text* count = screen->TrophyCountText.Get();
    const engine::RectTransform* fill = screen->LeagueProgressionSlider->Fill.Get();
    ASSERT_TRUE(count && fill);
    const engine::Object& label = count->GetObject();
    // Takes the fill's right edge through world space into the label's own space, where the corner
    // positions below can be compared with it.
    const float edge = label.InverseTransformPoint(fill->GetObject().TransformPoint({fill->GetRect().XMax(), 0, 0})).x;
    const engine::RectTransform* track = fill->GetObject().Parent()->GetComponent<engine::RectTransform>();
    const engine::Rect trackRect = track->GetRect();
    const float barMiddle =
        label.InverseTransformPoint(track->GetObject().TransformPoint({trackRect.X + trackRect.Width / 2, 0, 0})).x;
    EXPECT_NEAR(edge, barMiddle, 10.0f) << "the fill ends near the middle of the bar";

    const glm::u8vec4 onFill(0x14, 0x16, 0x2B, 0xFF);
    int ownCorners = 0;
    int onFillCorners = 0;
    // A corner in the dark colour must lie left of the edge and any other right of it. Corners on
    // the edge itself occur in both colours, which is why both comparisons allow a small
    // tolerance.
    for (const engine::UiVertex& corner : SplitOverLabel(*count)) {
        if (corner.Color == onFill) {
            ++onFillCorners;
            EXPECT_LE(corner.Position.x, edge + 0.01f);
        } else {
            ++ownCorners;
            EXPECT_GE(corner.Position.x, edge - 0.01f);
        }
    }
    // Without these two counts an empty list, as a label with no split gives, would pass the loop
    // with nothing checked.
    EXPECT_GT(onFillCorners, 0) << "the digits over the fill are dark";
    EXPECT_GT(ownCorners, 0);
}

TEST_F(MainPage, AReadyCardsBarTurnsGreenAndShinesAndEveryCountDarkensWhereItLiesOverTheFill) {
    auto rookie = std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame);
    rookie->level = 1;
    rookie->count = 100;
    auto halfway = std::make_shared<Card>(schema::MetaGame::ECard(14), *Game::metaGame);
    halfway->level = 1;
    // How many cards the first upgrade takes depends on the card's rarity, so the number is read
    // from the table and not written down here.
    const int64_t needed =
        Game::metaGame->GetUpgrading(Game::metaGame->_Cards->GetCard(halfway->type).Rarity).GetCount(1);
    // Half is an integer division: from 2 upwards it gives at least 1 card and still fewer than
    // needed, so the bar is partly filled but not ready.
    ASSERT_GE(needed, 2);
    halfway->count = needed / 2;
    player->OwnedCards = {rookie, halfway};
    Open();
    DeckUI* deck = ui::Singleton<DeckUI>::Instance().Get();
    ASSERT_NE(deck, nullptr);
    HSnapSwiping::MainInstance()->ScrollTo("DeckPage", 0, false);
    game.Frames(10);
    // Finds a tile by the card assigned to it, so the test does not depend on how the garage sorts
    // its tiles.
    auto tileOf = [&](const std::shared_ptr<Card>& card) -> OwnedCardItem* {
        for (const engine::Ref<OwnedCardItem>& tile : deck->ownedCards)
            if (tile && tile->AssignedTo() == card) return tile.Get();
        return nullptr;
    };
    const glm::u8vec4 onFill(0x14, 0x16, 0x2B, 0xFF);
    // Counts the triangle corners that the split coloured dark; zero means that no part of the
    // count lies over the fill.
    auto darkCorners = [&](OwnedCardItem& tile) {
        int dark = 0;
        for (const engine::UiVertex& corner : SplitOverLabel(*tile.CountText))
            dark += corner.Color == onFill ? 1 : 0;
        return dark;
    };
    struct Expected {
        std::shared_ptr<Card> card;
        bool ready;
    } cases[] = {{rookie, true}, {halfway, false}};
    for (const Expected& entry : cases) {
        OwnedCardItem* tile = tileOf(entry.card);
        ASSERT_NE(tile, nullptr);
        engine::Image* fill = tile->CountFillImage.Get();
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->Color, entry.ready ? tile->UpgradeReadyColor : tile->NormalCountColor);
        // The component has to exist on both tiles; what differs between ready and not ready is
        // whether it is enabled.
        const UIHighlightable* shine = fill->GetComponent<UIHighlightable>();
        ASSERT_NE(shine, nullptr);
        EXPECT_EQ(shine->Enabled(), entry.ready) << "only a ready bar shines";
        EXPECT_GT(darkCorners(*tile), 0) << "the count is dark over the fill, full or half";
    }
}

TEST_F(MainPage, ABrokenCarsDetailsCountDownItsRepairEachSecondEveryTimeTheyAreOpened) {
    auto broken = std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame);
    // Durability 0 with a repair that starts now gives a countdown with its whole time ahead.
    broken->durability = 0;
    broken->fixingSince = engine::Date::Now().ToBinary();
    player->OwnedCards = {broken};
    Open();
    HSnapSwiping::MainInstance()->ScrollTo("DeckPage", 0, false);
    game.Frames(10);
    DeckUI* deck = ui::Singleton<DeckUI>::Instance().Get();
    PopupCardDetails* details = ui::Singleton<PopupCardDetails>::Instance().Get();
    ASSERT_TRUE(deck && details && !deck->ownedCards.empty());
    // Moves the game's clock by one second and then runs sixty frames, over and over, since the
    // remaining time comes from the clock while the label is rewritten by the running frames.
    auto afterSeconds = [&](int seconds) {
        for (int second = 0; second < seconds; ++second) {
            game.Clock.AdvanceSeconds(1.0);
            game.Frames(60);
        }
        return details->RepairTimeText->Content;
    };
    // The second round matters most: a countdown started once and stopped by closing the popup
    // would show a frozen time when it is opened again.
    for (int opening = 0; opening < 2; ++opening) {
        deck->ownedCards[0]->OnSelect();
        game.Frames(30);
        ASSERT_TRUE(details->popup.canvas->Enabled());
        ASSERT_TRUE(details->RepairButton->ActiveSelf());
        // A copy of the text, taken before the clock moves, to compare with the label three
        // seconds later.
        const std::string shown = details->RepairTimeText->Content;
        EXPECT_NE(afterSeconds(3), shown) << "opening " << opening;
        PopupSystem::HideAllPopupsEverywhere();
        // Lets the popup finish closing before it is opened again.
        afterSeconds(2);
    }
}

TEST_F(MainPage, TheCloudIndicatorShowsOnlyTheCurrentState) {
    Open();
    screen->SetCloudState(MainUI::CloudState::Processing);
    ASSERT_EQ(screen->CloudSaveStates.size(), 3u);
    EXPECT_FALSE(screen->CloudSaveStates[0]->ActiveSelf());
    EXPECT_TRUE(screen->CloudSaveStates[1]->ActiveSelf());
    EXPECT_FALSE(screen->CloudSaveStates[2]->ActiveSelf());
    // The state is static and outlives the screen, which is why the last line of the test turns it
    // off again.
    EXPECT_EQ(MainUI::cloudState, MainUI::CloudState::Processing) << "kept for the next load of the screen";
    screen->SetCloudState(MainUI::CloudState::Off);
}

TEST_F(MainPage, AProfileRequestIsReportedOnceForTheNewestNumber) {
    Open();
    player->CloudKitID = "acc1";
    player->ProfileRequests = 2;
    auto requests = std::make_shared<ui::StringIntList>();
    // The player has already seen number 2. The 9 belongs to another account and the 1 is old,
    // which leaves 3 as the one entry to report.
    requests->list = {{"other", 9}, {"acc1", 1}, {"acc1", 3}};
    Game::ProfileRequests = requests;
    std::vector<std::string> reports;
    // The watcher is static but refers to the local vector, so it has to be cleared before the
    // test returns.
    PopupSettings::ReportWatcher = [&](const std::string& line, bool) { reports.push_back(line); };
    screen->ProfileRequests();
    // After the first call the profile holds 3, so the same list contains nothing new and the
    // second call stays silent.
    screen->ProfileRequests();
    PopupSettings::ReportWatcher = nullptr;
    Game::ProfileRequests = nullptr;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("(acc1)"), std::string::npos);
    EXPECT_EQ(player->ProfileRequests, 3);
}

TEST_F(MainPage, ADelayedRewardWaitsAtLeastTheDelayAndTheCheckInterval) {
    Open();
    screen->RewardTimer = 0.05f;
    screen->DelayReward(2.0f);
    // The delay and the check interval are added and made negative: -(2.0 + 0.1) = -2.1. The small
    // positive value from before is replaced, not added.
    EXPECT_FLOAT_EQ(screen->RewardTimer, -2.1f);
    // On its own this delay would give -0.6, which is later on the timer's scale than -2.1, so the
    // lower value stays.
    screen->DelayReward(0.5f);
    EXPECT_FLOAT_EQ(screen->RewardTimer, -2.1f) << "a shorter delay does not shorten a longer one";
}

TEST_F(MainPage, ANewPlayersHandPointsAtTheChestSlotOrAtTheTabThatLeadsToIt) {
    // Added before Open, so the hand can find its target as soon as the slots are bound.
    Chest(0);
    Open();
    engine::Object* hand = ToastSystem::tutHandInstance.Get();
    ASSERT_NE(hand, nullptr) << "the slots were bound: the hand looked for its target";
    EXPECT_TRUE(hand->ActiveSelf());
    EXPECT_EQ(hand->Parent(), &screen->normalChests[0]->GetObject());

    HSnapSwiping::MainInstance()->ScrollTo("ShopPage", 0, false);
    game.Frames(10);
    // Has the helper choose the target again now that another page is in front.
    TutorialHelper::Apply();
    game.Frames(3);
    BottomBarItem* mainTab = ui::Singleton<BottomBarUI>::Instance()->TabOf("MainPage");
    ASSERT_NE(mainTab, nullptr);
    EXPECT_EQ(hand->Parent(), &mainTab->GetObject()) << "away from the main page the hand shows the way back";
    // It lies along the bar: standing up from the tab it would hide the shop's last row above the bar.
    game.Frames(2);
    const engine::Rect bar =
        ui::Singleton<BottomBarUI>::Instance()->GetComponent<engine::RectTransform>()->ScreenRect();
    // The finger is measured separately because a child can reach beyond the rectangle of its
    // parent.
    for (const engine::Object* part : {hand, hand->Find("Finger")}) {
        const engine::Rect seen = part->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(seen.Y, bar.Y - 0.5f) << part->Name;
        EXPECT_LE(seen.YMax(), bar.YMax() + 0.5f) << part->Name << " reaches over the page above the bar";
    }
}

TEST_F(MainPage, ANewPlayersHandLeadsFromTheChestToItsButtonThenToTheCarToUpgradeThenToTheRace) {
    Chest(0);
    auto rookie = std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame);
    rookie->level = 1;
    // Plenty of cards here and plenty of coins below, so neither holds the upgrade back and the
    // hand has a car to lead to.
    rookie->count = 100;
    player->OwnedCards.push_back(rookie);
    player->SoftCurrency = 100000;
    Open();
    engine::Object* hand = ToastSystem::tutHandInstance.Get();
    ASSERT_NE(hand, nullptr);
    // A hidden hand keeps its last parent, so it is reported as null and cannot pass for one that
    // still points there.
    auto handOn = [&] { return hand->ActiveSelf() ? hand->Parent() : nullptr; };
    // Long enough for a closing popup's overlay to fade out.
    auto settle = [&] {
        TutorialHelper::Apply();
        game.Frames(40);
    };
    EXPECT_EQ(handOn(), &screen->normalChests[0]->GetObject()) << "first the chest waiting in its slot";

    screen->normalChests[0]->OnOpen();
    settle();
    PopupChestDetail* chestPopup = ui::Singleton<PopupChestDetail>::Instance().Get();
    ASSERT_NE(chestPopup, nullptr);
    EXPECT_TRUE(TutorialHelper::ChestToOpenPopup());
    EXPECT_EQ(handOn(), chestPopup->StartOpeningButton.Get()) << "then the button that starts unlocking it";

    // Starting the chest removes the hand's first target. The popup is closed as well, so that it
    // does not stand between the hand and the page.
    chestPopup->OnStartOpening();
    PopupSystem::HideAllPopupsEverywhere();
    settle();
    EXPECT_TRUE(player->NormalChests[0]->opened);
    DeckUI* deck = ui::Singleton<DeckUI>::Instance().Get();
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(TutorialHelper::SelectCarToUpgrade(), rookie) << "while the chest unlocks, the car to upgrade";
    EXPECT_EQ(handOn(), &ui::Singleton<BottomBarUI>::Instance()->TabOf("DeckPage")->GetObject())
        << "from the main page the hand shows the way to the garage";

    // On the garage page itself the tab is no longer a useful target, and the hand is expected to
    // move on to the tile.
    HSnapSwiping::MainInstance()->ScrollTo("DeckPage", 0, false);
    game.Frames(10);
    settle();
    EXPECT_EQ(handOn(), deck->TileOf(*rookie)) << "on the garage, the car's tile";

    deck->ownedCards[0]->OnSelect();
    settle();
    PopupCardDetails* cardPopup = ui::Singleton<PopupCardDetails>::Instance().Get();
    ASSERT_NE(cardPopup, nullptr);
    EXPECT_EQ(handOn(), cardPopup->UpgradeButton.Get()) << "and in its details the upgrade button";

    // Upgrades until the helper names no further car, which clears the last step before the race.
    // The loop relies on OnUpgrade using up what makes the car upgradable.
    while (TutorialHelper::SelectCarToUpgrade())
        cardPopup->OnUpgrade();
    // Each upgrade opens its level-up show; the player taps it away.
    PopupSystem::HideAllPopupsEverywhere();
    HSnapSwiping::MainInstance()->ScrollTo("MainPage", 0, false);
    // The race hint waits for a delay given in seconds, turned into frames at sixty a second, with
    // one more second to spare.
    game.Frames(int(Game::settings().TapRaceButtonDelay * 60.0f) + 60);
    settle();
    EXPECT_EQ(handOn(), screen->RaceButtonTarget()) << "with nothing else to do, the race";
}

TEST_F(MainPage, StartUpScrollsToThePageAskedForOrToChallengesAfterAChallenge) {
    struct Case {
        LoadingUI::GameMode mode;
        std::string asked;
        std::string shown;
    };
    // A page that was asked for wins over the game mode; the mode decides just when the name is
    // empty.
    const Case cases[] = {{LoadingUI::GameMode::NORMAL, "", "MainPage"},
                          {LoadingUI::GameMode::NORMAL, "DeckPage", "DeckPage"},
                          {LoadingUI::GameMode::CHALLENGE, "", "ChallengePage"},
                          {LoadingUI::GameMode::CHALLENGE, "DeckPage", "DeckPage"}};
    const LoadingUI::GameMode before = LoadingUI::Mode;
    engine::RenderWorld::Install(game.World, engine::graphicstest::SharedGraphicsPointer());
    for (const Case& c : cases) {
        LoadingUI::Mode = c.mode;
        // Replaces the world's Scenes for each case, so MetaGame is loaded anew and its start-up
        // runs again under the mode set above.
        auto& scenes = game.World.Set(std::make_shared<engine::Scenes>(game.World, game.Assets, game.Templates));
        scenes.Load("MetaGame");
        // The car selection asks for its page from its load's completion, after the routine took its argument.
        game.Frames(1);
        ui::Singleton<MainUI>::Instance()->StartOnPage(c.asked);
        game.Frames(90);
        EXPECT_EQ(HSnapSwiping::MainInstance()->SnappedPageName(), c.shown) << c.asked;
        // The request must be used up, or a later start would go to the same page again.
        EXPECT_TRUE(ui::Singleton<MainUI>::Instance()->startPage.empty());
    }
    // The mode is static, so the value from before the test is restored.
    LoadingUI::Mode = before;
}

/// A new player in Germany, where consent must be asked for.
class ConsentInTheEU : public MainPage {
protected:
    // The German locale is what makes IsEUCountry true, on which the consent dialog depends.
    ConsentInTheEU() : MainPage("de_DE") {}
};

TEST_F(ConsentInTheEU, TheDialogReturnsUntilAcceptedAndNeverAfter) {
    ASSERT_TRUE(Game::IsEUCountry());
    Open();
    host::LocalSystemDialog& dialog = game.Phone.Dialog;
    ASSERT_NE(dialog.Current(), nullptr);
    EXPECT_EQ(dialog.Current()->Title, ui::widgetlinks::LocalizedText("GDPRTITLE"));
    // The second button opens the policy and is no consent: the GDPR flag stays false and the
    // dialog comes back after a few frames.
    ASSERT_TRUE(dialog.Press(1)) << "the privacy policy";
    game.Frames(10);
    ASSERT_FALSE(game.Phone.Links.Opened().empty());
    EXPECT_EQ(game.Phone.Links.Opened().back(), ui::widgetlinks::LocalizedText("POLICIES_URL"));
    ASSERT_NE(dialog.Current(), nullptr) << "asked again";
    EXPECT_FALSE(player->GDPR);
    // The first button is the one that accepts; the flag is then stored in the profile and no
    // further dialog follows.
    ASSERT_TRUE(dialog.Press(0));
    game.Frames(10);
    EXPECT_TRUE(player->GDPR);
    EXPECT_EQ(dialog.Current(), nullptr);
}

} // namespace
