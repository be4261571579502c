#include "core/HubWorld.h"

#include "engine/base/Date.h"
#include "model/AdSpecialDealData.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

TEST(AdSpecialDeals, SomethingIsToWatchOnlyForASlotWaitingForAnAdvertWhoseRestIsOver) {
    HubWorld game;
    auto player = std::make_shared<GamePlayer>();
    Game::gamePlayer = player;
    const int64_t past = (engine::Date::Now() - engine::TimeSpan::FromSeconds(60)).ToBinary();
    const int64_t ahead = (engine::Date::Now() + engine::TimeSpan::FromSeconds(60)).ToBinary();
    struct Case {
        AdSpecialDealData::ASDState state;
        int64_t restEnd;
        bool watch;
    };
    for (const Case& slot :
         {Case{AdSpecialDealData::TOWATCHAD, 0, true}, Case{AdSpecialDealData::TOWATCHAD, past, true},
          Case{AdSpecialDealData::TOWATCHAD, ahead, false}, Case{AdSpecialDealData::TOCOLLECTSMALL, past, false},
          Case{AdSpecialDealData::FINISHED, 0, false}}) {
        auto deal = std::make_shared<AdSpecialDealData>();
        deal->State = slot.state;
        deal->AdWatchCooldownEnd = slot.restEnd;
        player->AdSpecialDeals = {deal};
        EXPECT_EQ(AdSpecialDealData::HasSomethingToWatch(*player), slot.watch)
            << int(slot.state) << " " << slot.restEnd;
    }
    player->AdSpecialDeals.clear();
    EXPECT_FALSE(AdSpecialDealData::HasSomethingToWatch(*player));
}

} // namespace
