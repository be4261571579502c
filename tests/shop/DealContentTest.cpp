/*
 * Checks the shipped special deals twice over: first the rules a deal must keep by itself, then
 * whether the whole set covers the leagues. The deals are read from the game settings after the
 * hub is spawned. Failed expectations do not end the test and the trace adds the deal's id to
 * them, so one run can report several broken deals.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Contains.h"
#include "model/SpecialDealData.h"
#include "model/SpecialReward.h"

#include <gtest/gtest.h>

#include <set>

using testsupport::HubWorld;
using MetaGame = schema::MetaGame;

namespace {

/// Each rule of the shipped deals: a deal that breaks one is shown wrongly, never, or for free by accident.
TEST(ShippedDeals, KeepTheRulesTheShopAndItsPopupsRelyOn) {
    HubWorld game;
    game.SpawnHub();
    const std::vector<std::shared_ptr<SpecialDealData>> deals = Game::settings().SpecialDeals();
    // With no deals, the loop over the rules would pass without checking anything.
    ASSERT_FALSE(deals.empty());
    // Gathered before the rules run, because a deal may stand in the list ahead of the one that
    // names it as a sub deal.
    std::set<std::string> subDeals;
    for (const auto& deal : deals)
        subDeals.insert(deal->subDeals.begin(), deal->subDeals.end());

    for (const auto& deal : deals) {
        SCOPED_TRACE(deal->id);
        EXPECT_EQ(deal->id.find('-'), std::string::npos) << "a record id appends its counter after a \"-\"";
        EXPECT_FALSE(deal->unlimited) << "nothing is sold for money, so nothing is on offer without end";
        // A deal without an IAPId counts as free from here on: rotating and random deals must be
        // free, and the cap of 150 gems binds only the others.
        const bool free = deal->IAPId.empty();
        if (deal->season) {
            EXPECT_EQ(deal->chest, MetaGame::Season);
            EXPECT_FALSE(deal->resetsAfter);
            EXPECT_TRUE(deal->leagueOffer) << "the selection offers a season deal as a league offer";
        }
        if (deal->rotating) EXPECT_TRUE(free);
        if (deal->random) EXPECT_TRUE(free);
        if (subDeals.contains(deal->id)) EXPECT_FALSE(deal->season || deal->unlimited);
        if (!free) EXPECT_LE(deal->gems, 150) << "a priced deal is granted on the tap: keep it modest";
        EXPECT_GE(deal->minLeague, MetaGame::League2) << "the tutorial's league sells nothing";
        if (free && (!deal->Emojis().empty() || !deal->Smokes().empty())) {
            EXPECT_EQ(deal->gems + deal->coins, 0) << "a gift's claim gives its one emoji or smoke and nothing else";
            EXPECT_FALSE(deal->givesChest);
            EXPECT_TRUE(deal->Plates().empty() && deal->Skins().empty() && deal->Cards().empty());
        }
        for (const auto& reward : deal->rewards) {
            // Each comparison adds 0 or 1, so an emoji together with a carCount of 3 gives 2 and
            // fails, as does a reward with nothing in it, which gives 0.
            const int kinds = !reward->plate.empty() + !reward->emoji.empty() + !reward->smoke.empty() +
                              !reward->skin.empty() + (reward->carCount > 0);
            EXPECT_EQ(kinds, 1) << "one kind per reward";
        }
        for (const auto key : {deal->titleText, deal->descriptionText, deal->limitText})
            EXPECT_NE(Game::localization->Get(key), "") << "three texts per deal";
    }
    // The first league, where the tutorial leads, sells nothing: from the second on the today popup has a deal.
    for (int league = MetaGame::League2; league < MetaGame::LeagueCount; ++league) {
        // The lower bound is included and the upper is not: a deal from 2 up to 5 covers 2, 3 and
        // 4.
        const bool featured = std::ranges::any_of(deals, [&](const auto& deal) {
            return deal->FeaturedAtTop && int(deal->minLeague) <= league && league < int(deal->maxLeague);
        });
        EXPECT_TRUE(featured) << "league " << league + 1 << " has a featured deal for the today popup's upper half";
    }
}

} // namespace
