/*
 * Covers how watch-ad offers are drawn, how a reward tier becomes a group of rewards and how a
 * player's slots are filled from both. The fixture builds settings with one group and one reward
 * tier, and each test adds the offers it needs. Draws are random, so the tests compare the set of
 * names seen over many draws, or repeat the check on each draw.
 */
#include "RewardsWorld.h"

#include "model/AdSpecialDealData.h"
#include "model/AdSpecialDealSettings.h"
#include "model/LuckyWheelConfigs.h"

#include <gtest/gtest.h>

#include <set>

using schema::MetaGame;

namespace {

/// Watch-ads settings of one group whose offers the tests list.
class AdSpecialDeals : public testsupport::RewardsWorld {
protected:
    AdSpecialDealSettings deals;

    void SetUp() override {
        RewardsWorld::SetUp();
        // One entry in each list describes a single group, number 0, which is the group the draws
        // ask for.
        deals.GroupCooldownSecs = {3600};
        deals.GroupAdWatchCooldownSecs = {300};
        auto rewards = std::make_shared<PerLeagueRewards>();
        auto tier = std::make_shared<LuckyWheelRewardTier>();
        tier->Commons = 5;
        tier->Rares = 2;
        tier->Gems = 10;
        tier->Tokens = 1;
        rewards->Rewards = {tier};
        deals.PerLeagueRewards = {rewards};
    }

    std::shared_ptr<AdSpecialDealConfig> Offer(const char* name, MetaGame::League league, bool forced = false) {
        auto deal = std::make_shared<AdSpecialDealConfig>();
        deal->Name = name;
        deal->League = league;
        deal->Forced = forced;
        deals.Deals.push_back(deal);
        return deal;
    }

    // Sixty draws make it very unlikely that an eligible offer is missed. A draw that finds no
    // offer adds nothing, and repeated names collapse in the set.
    std::set<std::string> Drawn(MetaGame::League league, const std::vector<std::string>& done = {}) const {
        std::set<std::string> names;
        for (int draw = 0; draw < 60; ++draw)
            if (const auto deal = deals.GetNewConfig(league, 0, done)) names.insert(deal->Name);
        return names;
    }
};

TEST_F(AdSpecialDeals, TheDrawPrefersThePlayersLeagueAndFallsBackOnTheLastOffer) {
    Offer("A", MetaGame::League1);
    Offer("B", MetaGame::League3);
    Offer("C", MetaGame::League1);
    EXPECT_EQ(Drawn(MetaGame::League1), (std::set<std::string>{"A", "C"}));
    // No offer is listed for League5, so each draw must give C, the last one added, whatever its
    // league.
    EXPECT_EQ(Drawn(MetaGame::League5), (std::set<std::string>{"C"}));
    EXPECT_EQ(deals.GetNewConfig(MetaGame::League1, 1, {}), nullptr) << "a group without offers";
}

TEST_F(AdSpecialDeals, AScriptedOfferComesFirstInItsLeagueAndOnlyOnce) {
    Offer("Plain", MetaGame::League2);
    Offer("Scripted", MetaGame::League2, true);
    EXPECT_EQ(Drawn(MetaGame::League2), (std::set<std::string>{"Scripted"}));
    // The second argument lists offers already done, and naming the forced one there lets the
    // plain one through.
    EXPECT_EQ(Drawn(MetaGame::League2, {"Scripted"}), (std::set<std::string>{"Plain"}));
}

TEST_F(AdSpecialDeals, ATierOfCardsGemsAndTokensOffersOneCardRewardBesideTheOthers) {
    for (int draw = 0; draw < 20; ++draw) {
        const auto rewards = deals.GetNewRewardGroup(MetaGame::League1, 0, nullptr, nullptr);
        // The tier fills four fields, but commons and rares share one card reward, which leaves
        // three rewards: cards, gems and tokens.
        ASSERT_EQ(rewards.size(), 3u);
        int cards = 0, gems = 0, tokens = 0;
        for (const auto& reward : rewards) {
            cards += reward->CardCount > 0;
            gems += reward->Gems == 10;
            tokens += reward->Spintokens == 1;
        }
        EXPECT_EQ(cards, 1);
        EXPECT_EQ(gems, 1);
        EXPECT_EQ(tokens, 1);
    }
}

TEST_F(AdSpecialDeals, ANewPlayerGetsASlotPerGroupWithAnOfferAndItsSmallRewards) {
    Offer("A", MetaGame::League1);
    // The pointer is built with an empty owner, so it refers to the fixture's member without ever
    // deleting it. The member must therefore outlive each use made through the settings.
    settings->AdSpecialDeal = engine::Asset<AdSpecialDealSettings>(
        "test", std::shared_ptr<AdSpecialDealSettings>(std::shared_ptr<void>(), &deals));
    player->AdSpecialDeals.clear();
    AdSpecialDealData::UpdateAll(*player);
    ASSERT_EQ(player->AdSpecialDeals.size(), 1u);
    const AdSpecialDealData& slot = *player->AdSpecialDeals[0];
    EXPECT_EQ(slot.Type, "A");
    EXPECT_EQ(slot.State, AdSpecialDealData::TOWATCHAD);
    EXPECT_EQ(slot.Rewards.size(), 3u);
    EXPECT_EQ(slot.SelectedReward, 1);
}

} // namespace
