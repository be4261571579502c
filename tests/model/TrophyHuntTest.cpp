/*
 * Covers the weekly trophy hunt and the trophy milestones. A hunt week is a ladder of steps, each
 * with an underground and a sponsor reward, and the player stores a score plus one bit per step
 * and track for what was claimed. Won trophies raise the score, Claim pays a step and sets its
 * bit, and UpdateTrophyHunt moves the player to the server's week once nothing reached is left to
 * claim. Milestones are simpler: they compare total trophies and remember the requirement
 * collected.
 */
#include "RewardsWorld.h"

#include "model/MilestoneConfig.h"
#include "model/SeasonData.h"
#include "model/TrophyHuntSettings.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

std::shared_ptr<TrophyHuntReward> Gems(int32_t gems) {
    auto reward = std::make_shared<TrophyHuntReward>();
    reward->Gems = gems;
    return reward;
}

// Builds a ladder for the given weeks with one step per requirement, in the order passed. No index
// is stored in a step: the ID and the lower bound that the tests read follow from its place in the
// ladder.
std::shared_ptr<TrophyHuntWeek> Ladder(std::vector<uint32_t> weeks, std::vector<int32_t> requirements) {
    auto ladder = std::make_shared<TrophyHuntWeek>();
    ladder->ForWeeks = std::move(weeks);
    for (int32_t requirement : requirements) {
        auto step = std::make_shared<TrophyHuntStep>();
        step->Requirement = requirement;
        // The tracks pay different amounts, 1 gem and 2 gems, so a balance tells which one was
        // claimed.
        step->Underground = Gems(1);
        step->Sponsor = Gems(2);
        ladder->Steps.push_back(step);
    }
    return ladder;
}

/// Hunt settings of two ladders, 10/25/50 for weeks 7 and 8 and 100/200 for weeks 7 and 9, counting from the
/// second league; the player's remote season is the server's week.
class TrophyHunt : public testsupport::RewardsWorld {
protected:
    std::shared_ptr<TrophyHuntSettings> hunt = std::make_shared<TrophyHuntSettings>();

    void SetUp() override {
        // The base has to run first, because it prepares the settings that receive the hunt below.
        RewardsWorld::SetUp();
        hunt->UnlocksAt = MetaGame::League2;
        hunt->Weeks = {Ladder({7, 8}, {10, 25, 50}), Ladder({7, 9}, {100, 200})};
        hunt->DebugWeek = Ladder({}, {1, 2});
        // The asset wraps the same object as hunt, so tests can change hunt afterwards and the
        // lookups see it.
        settings->TrophyHunt = engine::Asset<TrophyHuntSettings>("settings/TrophyHunt", hunt);
    }

    const TrophyHuntWeek& First() const { return *hunt->Weeks[0]; }
    const TrophyHuntStep& Step(int index) const { return *First().Steps[size_t(index)]; }

    // Moves the server's week without touching the player's own TrophyHuntWeek. The end time is
    // derived from the week, so week 9 ends at 9000 and a copied end time can be recognised.
    void ServerWeek(uint32_t week) {
        player->RemoteSeason->ID = week;
        player->RemoteSeason->EndTime = int64_t(week) * 1000;
    }
};

TEST_F(TrophyHunt, TheCurrentStepIsTheOneWhoseRangeHoldsTheScoreAndTheLastAboveThem) {
    // A requirement belongs to the step after it: 9 is still in step 0, 10 is in step 1. Above the
    // top of 50 the last step stays current, so 500 gives step 2.
    const std::vector<std::pair<int32_t, int>> scores = {{0, 0}, {9, 0}, {10, 1}, {49, 2}, {50, 2}, {500, 2}};
    for (const auto& [score, step] : scores) {
        player->TrophyHunt = score;
        EXPECT_EQ(First().GetStep(*player), &Step(step)) << score;
    }
    // A ladder without steps has no current step, so callers must expect null.
    EXPECT_EQ(TrophyHuntWeek{}.GetStep(*player), nullptr);
    EXPECT_EQ(Step(0).GetLowRequirement(), 0);
    EXPECT_EQ(Step(2).GetLowRequirement(), 25);
    EXPECT_EQ(Step(2).GetStepID(), 2);
    EXPECT_EQ(Step(2).GetPrevStep(), &Step(1));
    // A step that is in no ladder falls back to ID 0 and lower bound 0.
    const TrophyHuntStep stray;
    EXPECT_EQ(stray.GetStepID(), 0);
    EXPECT_EQ(stray.GetLowRequirement(), 0);
}

TEST_F(TrophyHunt, AWeekServedByTwoLaddersTakesTheFirstAndDebugBuildsCanPinATestWeek) {
    EXPECT_EQ(TrophyHuntWeek::GetCurrentWeek(7), hunt->Weeks[0].get());
    EXPECT_EQ(TrophyHuntWeek::GetCurrentWeek(9), hunt->Weeks[1].get());
    EXPECT_EQ(TrophyHuntWeek::GetCurrentWeek(10), nullptr);
    // From here the pinned week takes the place of the one asked for: week 8 is requested, yet the
    // ladder of week 9 answers.
    host::Platform::SetDebugBuild(true);
    hunt->TestWeek = 9;
    EXPECT_EQ(TrophyHuntWeek::GetCurrentWeek(8), hunt->Weeks[1].get());
    // No ladder serves week 10, so the lookup returns to the requested week 8 until UseDebugWeek
    // lets the debug ladder step in.
    hunt->TestWeek = 10;
    EXPECT_EQ(TrophyHuntWeek::GetCurrentWeek(8), hunt->Weeks[0].get()) << "no debug ladder unless asked for";
    hunt->UseDebugWeek = true;
    EXPECT_EQ(TrophyHuntWeek::GetCurrentWeek(8), hunt->DebugWeek.get());
}

TEST_F(TrophyHunt, OnlyWonTrophiesFromTheUnlockLeagueCountAndEarlyOnesWaitForTheWeek) {
    ServerWeek(8);
    player->TrophyHuntWeek = 8;
    player->AddToTrophyHunt(30);
    EXPECT_EQ(player->TrophyHunt, 0) << "the first league does not count";
    player->Trophies = 150;
    // The loss comes before the gain on purpose: the 30 that follow count in full, where a carried
    // debt would leave 18.
    player->AddToTrophyHunt(-12);
    player->AddToTrophyHunt(30);
    EXPECT_EQ(player->TrophyHunt, 30);
    // The player is still in week 8 while the server is in week 9. Trophies won now belong to the
    // new week, so they collect in NextTrophyHunt and leave the old score alone.
    ServerWeek(9);
    player->AddToTrophyHunt(20);
    EXPECT_EQ(player->TrophyHunt, 30);
    EXPECT_EQ(player->NextTrophyHunt, 20);
}

TEST_F(TrophyHunt, TheWeekRollsOverOnlyOnceEveryReachedStepIsClaimedOnBothTracks) {
    player->TrophyHuntWeek = 8;
    player->TrophyHunt = 30; // steps 0 and 1 reached
    player->NextTrophyHunt = 450;
    // Bit n of each mask stands for step n. A score of 30 passes the requirements 10 and 25, so
    // both tracks need 0b11; the sponsor track has only step 0.
    player->UndergroundRewardsClaimed = 0b11;
    player->SponsorRewardsClaimed = 0b01;
    player->SponsorRewardsEarned = 0b10;
    ServerWeek(9);
    player->UpdateTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 8u) << "the second track of step 1 is still unclaimed";

    // The first argument picks the track: true is the sponsor track, false the underground one.
    player->SetTHRewardClaimed(true, 1);
    player->UpdateTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 9u);
    EXPECT_EQ(player->TrophyHuntWeekEnd, 9000);
    // The ladder of week 9 ends at 200, so 200 of the 450 waiting trophies become the score and
    // the rest is dropped.
    EXPECT_EQ(player->TrophyHunt, 200) << "early trophies are cut to the new ladder's top";
    EXPECT_EQ(player->NextTrophyHunt, 0);
    // The bits belong to the old ladder's steps. Left in place they would mark steps of the new
    // ladder as claimed.
    EXPECT_EQ(player->UndergroundRewardsClaimed | player->SponsorRewardsClaimed | player->SponsorRewardsEarned, 0u);
}

TEST_F(TrophyHunt, WhereSponsorRewardsTakeAVideoOneNeverEarnedDoesNotHoldTheWeek) {
    // With these two flags a sponsor reward has to be earned by a video first, so the rollover
    // looks at the earned bits as well as the claimed ones.
    settings->CNVersion = true;
    settings->CNVersionWithIAP = false;
    player->TrophyHuntWeek = 8;
    player->TrophyHunt = 30; // steps 0 and 1 reached
    player->UndergroundRewardsClaimed = 0b11;
    // Only step 1 was earned. Both sponsor bits are unclaimed, yet just this one can hold the week
    // back.
    player->SponsorRewardsEarned = 0b10;
    player->SponsorRewardsClaimed = 0b00;
    ServerWeek(9);
    player->UpdateTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 8u) << "step 1's sponsor reward was earned by a video and waits";
    player->SetTHRewardClaimed(true, 1);
    player->UpdateTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 9u) << "step 0's was never earned: it does not hold the week";
}

TEST_F(TrophyHunt, AFinishedLadderKeepsItsTopRewardsUntilTheyAreClaimed) {
    player->TrophyHuntWeek = 8;
    // 80 is past the top of 50, so all three steps are reached, while bit 2 is still missing on
    // both tracks.
    player->TrophyHunt = 80;
    player->UndergroundRewardsClaimed = 0b011;
    player->SponsorRewardsClaimed = 0b011;
    ServerWeek(9);
    player->UpdateTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 8u);
    // The top step is claimed on one track and then the other, since either missing bit would keep
    // the old week.
    player->SetTHRewardClaimed(false, 2);
    player->SetTHRewardClaimed(true, 2);
    player->UpdateTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 9u);
}

TEST_F(TrophyHunt, NothingReachedUnknownWeeksAndResets) {
    player->TrophyHuntWeek = 8;
    player->TrophyHunt = 5;
    ServerWeek(12);
    player->UpdateTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 8u) << "no ladder serves the server's week";
    // Week 7 is lower than the player's week 8 and is still taken: the server's week counts
    // because it differs, not because it is later.
    ServerWeek(7);
    player->UpdateTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 7u) << "nothing was reached, so nothing was left to claim";

    player->TrophyHunt = 40;
    player->SponsorRewardsEarned = 0b1;
    // The step index wraps at the 32 bits of the mask: 33 - 32 = 1, so the second bit is set.
    player->SetTHRewardClaimed(true, 33);
    EXPECT_EQ(player->SponsorRewardsClaimed, 0b10u) << "bit 33 is bit 1";
    EXPECT_TRUE(player->GetTHRewardClaimed(true, 1));
    EXPECT_FALSE(player->GetTHRewardClaimed(false, 1));
    player->ResetTrophyHunt();
    EXPECT_EQ(player->TrophyHuntWeek, 0u);
    EXPECT_EQ(player->TrophyHunt, 0);
    EXPECT_EQ(player->SponsorRewardsClaimed, 0u);
    // Here a reset differs from a week change, which clears the earned bits too.
    EXPECT_EQ(player->SponsorRewardsEarned, 0b1u) << "advert-earned rewards survive a reset";
}

TEST_F(TrophyHunt, ClaimingAStepPaysOnceAndOnlyWhenReached) {
    player->TrophyHuntWeek = 8;
    ServerWeek(8);
    player->TrophyHunt = 12;
    // Step 1 needs 25 trophies and the score is 12, so nothing is paid and no bit is set.
    EXPECT_EQ(TrophyHuntSettings::Claim(*player, Step(1), false, true, nullptr), RewardClaim::NeedMore);
    EXPECT_EQ(TrophyHuntSettings::Claim(*player, Step(0), true, true, nullptr), RewardClaim::Granted);
    EXPECT_EQ(player->HardCurrency, 2);
    EXPECT_TRUE(player->GetTHRewardClaimed(true, 0));
    EXPECT_EQ(TrophyHuntSettings::Claim(*player, Step(0), true, true, nullptr), RewardClaim::AlreadyCollected);
    EXPECT_EQ(player->HardCurrency, 2);

    // From here sponsor rewards depend on a video. The underground track does not, so step 0 is
    // granted although no advert is on offer.
    settings->CNVersion = true;
    EXPECT_EQ(TrophyHuntSettings::Claim(*player, Step(0), false, false, nullptr), RewardClaim::Granted);
    player->TrophyHunt = 30;
    // The fourth argument tells whether an advert can be shown. Without the earned bit it decides
    // between NoAdvert and NeedAdvert, and neither answer pays.
    EXPECT_EQ(TrophyHuntSettings::Claim(*player, Step(1), true, false, nullptr), RewardClaim::NoAdvert);
    EXPECT_EQ(TrophyHuntSettings::Claim(*player, Step(1), true, true, nullptr), RewardClaim::NeedAdvert);
    // Once the reward is earned, the claim goes through even with no advert available.
    player->SetTHRewardEarned(1);
    EXPECT_EQ(TrophyHuntSettings::Claim(*player, Step(1), true, false, nullptr), RewardClaim::Granted);
}

TEST_F(TrophyHunt, ScalingTheHuntTwiceScalesEachRewardOnce) {
    const int gemScale = LHelp::HCScaleUp;
    LHelp::HCScaleUp = 2;
    hunt->ApplyScale(true);
    hunt->ApplyScale(true);
    LHelp::HCScaleUp = gemScale;
    // The second ApplyScale changes nothing: 1 gem becomes 2 rather than 4. The debug ladder is
    // scaled along with the weekly ones.
    EXPECT_EQ(Step(0).Underground->Gems, 2);
    EXPECT_EQ(Step(0).Sponsor->Gems, 4);
    EXPECT_EQ(hunt->DebugWeek->Steps[1]->Sponsor->Gems, 4);
}

TEST_F(TrophyHunt, AMilestoneIsCollectedOnceAndAnOwnedCosmeticCountsAsCollected) {
    MilestoneStep coins;
    coins.Requirement = 300;
    coins.Reward = std::make_shared<TrophyHuntReward>();
    coins.Reward->Coins = 500;
    EXPECT_EQ(coins.ToString(), "MS 300 x500 coins");
    // The requirement is inclusive: 299 trophies are locked out, 300 can collect.
    player->Trophies = 299;
    EXPECT_TRUE(coins.IsLocked(*player));
    EXPECT_EQ(coins.Collect(*player, nullptr), RewardClaim::NeedMore);
    player->Trophies = 300;
    EXPECT_EQ(coins.Collect(*player, nullptr), RewardClaim::Granted);
    EXPECT_EQ(coins.Collect(*player, nullptr), RewardClaim::AlreadyCollected);
    EXPECT_EQ(player->SoftCurrency, 500);
    // The requirement itself is the stored key, so two milestones with the same requirement would
    // count as one.
    EXPECT_EQ(player->CollectedMilestones, (std::vector<int32_t>{300}));

    MilestoneStep skin;
    skin.Requirement = 100;
    skin.Reward = std::make_shared<TrophyHuntReward>();
    skin.Reward->Skin = "KOI_sk1";
    EXPECT_FALSE(skin.IsCollected(player.get()));
    // The player has 300 trophies and the skin needs 100, so the refusal below comes from owning
    // the skin and not from a lack of trophies.
    player->Skins.push_back("KOI_sk1"); // bought in the shop meanwhile
    EXPECT_TRUE(skin.IsCollected(player.get()));
    EXPECT_EQ(skin.Collect(*player, nullptr), RewardClaim::AlreadyCollected);
    // Without a player nothing counts as collected, so null is a permitted argument here.
    EXPECT_FALSE(skin.IsCollected(nullptr));
}

TEST_F(TrophyHunt, TheNextMilestoneIsTheLowestWaitingToBeClaimedElseTheLowestOutOfReach) {
    MilestoneConfig config;
    // The steps are added out of order on purpose. A search that stopped at the first match would
    // answer 300 where 50 is expected.
    for (const int32_t requirement : {300, 50, 150}) {
        auto step = std::make_shared<MilestoneStep>();
        step->Requirement = requirement;
        step->Reward = std::make_shared<TrophyHuntReward>();
        step->Reward->Coins = 10;
        config.Steps.push_back(step);
    }
    struct Case {
        int32_t trophies;
        std::vector<int32_t> collected;
        int32_t next; // 0: none
    };
    const Case cases[] = {
        {0, {}, 50},           // nothing reached: the first one ahead
        {60, {}, 50},          // reached and unclaimed comes before anything ahead
        {200, {}, 50},         // of two waiting, the lower
        {200, {50}, 150},      // a claimed one is skipped
        {200, {50, 150}, 300}, // all reached are claimed: the next ahead
        {400, {50, 150, 300}, 0},
    };
    for (const Case& c : cases) {
        player->Trophies = c.trophies;
        player->CollectedMilestones = c.collected;
        const std::shared_ptr<MilestoneStep> next = config.NextFor(*player);
        // NextFor returns null once everything is collected; the test maps that to 0, which no
        // step uses as its requirement.
        EXPECT_EQ(next ? next->Requirement : 0, c.next) << c.trophies << " trophies";
    }
}

} // namespace

TEST_F(TrophyHunt, TrophiesWonThroughTheLadderFillTheWeeksScore) {
    ServerWeek(8);
    player->TrophyHuntWeek = 8;
    player->Trophies = 150;
    // AddTrophies passes the change on to the hunt. 150 trophies are already in the second league,
    // where the hunt counts.
    player->AddTrophies(25);
    EXPECT_EQ(player->TrophyHunt, 25);
    player->AddTrophies(-10);
    EXPECT_EQ(player->TrophyHunt, 25) << "lost trophies never take score away";
}
