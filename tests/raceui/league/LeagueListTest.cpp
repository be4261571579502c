/*
 * Opens the shipped league list for a player with 300 trophies and checks its rows, the promotion
 * animation, the milestones, the season chest preview and taps on cars. Tests change the profile
 * or the visibility rule first, then call Open, which binds the progress table and shows the
 * popup, and then run frames so that layout and animation can proceed. Many expected values are
 * worked out from the shipped tables, not written down, so those checks follow a change of the
 * tables.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "garage/EmojiItemUI.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupChestDetail.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/MilestoneConfig.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "raceui/league/PopupZoneList.h"
#include "shop/MilestoneItem.h"
#include "shop/RewardUIHelper.h"
#include "ui/MPPoolPlaceholder.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/describe/enum_to_string.hpp>
#include <memory>
#include <vector>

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
        // The last league whose animation was seen. It is one behind the third league that 300
        // trophies give, so a promotion from League2 to League3 is waiting.
        player->NeedToSeeLeagueAnimation = MetaGame::League2;
        Game::gamePlayer = player;
        game.Frames(1);
    }

    void Open(bool promotion) {
        // The flag is set before the list is bound and shown, so both steps already know that this
        // opening is a promotion.
        if (promotion) list->SetAnimFromPrev();
        list->Assign(Game::metaGame->_Progress);
        list->popup.Show();
    }

    // Dereferences the lookup, so it is for use after Open, when the rows exist.
    ZoneItem& Row(MetaGame::League league) { return *list->GetZoneItem(league); }
    // Puts another popup beside the list, under the same root.
    engine::Object* Spawn(const char* popup) { return game.Templates.Spawn(popup, list->GetObject().Parent()); }

    /// The requirements of the milestones the row lays out, in order.
    static std::vector<int32_t> MilestonesOn(ZoneItem& row) {
        std::vector<int32_t> requirements;
        // The typed read gives null for a place that holds no milestone step, and such a place is
        // skipped. The places are read whether or not a view is showing in them.
        for (const auto& place : row.milestonePlaceholders)
            if (const auto* step = place->AssignedTo.As<std::shared_ptr<MilestoneStep>>())
                requirements.push_back((*step)->Requirement);
        return requirements;
    }
    static bool Locked(ZoneItem& row) { return row.LockedObjects.front()->ActiveSelf(); }
};

TEST_F(LeagueList, ListsEveryLeagueLockedAboveThePlayersOwn) {
    Open(false);
    game.Frames(2);
    // The row lookups below dereference what they find, so a short list must stop the test here.
    ASSERT_EQ(list->zoneItems.size(), size_t(MetaGame::LeagueCount));
    EXPECT_FALSE(Locked(Row(MetaGame::League1)));
    EXPECT_FALSE(Locked(Row(MetaGame::League3)));
    // League4 and League19 are the two ends of the locked range: the first league above the
    // player's own, and the last of all.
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
        // An entry of zero or more costs nothing and a negative one takes trophies, so 0, 0, -5
        // would mark the second league. When a league's own entry is negative, the test stops
        // there and the next entry is not read.
        const bool lastFree = progress._TrophyLoss[size_t(league)] >= 0 && progress._TrophyLoss[size_t(league) + 1] < 0;
        EXPECT_EQ(row.SeparatorSafe->ActiveSelf(), lastFree) << league;
        safeRows += row.SeparatorSafe->ActiveSelf();
    }
    // The loop compares row by row; the total also rules out a table in which no league, or more
    // than one, is the last free one.
    EXPECT_EQ(safeRows, 1);
}

TEST_F(LeagueList, OpensScrolledToThePlayersLeagueWithoutAnimating) {
    player->Trophies = 5000;
    // The seen league is already the player's own, so no promotion is due and the list should
    // simply open in the right place.
    player->NeedToSeeLeagueAnimation = MetaGame::League12;
    Open(false);
    game.Frames(3);
    // Gives the vertical centre of a row on screen. Here y grows upwards, so a row scrolled off
    // the top has a larger y than the view's upper edge.
    auto centreOf = [](engine::Component& shown) {
        return shown.GetComponent<engine::RectTransform>()->ScreenRect().Center().y;
    };
    const engine::Rect view = list->scroll->GetComponent<engine::RectTransform>()->ScreenRect();
    const float row = centreOf(Row(MetaGame::League12));
    // Any position inside the view will do; the row need not be centred exactly.
    EXPECT_GT(row, view.Min().y);
    EXPECT_LT(row, view.Max().y);
    EXPECT_GT(centreOf(Row(MetaGame::League1)), view.Max().y) << "the top of the list is scrolled away";
    EXPECT_EQ(player->NeedToSeeLeagueAnimation, MetaGame::League12) << "nothing was played";
}

TEST_F(LeagueList, APromotionGlidesToTheNewLeagueAndCountsAsSeenAtItsEnd) {
    Open(true);
    // A few frames in, the glide is still running: the new league keeps its locked look and
    // dragging is off.
    game.Frames(5);
    EXPECT_TRUE(Locked(Row(MetaGame::League3))) << "the new league looks locked until its glow has lit";
    EXPECT_FALSE(list->scroll->Enabled()) << "no dragging during the glide";
    // Another 240 frames, enough for the glide and the glow to end and the row to unlock.
    game.Frames(60 * 4);
    EXPECT_FALSE(Locked(Row(MetaGame::League3)));
    // Without cars the loop below would pass without having checked anything.
    ASSERT_FALSE(Row(MetaGame::League3).cardItems.empty()) << "the shipped third league brings cars";
    for (const auto& car : Row(MetaGame::League3).cardItems)
        EXPECT_TRUE(car->GetObject().ActiveSelf());
    EXPECT_TRUE(list->scroll->Enabled());
    // Moves on from League2 only now that the animation has ended, so the next opening has no
    // promotion left to play.
    EXPECT_EQ(player->NeedToSeeLeagueAnimation, MetaGame::League3);
    EXPECT_FALSE(list->AnimFromPrev);
}

TEST_F(LeagueList, ClosingDuringThePromotionStillCountsItAsSeen) {
    Open(true);
    // Far fewer frames than the 240 given to the full animation above, so the close interrupts it.
    game.Frames(20);
    list->OnClose();
    EXPECT_EQ(player->NeedToSeeLeagueAnimation, MetaGame::League3);
    // The glide switched scrolling off, so the close has to switch it back on, or the list would
    // stay stuck when opened again.
    EXPECT_TRUE(list->scroll->Enabled());
    EXPECT_FALSE(list->AnimFromPrev);
}

// The name serves as the key of the chest's picture. The second argument is what comes back for a
// value without a described name.
std::string EnumName(MetaGame::EChest chest) {
    return boost::describe::enum_to_string(chest, "");
}

/// Every place is on screen: the pool decides how many milestones show.
class EverythingOnScreen : public ui::PlaceholderVisibility {
public:
    bool IsOnScreen(const engine::Object&) const override { return true; }
};

TEST_F(LeagueList, EachRowLaysOutTheMilestonesInsideItsLeagueAndTheLastEveryOneAbove) {
    Open(false);
    game.Frames(1);
    const MetaGame::Progress& progress = *Game::metaGame->_Progress;
    size_t laidOut = 0;
    for (int league = MetaGame::League1; league < MetaGame::LeagueMAX; ++league) {
        // A row covers its own threshold up to, but not including, the next one. A milestone at
        // exactly 250 trophies would belong to League3, which starts there, and not to League2.
        const int64_t low = progress._TrophyReq[size_t(league)];
        // The last league has no next threshold, so its range is left open and the table is not
        // read beyond it.
        const int64_t high = league == MetaGame::League19 ? INT64_MAX : progress._TrophyReq[size_t(league) + 1];
        std::vector<int32_t> expected;
        for (const auto& step : Game::settings().Milestones->Steps)
            if (step->Requirement >= low && step->Requirement < high) expected.push_back(step->Requirement);
        // Compares the order as well as the contents, so a row must lay its milestones out in the
        // order of the settings.
        EXPECT_EQ(MilestonesOn(Row(MetaGame::League(league))), expected) << league;
        laidOut += expected.size();
    }
    // The ranges meet without overlapping, so the sum falls short only if a milestone lies below
    // the first league's threshold.
    EXPECT_EQ(laidOut, Game::settings().Milestones->Steps.size()) << "every milestone has one place";
}

TEST_F(LeagueList, AllRowsShareOnePoolOfMilestoneViews) {
    // Replaces the visibility rule before the list opens. With the real rule, the number of views
    // in use would depend on the scroll position.
    game.World.Set<ui::PlaceholderVisibility>(std::make_shared<EverythingOnScreen>());
    Open(false);
    game.Frames(3);
    // The test needs more milestones than views; otherwise no place would have to wait and sharing
    // could not be seen.
    ASSERT_GT(Game::settings().Milestones->Steps.size(), size_t(ZoneItem::MilestonePoolSize));
    EXPECT_EQ(list->milestoneItems->size(), size_t(ZoneItem::MilestonePoolSize));
    size_t showing = 0;
    size_t emojis = 0;
    for (const auto& row : list->zoneItems)
        for (const auto& place : row->milestonePlaceholders)
            if (const auto& view = place->Applied()) {
                // Only places that hold a view at the moment get here. The others keep their
                // milestone but have nothing to draw it with.
                ++showing;
                const engine::Ref<MilestoneItem> item = view.As<MilestoneItem>();
                const auto* step = place->AssignedTo.As<std::shared_ptr<MilestoneStep>>();
                // Views pass from place to place, so one that was not bound again would still show
                // the milestone of the place it served before.
                EXPECT_EQ(item->AssignedTo(), *step) << "a borrowed view shows its place's milestone";
                if ((*step)->Reward->GivesChest)
                    EXPECT_EQ(item->Reward->ChestIcon->Sprite.Shared(),
                              Game::packArt->Get(EnumName((*step)->Reward->Chest)))
                        << "a chest milestone shows its chest";
                if (!(*step)->Reward->Emoji.empty()) {
                    ++emojis;
                    // Its set is drawn at the prize's size, not at the garage's, which would cover the row.
                    EXPECT_LT(item->Reward->EmojiItem->GetObject().LocalScale().x, 0.5f)
                        << "an emoji milestone shows its set inside the prize";
                }
            }
    EXPECT_EQ(showing, size_t(ZoneItem::MilestonePoolSize)) << "the places beyond the pool wait for a view";
    // Guards the size check above, which would never run if no emoji milestone were among those
    // showing.
    EXPECT_GT(emojis, 0u) << "the views on screen include an emoji set";
}

TEST_F(LeagueList, AReachedMilestoneGlowsUntilItIsClaimedAndPaysOnce) {
    game.World.Set<ui::PlaceholderVisibility>(std::make_shared<EverythingOnScreen>());
    Open(false);
    game.Frames(3);
    // 300 trophies: the 150-trophy milestone (2 spin tokens) is reached, the 500-trophy one (20 gems) is not.
    MilestoneItem* reached = nullptr;
    MilestoneItem* ahead = nullptr;
    // Searches the shared pool, not the rows. An entry may be empty or have no milestone, so both
    // are checked before the requirement is read.
    for (const auto& item : *list->milestoneItems) {
        const std::shared_ptr<MilestoneStep> step = item ? item->AssignedTo() : nullptr;
        if (step && step->Requirement == 150) reached = item.Get();
        if (step && step->Requirement == 500) ahead = item.Get();
    }
    ASSERT_TRUE(reached && ahead);
    EXPECT_TRUE(reached->Glow->Color.a > 0.9f) << "claimable: full glow";
    EXPECT_FALSE(reached->LockedObject->ActiveSelf());
    EXPECT_TRUE(ahead->LockedObject->ActiveSelf());
    EXPECT_LT(ahead->Glow->Color.a, 0.5f);

    // Read before the first tap, so the check measures the gain and does not depend on what the
    // profile started with.
    const int32_t tokens = player->Spintokens;
    reached->OnClick();
    // The second tap finds the milestone collected already; paying again would add 4 tokens
    // instead of 2.
    reached->OnClick();
    EXPECT_EQ(player->Spintokens, tokens + 2) << "paid once";
    // A claim is recorded by the milestone's trophy requirement, here 150, and a second entry
    // would show a double claim.
    EXPECT_EQ(player->CollectedMilestones, std::vector<int32_t>{150});
    EXPECT_TRUE(reached->CollectedObject->ActiveSelf());
    EXPECT_FALSE(reached->Glow->GetObject().ActiveSelf());
    ahead->OnClick();
    EXPECT_EQ(player->CollectedMilestones, std::vector<int32_t>{150}) << "a milestone out of reach pays nothing";
}

TEST_F(LeagueList, ALeagueOfASeasonBandPreviewsItsSeasonChest) {
    // The chest popup is spawned first, so it is there to be filled when the season button is
    // pressed.
    auto* chests = Spawn("popups/ChestDetail")->GetComponent<PopupChestDetail>();
    Open(false);
    game.Frames(1);
    EXPECT_FALSE(Row(MetaGame::League4).SeasonGroup->ActiveSelf()) << "the bands start at the fifth league";
    // Asserted because the tap on League7 below relies on the band's group being there.
    ASSERT_TRUE(Row(MetaGame::League5).SeasonGroup->ActiveSelf());
    ASSERT_TRUE(Row(MetaGame::League19).SeasonGroup->ActiveSelf());
    Row(MetaGame::League7).OnSeasonInfo();
    const std::shared_ptr<Chest> shown = chests->AssignedTo();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type, MetaGame::Season);
    EXPECT_EQ(shown->league, MetaGame::League7);
    EXPECT_FALSE(shown->owned) << "a preview, not the player's chest";
    EXPECT_TRUE(chests->popup.canvas->GetObject().ActiveInHierarchy());
    // Goes through pointers to the four groups, so each is read in place. Any one of them left on
    // would offer an action on a chest the player does not have.
    for (const auto* action :
         {&chests->StartOpeningGroup, &chests->QueueGroup, &chests->SpeedUpGroup, &chests->OpenNowGroup})
        EXPECT_FALSE((*action)->ActiveSelf()) << "a preview offers nothing to do";
}

TEST_F(LeagueList, TappingACarOpensTheCardOrSaysWhereItIsFound) {
    auto* cards = Spawn("popups/CardDetails")->GetComponent<PopupCardDetails>();
    auto* toasts = game.Templates.Spawn("ui/Toasts")->GetComponent<ToastSystem>();
    Open(false);
    game.Frames(1);
    ZoneItem& third = Row(MetaGame::League3);
    // Two cars are needed: one is made the player's own, the other stays unknown.
    ASSERT_GE(third.cardItems.size(), size_t(2));
    ZoneCardItem& owned = *third.cardItems[0];
    ZoneCardItem& unknown = *third.cardItems[1];
    auto card = std::make_shared<Card>();
    // The car's type is its position in the card table, so the definition behind the item is
    // looked up there and its index cast: position 5 becomes ECard(5). This holds as long as the
    // table keeps the order of the enum.
    card->type = MetaGame::ECard(std::find(Game::metaGame->_Cards->_Card.begin(), Game::metaGame->_Cards->_Card.end(),
                                           owned.AssignedTo()->Assignment1()) -
                                 Game::metaGame->_Cards->_Card.begin());
    card->level = 2;
    // Added after the list was laid out, so the tap itself has to look up whether the car is
    // owned.
    player->OwnedCards.push_back(card);

    owned.OnSelect();
    EXPECT_EQ(cards->AssignedTo(), card);
    EXPECT_EQ(cards->LevelText->Content, "Level 2");

    unknown.OnSelect();
    game.Frames(1);
    // The popup still holds the first car's card, so the tap on the unknown car left it alone and
    // brought up a toast instead.
    EXPECT_EQ(cards->AssignedTo(), card) << "no card of a car never found";
    ASSERT_FALSE(toasts->toasts.empty());
    EXPECT_EQ(toasts->toasts[0].text->Content, "You have not found this car yet. It turns up in chests from League 3.");
}

} // namespace
