/*
 * Runs the lucky wheel through its whole cycle: draw, spin, collect, redraw and save. The fixture
 * sets up one league's tiers and counts, and the tests work on the wheel, tokens and currencies
 * stored in the shared player. A wheel must be drawn with index -1 before a segment can be spun or
 * replaced; a spin then records the winning index, and collecting pays that segment and redraws
 * it. Draws are random, so the tests either seed the generator over many rounds or check only what
 * holds for any draw.
 */
#include "RewardsWorld.h"
#include "support/ExpectedErrors.h"

#include "engine/math/Random.h"
#include "model/LuckyWheelConfigs.h"
#include "model/LuckyWheelState.h"

#include <gtest/gtest.h>

#include <map>

using schema::MetaGame;

namespace {

/// A wheel of three tiers in the first league: coins, commons or rares, epics or a special car.
class LuckyWheel : public testsupport::RewardsWorld {
protected:
    LuckyWheelConfigs wheel;

    void SetUp() override {
        RewardsWorld::SetUp();
        wheel.Tiers = {Tier("Small", 100, 5, 0, 0), Tier("Cards", 0, 12, 3, 0), Tier("Big", 0, 0, 0, 2)};
        // The top tier offers two kinds of card: 4 of the special car, or the 2 epics given above,
        // which take over when the special car is already on the wheel.
        wheel.Tiers[2]->SpecialCars = {MetaGame::SEVEN};
        wheel.Tiers[2]->Specials = 4;
        auto distribution = std::make_shared<LuckyWheelTierDistribution>();
        // The counts add up to 7, one for each reward segment. The gem jackpot is an eighth
        // segment outside these counts; it starts at 10 gems and grows by 2 for each reward
        // segment collected.
        distribution->PerTierCounts = {4, 2, 1};
        distribution->BaseGems = 10;
        distribution->GemIncrease = 2;
        wheel.Distributions = {distribution};
    }

    static std::shared_ptr<LuckyWheelRewardTier> Tier(const char* name, int coins, int commons, int rares, int epics) {
        auto tier = std::make_shared<LuckyWheelRewardTier>();
        tier->Name = name;
        tier->Coins = coins;
        tier->Commons = commons;
        tier->Rares = rares;
        tier->Epics = epics;
        return tier;
    }

    // Counts the jackpot too, under its own GemTier key, so the entries add up to 8 on a full
    // wheel. Reading a tier that was not drawn gives 0, since the map creates missing entries as
    // zero.
    std::map<int32_t, int> TierCounts() const {
        std::map<int32_t, int> counts;
        for (const auto& segment : player->LuckyWheel)
            ++counts[segment->Tier];
        return counts;
    }
};

TEST_F(LuckyWheel, AFreshWheelHasSevenRewardSegmentsWithinTheirTierCountsAndTheGemJackpotLast) {
    for (int32_t seed = 0; seed < 40; ++seed) {
        engine::Random::Seed(seed);
        // An empty wheel makes each seed start from a full draw instead of building on the
        // segments of the seed before.
        player->LuckyWheel.clear();
        wheel.UpdateWheel(*player, -1);
        ASSERT_EQ(player->LuckyWheel.size(), 8u);
        for (int segment = 0; segment < 7; ++segment)
            EXPECT_GE(player->LuckyWheel[size_t(segment)]->Tier, 0);
        EXPECT_EQ(player->LuckyWheel[7]->Tier, LuckyWheelConfigs::GemTier);
        EXPECT_EQ(player->LuckyWheel[7]->Reward->Gems, 10);
        std::map<int32_t, int> counts = TierCounts();
        // These are upper bounds, yet with seven segments and room for 4 + 2 + 1 they leave only
        // one outcome as long as no other tier appears: each tier filled exactly.
        EXPECT_LE(counts[0], 4);
        EXPECT_LE(counts[1], 2);
        EXPECT_LE(counts[2], 1);
        for (int segment = 0; segment < 7; ++segment) {
            const TrophyHuntReward& reward = *player->LuckyWheel[size_t(segment)]->Reward;
            // Adding the two conditions as 0 or 1 rejects a segment that pays nothing as well as
            // one that pays both coins and cards.
            EXPECT_EQ(int(reward.Coins > 0) + int(reward.CardCount > 0), 1) << "one reward per segment";
        }
    }
}

TEST_F(LuckyWheel, CollectingASegmentRedrawsOnlyItAndFeedsTheJackpotUntilTheJackpotIsCollected) {
    wheel.UpdateWheel(*player, -1);
    // The copy shares the segment objects, so the comparisons below are by identity and not by
    // content: a kept segment must be the very same object. Holding the old ones alive also means
    // a new segment cannot reuse an old address and pass for it.
    std::vector<std::shared_ptr<LuckyWheelState>> before = player->LuckyWheel;
    wheel.UpdateWheel(*player, 3);
    for (int segment = 0; segment < 7; ++segment)
        if (segment != 3) EXPECT_EQ(player->LuckyWheel[size_t(segment)], before[size_t(segment)]);
    EXPECT_NE(player->LuckyWheel[3], before[3]);
    EXPECT_GE(player->LuckyWheel[3]->Tier, 0);
    // One collected reward segment raises the jackpot from 10 to 12, and the next one to 14,
    // whichever segment it was.
    EXPECT_EQ(player->LuckyWheel[7]->Reward->Gems, 12);
    wheel.UpdateWheel(*player, 5);
    EXPECT_EQ(player->LuckyWheel[7]->Reward->Gems, 14);

    // Collecting the jackpot itself starts it again at the base of 10 gems rather than adding
    // another 2.
    wheel.UpdateWheel(*player, 7);
    EXPECT_EQ(player->LuckyWheel[7]->Tier, LuckyWheelConfigs::GemTier);
    EXPECT_EQ(player->LuckyWheel[7]->Reward->Gems, 10);
}

TEST_F(LuckyWheel, TheSegmentBeingReplacedLeavesItsTierFree) {
    // Fill the one slot of the top tier, then redraw that segment: with the top tier free again it may come back.
    bool cameBack = false;
    // The loop ends at the first seed that brings the top tier back, so 60 is only a limit on the
    // attempts.
    for (int32_t seed = 0; seed < 60 && !cameBack; ++seed) {
        engine::Random::Seed(seed);
        player->LuckyWheel.clear();
        wheel.UpdateWheel(*player, -1);
        const auto top = std::find_if(player->LuckyWheel.begin(), player->LuckyWheel.end(),
                                      [](const auto& segment) { return segment->Tier == 2; });
        // A wheel without a top-tier segment has nothing to test here, so the next seed is tried.
        if (top == player->LuckyWheel.end()) continue;
        const int32_t index = int32_t(top - player->LuckyWheel.begin());
        wheel.UpdateWheel(*player, index);
        cameBack = player->LuckyWheel[size_t(index)]->Tier == 2;
        // The freed place may be used once but not twice: after the redraw the top tier still
        // holds at most its single segment.
        EXPECT_LE(TierCounts()[2], 1);
    }
    EXPECT_TRUE(cameBack);
}

TEST_F(LuckyWheel, CarsAvoidTheWheelWhileAnotherRemainsAndSpecialCarsFallBackWhenAlreadyOn) {
    const MetaGame& table = *Game::metaGame;
    // One rare car in the first league: it is chosen even when the wheel already holds it.
    EXPECT_EQ(LuckyWheelConfigs::GetUnlockedCarType(MetaGame::Tier2, MetaGame::League1, {MetaGame::REDGHOST}, table),
              MetaGame::REDGHOST);
    // With ROOKIE already on the wheel the other common car must come up for every seed; a draw
    // that ignored the list would sooner or later return ROOKIE.
    for (int32_t seed = 0; seed < 20; ++seed) {
        engine::Random::Seed(seed);
        EXPECT_EQ(LuckyWheelConfigs::GetUnlockedCarType(MetaGame::Tier1, MetaGame::League1, {MetaGame::ROOKIE}, table),
                  MetaGame::ROAMER);
    }
    EXPECT_EQ(LuckyWheelConfigs::GetUnlockedCarType(MetaGame::Tier4, MetaGame::League1, {}, table), MetaGame::ROOKIE)
        << "car 0 stands for none";

    // The wheel passed in below already holds the special car in the top tier, the case in which a
    // further top-tier draw has to use the epic.
    auto special = std::make_shared<LuckyWheelState>();
    special->Tier = 2;
    special->Reward->Card = MetaGame::SEVEN;
    special->Reward->CardCount = 4;
    for (int32_t seed = 0; seed < 20; ++seed) {
        engine::Random::Seed(seed);
        auto another = std::make_shared<LuckyWheelState>();
        another->Tier = 0;
        const std::shared_ptr<LuckyWheelState> drawn =
            wheel.GenerateLuckyWheelState(false, MetaGame::League1, {special, another});
        ASSERT_TRUE(drawn);
        if (drawn->Tier == 2) EXPECT_EQ(drawn->Reward->Card, MetaGame::HORNET) << "the tier's epic instead";
        // The count is part of the check because the card of a reward without cards carries no
        // meaning.
        EXPECT_FALSE(drawn->Reward->Card == MetaGame::SEVEN && drawn->Reward->CardCount > 0);
    }
    EXPECT_EQ(LuckyWheelConfigs::GetBestCar(*player, table), MetaGame::ROOKIE);
    // The best car depends on what the wheel offers: with no segments the answer is ROOKIE, and a
    // single special segment changes it to SEVEN.
    player->LuckyWheel = {special};
    EXPECT_EQ(LuckyWheelConfigs::GetBestCar(*player, table), MetaGame::SEVEN);
}

TEST_F(LuckyWheel, SegmentsFromAnotherLeagueOrReleaseNeverBreakAClaim) {
    wheel.UpdateWheel(*player, -1);
    // The counts have entries for tiers 0 to 2 only, so tier 9 has none to be charged against.
    player->LuckyWheel[0]->Tier = 9;
    wheel.UpdateWheel(*player, 1);
    EXPECT_GE(player->LuckyWheel[1]->Tier, 0) << "a tier outside this league's counts takes nothing";

    // No tier has room left: the collected segment stays as it was, and the claim still ends.
    wheel.Distributions[0]->PerTierCounts = {0, 0, 0};
    const std::shared_ptr<LuckyWheelState> kept = player->LuckyWheel[2];
    // The tier is copied before the call: the pointer comparison alone would not notice a segment
    // changed in place.
    const int32_t keptTier = kept->Tier;
    // Must exist before the update, so that the error reported during the call is recorded and can
    // be checked by its text.
    testsupport::ExpectedErrors errors;
    wheel.UpdateWheel(*player, 2);
    EXPECT_EQ(player->LuckyWheel[2], kept);
    EXPECT_EQ(kept->Tier, keptTier);
    EXPECT_TRUE(errors.Contains("the collected one stays"));
}

TEST_F(LuckyWheel, SpecialRewardsWaitTheirSpinsOneAfterAnotherAndOnlyWhereOffered) {
    auto special = [](int32_t id, bool chineseOnly) {
        auto deal = std::make_shared<LuckyWheelConfigs::LWSpecialDeal>();
        deal->SpecialRewardID = id;
        deal->OnlyInNoIAPVersion = chineseOnly;
        return deal;
    };
    // The order of the list decides: the first reward that is offered in this version and not yet
    // received is the current one.
    wheel.SpecialWheelRewards = {special(7, true), special(8, false), special(9, false)};
    player->LuckySRSpins = 37;
    EXPECT_EQ(wheel.GetSpecialReward(*player)->SpecialRewardID, 8);
    // No deal here sets its own number of spins, so the default applies: 37 spins done and 63 to
    // go make 100.
    EXPECT_EQ(wheel.SpecialRewardSpinNeeded(*player), 63);
    player->LuckySRs = {8};
    EXPECT_EQ(wheel.GetSpecialReward(*player)->SpecialRewardID, 9);
    // Reward 7 now counts as offered and comes before 9 in the list, so it becomes current even
    // though 8 has already been received.
    settings->CNVersion = true;
    EXPECT_EQ(wheel.GetSpecialReward(*player)->SpecialRewardID, 7);

    host::Platform::SetDebugBuild(true);
    // The 37 spins exceed the 3 needed, and the answer stops at 0 instead of going negative. With
    // 1 spin done, 3 - 1 = 2 remain.
    EXPECT_EQ(wheel.SpecialRewardSpinNeeded(*player), 0) << "debug builds need 3 spins";
    player->LuckySRSpins = 1;
    EXPECT_EQ(wheel.SpecialRewardSpinNeeded(*player), 2);
    // Once all rewards have been received there is no current one, and the spins needed are 0.
    player->LuckySRs = {7, 8, 9};
    EXPECT_EQ(wheel.SpecialRewardSpinNeeded(*player), 0);
}

} // namespace

namespace {

TEST_F(LuckyWheel, ASpinTakesATokenAndItsWinIsCollectedOnceEvenFromAnotherReleasesSegment) {
    wheel.UpdateWheel(*player, -1);
    // A value other than the base of 10 lets one collection show both effects: 30 gems are paid,
    // and the new jackpot is back at 10.
    player->LuckyWheel[7]->Reward->Gems = 30;
    player->Spintokens = 1;
    wheel.Spin(*player, 7);
    wheel.Spin(*player, 7);
    EXPECT_EQ(player->Spintokens, 0) << "never below 0";
    EXPECT_EQ(player->LuckyWheelWon, 7);
    wheel.CollectWon(*player, nullptr);
    EXPECT_EQ(player->HardCurrency, 30);
    EXPECT_EQ(player->LuckyWheelWon, -1);
    EXPECT_EQ(player->LuckyWheel[7]->Reward->Gems, 10);
    // The won index is already -1, which marks that no win is waiting, so a second call pays
    // nothing.
    wheel.CollectWon(*player, nullptr);
    EXPECT_EQ(player->HardCurrency, 30) << "nothing is left to collect";

    // A segment saved by a release with more tiers is paid and replaced like any other.
    player->LuckyWheel[2]->Tier = 12;
    player->LuckyWheel[2]->Reward = std::make_shared<TrophyHuntReward>();
    player->LuckyWheel[2]->Reward->Coins = 70;
    // No token is left at this point. The spin still records its win, and the token count merely
    // stays at 0.
    wheel.Spin(*player, 2);
    wheel.CollectWon(*player, nullptr);
    EXPECT_EQ(player->SoftCurrency, 70);
    EXPECT_EQ(player->LuckyWheelWon, -1);
    EXPECT_LT(player->LuckyWheel[2]->Tier, 3);
}

TEST_F(LuckyWheel, ASpecialRewardIsGrantedWhenItsLastSpinEndsAndTheNextOneStartsCounting) {
    auto first = std::make_shared<LuckyWheelConfigs::LWSpecialDeal>();
    first->SpecialRewardID = 1;
    first->SpecialRewardSpinsLive = 2;
    first->SpecialWheelReward = std::make_shared<TrophyHuntReward>();
    first->SpecialWheelReward->Gems = 100;
    auto second = std::make_shared<LuckyWheelConfigs::LWSpecialDeal>();
    second->SpecialRewardID = 2;
    second->SpecialRewardSpinsLive = 5;
    wheel.SpecialWheelRewards = {first, second};
    wheel.UpdateWheel(*player, -1);
    player->Spintokens = 5;

    // Each round spins and then finishes. After the first, 1 of the 2 spins is done, so the 100
    // gems must not have been paid yet.
    wheel.Spin(*player, 0);
    wheel.FinishSpin(*player, nullptr);
    EXPECT_EQ(player->HardCurrency, 0);
    wheel.Spin(*player, 0);
    wheel.FinishSpin(*player, nullptr);
    EXPECT_EQ(player->HardCurrency, 100);
    EXPECT_EQ(player->LuckySRs, std::vector<int32_t>{1});
    // Granting the reward notes its id as received and sets the counter back to 0, so the second
    // reward needs its full 5 spins.
    EXPECT_EQ(player->LuckySRSpins, 0);
    EXPECT_EQ(wheel.SpecialRewardSpinNeeded(*player), 5);
    // A finish without a new spin must not grant the first reward again.
    wheel.FinishSpin(*player, nullptr);
    EXPECT_EQ(player->LuckySRs, std::vector<int32_t>{1}) << "granted once";
}

} // namespace

namespace {

TEST_F(LuckyWheel, ARestartFindsTheSameSegmentsJackpotAndUncollectedWin) {
    wheel.UpdateWheel(*player, -1);
    // Collecting segment 4 moves the jackpot to 12, so the check after loading can tell a saved
    // jackpot from one rebuilt at the base of 10.
    wheel.UpdateWheel(*player, 4);
    player->Spintokens = 3;
    // The win is left uncollected on purpose: the save has to carry the index 5 as well as the 2
    // tokens that remain.
    wheel.Spin(*player, 5);
    const std::shared_ptr<GamePlayer> restarted = GamePlayer::FromJson(player->ToJson());
    ASSERT_EQ(restarted->LuckyWheel.size(), 8u);
    for (size_t segment = 0; segment < 8; ++segment) {
        const LuckyWheelState& before = *player->LuckyWheel[segment];
        const LuckyWheelState& after = *restarted->LuckyWheel[segment];
        EXPECT_EQ(after.Tier, before.Tier);
        EXPECT_EQ(after.Reward->GetDescription(), before.Reward->GetDescription());
    }
    EXPECT_EQ(restarted->LuckyWheel[7]->Reward->Gems, 12);
    EXPECT_EQ(restarted->LuckyWheelWon, 5);
    EXPECT_EQ(restarted->Spintokens, 2);
}

} // namespace
