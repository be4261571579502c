/*
 * Checks the trophy hunt list's scroll position by table, then drives the hunt's button and popup
 * in a hub world. The fixture puts a player with enough trophies on the first week of the
 * settings. The tests change the score and the claim masks, assign the player to a view, run
 * frames and read what is shown. Steps run upward from index 0 in the settings, while the popup
 * lists them from the top down.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "model/TrophyHuntReward.h"
#include "model/TrophyHuntSettings.h"
#include "profile/GamePlayer.h"
#include "shop/PopupTrophyHunt.h"
#include "shop/RewardUIHelper.h"
#include "shop/TrophyHuntButton.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"

#include <gtest/gtest.h>

#include <tuple>

TEST(TrophyHuntPopup, TheListScrollsToItsTargetStepAndStaysInRangeForShortOrUnreachedLadders) {
    // The positions fit 1 - target / (count - 1), with 1 as the top of the list. Target 3 of 7
    // gives 1 - 3/6 = 0.5, target 10 of 10 would fall below 0 and is held there, and counts of 0
    // and 1 have no range to divide by, so they stay at the top.
    const struct {
        int target, count;
        float position;
    } cases[] = {
        {0, 10, 1.0f},  // the top step
        {9, 10, 0.0f},  // the bottom step
        {3, 7, 0.5f},   // half way down
        {10, 10, 0.0f}, // nothing reached: the bottom, never below it
        {0, 1, 1.0f},   // one step
        {1, 1, 1.0f},   // one step, not reached
        {0, 0, 1.0f},   // no week
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PopupTrophyHunt::ScrollPosition(c.target, c.count), c.position) << c.target << "/" << c.count;
}

namespace {

using Localization = schema::Localization;

/// The shipped hunt button and popup over a player in the league that opens the hunt, on its week.
class TrophyHuntScreens : public testing::Test {
protected:
    testsupport::HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    const TrophyHuntWeek* week = nullptr;
    TrophyHuntButton* button = nullptr;

    // A failed ASSERT here keeps gtest from running the test body, so the tests use week and
    // button without checking them again.
    void SetUp() override {
        Game::localization = Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        const TrophyHuntSettings* hunt = Game::settings().TrophyHunt.Get();
        ASSERT_TRUE(hunt);
        player->Trophies = 700;
        ASSERT_GE(player->League(), hunt->UnlocksAt);
        // Release builds climb the player's own week (debug builds climb their test ladder whatever it is).
        ASSERT_FALSE(hunt->Weeks.empty() || hunt->Weeks.front()->ForWeeks.empty());
        // Both front() calls need the emptiness check above, as front() on an empty vector is
        // undefined.
        player->TrophyHuntWeek = hunt->Weeks.front()->ForWeeks.front();
        week = TrophyHuntWeek::GetCurrentWeek(player->TrophyHuntWeek);
        // The button test reaches two steps and then needs a third one ahead.
        ASSERT_TRUE(week && week->Steps.size() >= 3);
        engine::Object* made = game.Templates.Spawn("meta/TrophyHuntButton");
        ASSERT_TRUE(made);
        button = made->GetComponent<TrophyHuntButton>();
    }
    const TrophyHuntStep& Step(size_t index) const { return *week->Steps[index]; }
    static bool Shown(const engine::Ref<engine::Object>& object) { return object && object->ActiveSelf(); }
    /// The preview's reward, or none when it is hidden.
    std::shared_ptr<TrophyHuntReward> Preview(size_t index) const {
        // Slot 0 previews the step's Underground reward and slot 1 its Sponsor reward.
        RewardUIHelper* view = button->MultiReward[index].Get();
        return view && view->GetObject().ActiveSelf() ? view->AssignedTo() : nullptr;
    }
};

TEST_F(TrophyHuntScreens, TheButtonPreviewsTheStepAheadShinesWhileRewardsWaitAndCountsDownOnceAllAreClaimed) {
    // One bit for each step: three steps give (1 << 3) - 1 = 7. The shift is done in 64 bits
    // because a ladder of 32 steps would shift a 32-bit one by its full width, which is undefined.
    const uint32_t all = uint32_t((uint64_t(1) << week->Steps.size()) - 1);
    // The two masks are independent. In the second case 3 and 1 mean that both reached steps have
    // paid their Underground reward and one its Sponsor reward, so one reward waits and the badge
    // reads 1.
    const struct Case {
        const char* what;
        int32_t score;
        uint32_t underground, sponsor;
        bool claim;
        const char* badge;
        bool collecting, nextIn;
    } cases[] = {
        {"the first step ahead", 0, 0, 0, false, "", true, false},
        {"two steps reached, one sponsor reward claimed", Step(1).Requirement, 3, 1, true, "1", false, false},
        {"both reached steps claimed", Step(1).Requirement, 3, 3, false, "", true, false},
        {"the whole ladder claimed", week->TopRequirement() + 50, all, all, false, "", false, true},
    };
    ASSERT_EQ(button->MultiReward.size(), 2u);
    for (const Case& c : cases) {
        player->TrophyHunt = c.score;
        player->UndergroundRewardsClaimed = c.underground;
        player->SponsorRewardsClaimed = c.sponsor;
        player->TrophyHuntWeekEnd = GamePlayer::Now(true).AddDays(2).ToBinary();
        button->Assign(player);
        game.Frames(1);
        EXPECT_EQ(Shown(button->ClaimBG), c.claim) << c.what;
        EXPECT_EQ(Shown(button->NormalBG), !c.claim) << c.what;
        EXPECT_EQ(Shown(button->Badge), c.claim) << c.what;
        if (c.claim) EXPECT_EQ(button->BadgeText->Content, c.badge) << c.what;
        EXPECT_EQ(Shown(button->SponsorObjects[0]), c.claim) << c.what;
        EXPECT_EQ(Shown(button->CollectingGroup), c.collecting) << c.what;
        EXPECT_EQ(Shown(button->NextInGroup), c.nextIn) << c.what;
        EXPECT_FALSE(Shown(button->CommingSoonGroup)) << c.what;
        if (c.claim) {
            EXPECT_FALSE(Preview(0) || Preview(1)) << c.what << ": rewards wait, nothing is previewed";
            continue;
        }
        // Ahead: the step the score climbs towards; done: next week's top step.
        const TrophyHuntWeek* shownWeek = c.nextIn ? TrophyHuntWeek::GetCurrentWeek(player->TrophyHuntWeek + 1) : week;
        ASSERT_TRUE(shownWeek) << c.what;
        const TrophyHuntStep* ahead = c.nextIn ? shownWeek->Steps.back().get() : shownWeek->StepForScore(c.score);
        // Preview returns a pointer, so the button must show the step's own reward object, not an
        // equal copy.
        EXPECT_EQ(Preview(0), ahead->Underground) << c.what;
        EXPECT_EQ(Preview(1), ahead->Sponsor) << c.what;
        if (c.collecting)
            EXPECT_EQ(button->CountText->Content, std::to_string(c.score) + "/" + std::to_string(ahead->Requirement))
                << c.what;
    }
}

TEST_F(TrophyHuntScreens, BelowTheOpeningLeagueTheButtonNamesThatLeagueAndPreviewsNothing) {
    player->Trophies = 0;
    ASSERT_LT(player->League(), Game::settings().TrophyHunt->UnlocksAt);
    button->Assign(player);
    game.Frames(1);
    EXPECT_TRUE(Shown(button->CommingSoonGroup));
    EXPECT_FALSE(Shown(button->CollectingGroup) || Shown(button->Badge) || Shown(button->ClaimBG));
    EXPECT_FALSE(Preview(0) || Preview(1));
    // The text shows the league's value plus one, so a value of 4 is looked for as 5. Only the
    // number is searched for, which leaves the wording free.
    EXPECT_NE(button->UnlocksAtText->Content.find(std::to_string(int(Game::settings().TrophyHunt->UnlocksAt) + 1)),
              std::string::npos);
}

TEST_F(TrophyHuntScreens, AnOpenPopupFollowsALanguageChangeAndPaysNoClaimAgain) {
    engine::Object* root = game.Templates.Spawn("popups/Root");
    PopupTrophyHunt* popup = game.Templates.Spawn("popups/TrophyHunt", root)->GetComponent<PopupTrophyHunt>();
    ASSERT_TRUE(popup);
    player->TrophyHunt = Step(0).Requirement;
    popup->Assign(player);
    popup->popup.Show();
    game.Frames(2);
    ASSERT_FALSE(popup->items.empty());
    // The list runs from the top step down: the last item is the first step.
    TrophyHuntItem* first = popup->items.back().Get();
    ASSERT_TRUE(first && first->AssignedTo().get() == &Step(0));
    // Balances before the claim, so the checks at the end hold whatever a new player starts with.
    const int64_t coins = player->SoftCurrency, gems = player->HardCurrency;
    first->CollectUnderground();
    game.Frames(2);
    EXPECT_TRUE(player->GetTHRewardClaimed(false, 0));
    // Gathers the player's balances and both claim masks, so a single comparison catches a second
    // payment in any of them.
    const auto paid = [&] {
        return std::tuple(player->SoftCurrency, player->HardCurrency, player->Spintokens, player->NumChestOpen,
                          player->UndergroundRewardsClaimed, player->SponsorRewardsClaimed);
    };
    const auto claimed = paid();

    // The German text is written into the loaded table, so the test does not depend on a shipped
    // translation.
    auto& header = Game::localization->_Key[Localization::TROPHYHUNTTOCOLLECT]._L;
    header[Localization::German] = "Trophäen zum Einsammeln";
    player->Language = Localization::German;
    Game::RefreshLanguage();
    game.Frames(3);
    EXPECT_TRUE(popup->popup.canvas->Enabled()) << "the popup stays open";
    EXPECT_EQ(popup->Timeplan->Content, header[Localization::German]) << "the week is up: its rewards wait";
    EXPECT_EQ(paid(), claimed) << "the redraw pays nothing";
    EXPECT_EQ(player->SoftCurrency, coins + Step(0).Underground->Coins) << "the claim paid once";
    EXPECT_EQ(player->HardCurrency, gems + Step(0).Underground->Gems);
}

} // namespace
