#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/base/Date.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "model/AdSpecialDealData.h"
#include "profile/GamePlayer.h"
#include "shop/AdSpecialDeal.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// The shipped watch-ads deal card showing the first slot the shipped settings give a new player.
class AdDeal : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    AdSpecialDeal* deal = nullptr;
    std::shared_ptr<AdSpecialDealData> slot;

    void SetUp() override {
        game.SpawnHub();
        Game::gamePlayer = player;
        AdSpecialDealData::UpdateAll(*player);
        ASSERT_FALSE(player->AdSpecialDeals.empty());
        slot = player->AdSpecialDeals[0];
        ASSERT_EQ(slot->State, AdSpecialDealData::TOWATCHAD);
        engine::Object* made = game.Templates.Spawn("shop/AdDeal");
        ASSERT_NE(made, nullptr);
        deal = made->GetComponent<AdSpecialDeal>();
        ASSERT_NE(deal, nullptr);
    }
    bool StatusShown() const { return deal->StatusSmall->GetObject().ActiveSelf(); }
};

TEST_F(AdDeal, AClockSetBackShowsTheRealWaitCountsItDownAndTheDealComesBackOnceItIsOver) {
    // The profile saw a time 125 s later than the clock now gives: the phone's clock was set back (or a copy of the
    // profile came from a phone whose clock ran ahead).
    player->HighestNow = (Game::CorrectedNow() + engine::TimeSpan::FromSeconds(125)).ToBinary();
    deal->Assign(slot);
    ASSERT_FALSE(AdSpecialDeal::TrustedClock());
    ASSERT_TRUE(StatusShown());
    EXPECT_EQ(deal->StatusSmall->Content, "Your device clock is off. Set it right and wait 2m 6s.")
        << "the wait is the time until the clock reaches what the profile has seen, not a second";

    game.Clock.AdvanceSeconds(60);
    game.Frames(75);
    EXPECT_EQ(deal->StatusSmall->Content, "Your device clock is off. Set it right and wait 1m 6s.")
        << "the card counts the wait down by itself";

    game.Clock.AdvanceSeconds(70);
    game.Frames(75);
    EXPECT_TRUE(AdSpecialDeal::TrustedClock());
    EXPECT_FALSE(StatusShown()) << "once the clock has caught up the deal shows its step again without a tap";
    EXPECT_TRUE(deal->WatchAdButton->ActiveSelf());
}

} // namespace
