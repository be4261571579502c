#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "raceui/league/PopupZoneList.h"
#include "ui/PopupSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using schema::MetaGame;
using testsupport::HubWorld;

namespace {

/// The shipped league list under a popup root, for a player in the third league (250 to 549 trophies).
class LeagueList : public testing::Test {
protected:
    HubWorld game;
    PopupZoneList* list = nullptr;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();

    void SetUp() override {
        game.SpawnHub();
        engine::Object* root = game.Templates.Spawn("popups/Root");
        list = game.Templates.Spawn("popups/ZoneList", root)->GetComponent<PopupZoneList>();
        player->Trophies = 300;
        player->NeedToSeeLeagueAnimation = MetaGame::League2;
        Game::gamePlayer = player;
        game.Frames(1);
    }

    void Open(bool promotion) {
        if (promotion) list->SetAnimFromPrev();
        list->Assign(Game::metaGame->_Progress);
        list->popup.Show();
    }

    ZoneItem& Row(MetaGame::League league) { return *list->GetZoneItem(league); }
    static bool Locked(ZoneItem& row) { return row.LockedObjects.front()->ActiveSelf(); }
};

TEST_F(LeagueList, ListsEveryLeagueLockedAboveThePlayersOwn) {
    Open(false);
    game.Frames(2);
    ASSERT_EQ(list->zoneItems.size(), size_t(MetaGame::LeagueCount));
    EXPECT_FALSE(Locked(Row(MetaGame::League1)));
    EXPECT_FALSE(Locked(Row(MetaGame::League3)));
    EXPECT_TRUE(Locked(Row(MetaGame::League4)));
    EXPECT_TRUE(Locked(Row(MetaGame::League19)));
    EXPECT_TRUE(Row(MetaGame::League3).BannerGlow->GetObject().ActiveSelf()) << "the player's own league glows";
    EXPECT_FALSE(Row(MetaGame::League2).BannerGlow->GetObject().ActiveSelf());
    EXPECT_EQ(Row(MetaGame::League19).NumberText->Content, "19");
}

TEST_F(LeagueList, MarksTheLastLeagueWhoseLostRacesCostNoTrophies) {
    Open(false);
    game.Frames(1);
    const MetaGame::Progress& progress = *Game::metaGame->_Progress;
    int safeRows = 0;
    for (int league = MetaGame::League1; league < MetaGame::LeagueMAX; ++league) {
        ZoneItem& row = Row(MetaGame::League(league));
        const bool lastFree = progress._TrophyLoss[size_t(league)] >= 0 && progress._TrophyLoss[size_t(league) + 1] < 0;
        EXPECT_EQ(row.SeparatorSafe->ActiveSelf(), lastFree) << league;
        safeRows += row.SeparatorSafe->ActiveSelf();
    }
    EXPECT_EQ(safeRows, 1);
}

TEST_F(LeagueList, OpensScrolledToThePlayersLeagueWithoutAnimating) {
    player->Trophies = 5000;
    player->NeedToSeeLeagueAnimation = MetaGame::League12;
    Open(false);
    game.Frames(3);
    auto centreOf = [](engine::Component& shown) {
        return shown.GetComponent<engine::RectTransform>()->ScreenRect().Center().y;
    };
    const engine::Rect view = list->scroll->GetComponent<engine::RectTransform>()->ScreenRect();
    const float row = centreOf(Row(MetaGame::League12));
    EXPECT_GT(row, view.Min().y);
    EXPECT_LT(row, view.Max().y);
    EXPECT_GT(centreOf(Row(MetaGame::League1)), view.Max().y) << "the top of the list is scrolled away";
    EXPECT_EQ(player->NeedToSeeLeagueAnimation, MetaGame::League12) << "nothing was played";
}

TEST_F(LeagueList, APromotionGlidesToTheNewLeagueAndCountsAsSeenAtItsEnd) {
    Open(true);
    game.Frames(5);
    EXPECT_TRUE(Locked(Row(MetaGame::League3))) << "the new league looks locked until its glow has lit";
    EXPECT_FALSE(list->scroll->Enabled()) << "no dragging during the glide";
    game.Frames(60 * 4);
    EXPECT_FALSE(Locked(Row(MetaGame::League3)));
    ASSERT_FALSE(Row(MetaGame::League3).cardItems.empty()) << "the shipped third league brings cars";
    for (const auto& car : Row(MetaGame::League3).cardItems)
        EXPECT_TRUE(car->GetObject().ActiveSelf());
    EXPECT_TRUE(list->scroll->Enabled());
    EXPECT_EQ(player->NeedToSeeLeagueAnimation, MetaGame::League3);
    EXPECT_FALSE(list->AnimFromPrev);
}

TEST_F(LeagueList, ClosingDuringThePromotionStillCountsItAsSeen) {
    Open(true);
    game.Frames(20);
    list->OnClose();
    EXPECT_EQ(player->NeedToSeeLeagueAnimation, MetaGame::League3);
    EXPECT_TRUE(list->scroll->Enabled());
    EXPECT_FALSE(list->AnimFromPrev);
}

} // namespace
