/*
 * Checks when the rules allow an interstitial after a race and when one is kept loaded, against a
 * single rule for League1. SetUp raises the session's race count, a static, to the rule's
 * threshold, so a won race shows one unless a test changes something. TearDown puts the count back
 * to 0.
 */
#include "../profile/RulesWorld.h"

#include "net/InterstitialConfig.h"
#include "raceui/CoreCarSelectionUI.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

class InterstitialRules : public testsupport::RulesWorld {
protected:
    InterstitialConfig rules;

    void SetUp() override {
        RulesWorld::SetUp();
        auto rule = std::make_shared<InterAdRule>();
        rule->league = MetaGame::League1;
        // With 2 here, one race in the session is still too few and the second is enough.
        rule->DontShowFirstRaces = 2;
        // A chance of 1 leaves nothing to luck, so the lost race has one certain outcome.
        rule->AfterLossCleanChance = 1.0f;
        rule->WatchRVAddCleanRaces = {3, 3};
        rules.Rules = {rule};
        CoreCarSelectionUI::LeagueRacesInSession = 2;
    }
    void TearDown() override {
        CoreCarSelectionUI::LeagueRacesInSession = 0;
        RulesWorld::TearDown();
    }
};

} // namespace

TEST_F(InterstitialRules, AnInterstitialFollowsAWonRaceOnlyPastTheFirstRacesAndWithoutAdFreeRacesLeft) {
    struct Case {
        const char* what;
        int32_t racesInSession;
        int64_t adFree;
        bool win;
        bool shown;
    };
    const Case cases[] = {
        {"a won race past the first ones", 2, 0, true, true},
        {"the first races of a run", 1, 0, true, false},
        {"ad-free races left", 2, 1, true, false},
        {"a lost race spared by a chance of 1", 2, 0, false, false},
    };
    for (const Case& c : cases) {
        CoreCarSelectionUI::LeagueRacesInSession = c.racesInSession;
        player->IAdsCleanR = c.adFree;
        EXPECT_EQ(rules.ShouldShowInterstatial(c.win, MetaGame::League1), c.shown) << c.what;
    }
}

TEST_F(InterstitialRules, ALeagueWithoutARuleNeverSeesOneNorKeepsOneLoaded) {
    EXPECT_FALSE(rules.ShouldShowInterstatial(true, MetaGame::League2));
    EXPECT_FALSE(rules.ShouldLoadInterstatial(MetaGame::League2));
    EXPECT_TRUE(rules.ShouldLoadInterstatial(MetaGame::League1));
}

TEST_F(InterstitialRules, AWatchedVideoBuysAdFreeRacesInThePlayersLeague) {
    rules.AddCleanRaces(*player, InterstitialConfig::RewardedVideo, MetaGame::HCTier::Tier1, false);
    EXPECT_EQ(player->IAdsCleanR, 3);
    // The same win shows one when IAdsCleanR is 0, so the 3 races just added are what stops it.
    EXPECT_FALSE(rules.ShouldShowInterstatial(true, MetaGame::League1));
}
