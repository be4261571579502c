/*
 * Puts the auction card through sales, refusals and waits without a server, by filling in the
 * purchase in flight and handing the reply to the card's handler. That purchase lives in static
 * fields of AuctionItem: BoughtHandler reads them, books an accepted bid on Game::gamePlayer and
 * empties buying, which allows the next one. Won gems wait in the player's auctionGems until
 * OnContinue pays them out. The handler does not redraw the card, so a test assigns it again
 * before looking.
 */
#include "../profile/ProfileWorld.h"
#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "host/Platform.h"
#include "model/AuctionData.h"
#include "model/AuctionManager.h"
#include "model/AuctionState.h"
#include "net/wire/Fields.h"
#include "net/wire/SocialMessages.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "shop/AuctionItem.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The price is the starting price less the drop for each second, held between 0 and the starting
// price. With 1000 and 5 a second, 199 s leave 1000 - 995 = 5 and 200 s reach 0. A negative time,
// meaning a start still ahead, costs the full 1000.
TEST(AuctionPrice, FallsEverySecondWithinZeroAndThePrizesPrice) {
    AuctionConfig prize;
    prize.price = 1000;
    prize.priceDropPerSecond = 5;
    const struct {
        // Cut to 32 bits, 2^36 seconds would become 0 and the prize would be back at its full
        // price.
        int64_t seconds;
        int price;
    } cases[] = {
        {-5, 1000},
        {0, 1000},
        {1, 995},
        {199, 5},
        {200, 0},
        {201, 0},
        // A start the server sent as no date reads as 1970: billions of seconds, which 32 bits would wrap.
        {int64_t(1) << 36, 0},
        {std::numeric_limits<int32_t>::max(), 0},
    };
    // The last case fits in 32 bits by itself, but five times it does not, so the multiplication
    // needs the wide type too.
    for (const auto& c : cases)
        EXPECT_EQ(AuctionItem::PriceAt(prize, c.seconds), c.price) << c.seconds;
}

/// The shipped auction card for a player with some coins, with no purchase in flight.
class AuctionCard : public testsupport::ProfileWorld {
protected:
    AuctionItem* card = nullptr;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();

    void SetUp() override {
        ProfileWorld::SetUp();
        WritePlateMap({"00_Default", "05_Ocean"});
        // After the plate map has been written, as in the buyer row's tests, and before the spawn
        // that needs the templates.
        world.Set(std::make_shared<engine::Templates>(world, *world.Get<engine::Assets>()));
        Game::localization = schema::Localization::LoadDefaultValues();
        Game::gamePlayer = player;
        engine::Object* object = world.Get<engine::Templates>()->Spawn("social/AuctionCard");
        card = object->GetComponent<AuctionItem>();
        // Holds the id of the auction being bought, and empty means none. An id left by an earlier
        // test would block purchases here.
        AuctionItem::buying.clear();
        // Static as well, so it is set back before the card runs its first frame.
        AuctionItem::skipNextGemsSold = 0;
        RunFrames(1);
    }

    // The statics let go of the player and the localization before the base class takes down the
    // world.
    void TearDown() override {
        AuctionItem::buying.clear();
        Game::gamePlayer.reset();
        Game::localization.reset();
        ProfileWorld::TearDown();
    }

    // The start lies 45 minutes back, so the auction is running. Tests of another phase overwrite
    // startTime before they assign it; a start in the future means the auction is still cooling
    // down.
    std::shared_ptr<AuctionState> Auction(const std::string& id, const std::string& prize) {
        auto state = std::make_shared<AuctionState>();
        state->id = id;
        state->rewardID = prize;
        // Long enough ago that a gem auction's first "sold" notice has passed.
        state->startTime = GamePlayer::Now(true).AddSeconds(-45 * 60).ToBinary();
        return state;
    }

    // The bytes of a server reply, for BoughtHandler to decode: 0 accepts the bid, and the refusal
    // test uses 3.
    static std::vector<uint8_t> Status(uint8_t status) {
        wire::SimpleStatus reply;
        reply.status = status;
        return wire::Encode(reply, 0, wire::Platform::Other);
    }
};

TEST_F(AuctionCard, AnAcceptedBidTakesThePriceClampedAtZeroAndKeepsTheGemsForContinue) {
    player->SoftCurrency = 100;
    card->Assign(Auction("a1", "R_GEMS_60"));
    RunFrames(2);
    EXPECT_TRUE(card->AuctionDataObject->ActiveSelf());
    EXPECT_FALSE(card->ResultObject->ActiveSelf());

    // Stands in for a bid that has been sent. The reply is given only a status, so the handler has
    // to take the price and the prize from these fields.
    AuctionItem::buying = "a1";
    AuctionItem::buyingPrice = 15000;
    AuctionItem::buyingGems = false;
    AuctionItem::buyingReward = "R_GEMS_60";
    AuctionItem::BoughtHandler(Status(0));
    // 100 - 15000 would leave -14900 coins.
    EXPECT_EQ(player->SoftCurrency, 0) << "never below 0, whatever the server accepted";
    // The gems are not in the balance yet; they are noted here until the player presses Continue.
    EXPECT_EQ(player->auctionGems, std::vector<int32_t>{60});
    EXPECT_TRUE(AuctionItem::buying.empty()) << "the next purchase is not blocked";

    // BoughtHandler is static and knows no card, so this card has to look at the player again to
    // show the result.
    card->ReAssign();
    EXPECT_TRUE(card->ResultObject->ActiveSelf());
    EXPECT_TRUE(card->ResultDescText->GetObject().ActiveSelf()) << "the panel's text is shown where it is written";
    // Read first, because the check is on the 60 gems added and not on what a new player starts
    // with.
    const int64_t gems = player->HardCurrency;
    card->OnContinue();
    EXPECT_EQ(player->HardCurrency, gems + 60);
    EXPECT_TRUE(player->auctionGems.empty());
}

TEST_F(AuctionCard, ARefusedBidChangesNothingAndFreesTheNextPurchase) {
    // Set up before the handler runs, so that it collects the error a refusal logs.
    testsupport::ExpectedErrors errors;
    player->SoftCurrency = 20000;
    AuctionItem::buying = "a1";
    AuctionItem::buyingPrice = 15000;
    AuctionItem::buyingReward = "R_GEMS_60";
    AuctionItem::BoughtHandler(Status(3));
    EXPECT_TRUE(errors.Contains("Error buying auction item."));
    // The handler takes the price only for an accepted bid, so the full 20000 remain.
    EXPECT_EQ(player->SoftCurrency, 20000);
    EXPECT_TRUE(player->auctionGems.empty());
    EXPECT_TRUE(AuctionItem::buying.empty());
}

TEST_F(AuctionCard, APrizeWithoutSettingsShowsNothingToBuy) {
    card->Assign(Auction("a2", "NOT_A_PRIZE"));
    RunFrames(1);
    EXPECT_FALSE(card->AuctionDataObject->ActiveSelf());
    EXPECT_FALSE(card->ResultObject->ActiveSelf());
    // Called directly, since the card shows no button to press. Nothing may be put in flight for a
    // prize whose price is unknown.
    card->Buy();
    EXPECT_TRUE(AuctionItem::buying.empty());
}

} // namespace

TEST_F(AuctionCard, AGemAuctionSaysSoldOnlyAfterASaleAndContinueShowsTheRunningOne) {
    Game::lowImportantData = std::make_shared<LowImportantData>();
    // The list is static and may hold buyers from an earlier test. For this part an empty list has
    // to mean that nothing was sold before.
    AuctionManager::prevBuyers.clear();
    std::shared_ptr<AuctionState> fresh = Auction("g1", "R_GEMS_60");
    // Replaces the fixture's 45 minutes. Only 60 s after the start a "sold" notice would still be
    // due, so it is the empty buyers' list that keeps it away.
    fresh->startTime = GamePlayer::Now(true).AddSeconds(-60).ToBinary();
    card->Assign(fresh);
    RunFrames(2);
    EXPECT_FALSE(card->ResultObject->ActiveSelf()) << "the pool's first gem auction has no sale before it";
    EXPECT_TRUE(card->AuctionDataObject->ActiveSelf());

    // The one after a sale: the buyers' list holds that sale, long enough ago to name no buyer.
    auto buyer = std::make_shared<AuctionPrevBuyer>();
    buyer->rewardID = "R_GEMS_120";
    buyer->lastName = "Ada";
    buyer->buyTime = GamePlayer::Now(true).AddSeconds(-40 * 60).ToBinary();
    AuctionManager::prevBuyers = {buyer};
    std::shared_ptr<AuctionState> next = Auction("g2", "R_GEMS_60");
    // With the same start as the first auction, the notice can only come from the sale now in the
    // list.
    next->startTime = fresh->startTime;
    card->Assign(next);
    RunFrames(2);
    ASSERT_TRUE(card->ResultObject->ActiveSelf());
    EXPECT_EQ(card->ResultTitleText->Content, "Sold");
    // No gems are waiting here, so Continue just dismisses the notice.
    card->OnContinue();
    RunFrames(2);
    EXPECT_FALSE(card->ResultObject->ActiveSelf()) << "dismissed, the running auction shows";

    // Still cooling down after a sale: sold, whatever the list holds.
    AuctionManager::prevBuyers.clear();
    std::shared_ptr<AuctionState> waiting = Auction("g3", "R_GEMS_120");
    waiting->startTime = GamePlayer::Now(true).AddSeconds(600).ToBinary();
    card->Assign(waiting);
    RunFrames(2);
    EXPECT_TRUE(card->ResultObject->ActiveSelf());
    // The fixture does not empty this list, so the test does it for those that follow.
    AuctionManager::prevBuyers.clear();
}

TEST_F(AuctionCard, AfterOnesOwnGemPurchaseTheNextAuctionCountsDownToItsStartAndTakesNoBidTillThen) {
    // A store build: debug builds announce one's own sale as well.
    const bool debugBuild = host::Platform::IsDebugBuild();
    // The flag belongs to the whole process, so the old value is kept above and put back at the
    // end.
    host::Platform::SetDebugBuild(false);
    Game::lowImportantData = std::make_shared<LowImportantData>();
    AuctionManager::prevBuyers.clear();
    player->SoftCurrency = 20000;
    card->Assign(Auction("g1", "R_GEMS_60"));
    RunFrames(1);
    AuctionItem::buying = "g1";
    AuctionItem::buyingPrice = 5000;
    AuctionItem::buyingGems = false;
    AuctionItem::buyingReward = "R_GEMS_60";
    AuctionItem::BoughtHandler(Status(0));

    // The poll after the sale brings the pool's next gem auction, which starts once the cooldown is over.
    std::shared_ptr<AuctionState> next = Auction("g2", "R_GEMS_120");
    // 1500 s is a wait of 25 minutes.
    next->startTime = GamePlayer::Now(true).AddSeconds(1500).ToBinary();
    card->Assign(next);
    RunFrames(1);
    // The card already has the next auction, yet the player's own win is shown first.
    ASSERT_TRUE(card->ResultObject->ActiveSelf()) << "the won gems wait for Continue";
    card->OnContinue();
    card->ReAssign(); // as the manager does on the profile's change notice
    RunFrames(1);
    // 20000 less the 5000 of the bid, taken once although the card has been assigned again since.
    EXPECT_EQ(player->SoftCurrency, 15000);
    EXPECT_FALSE(card->ResultObject->ActiveSelf()) << "one's own sale is not announced as sold";
    // The button sits on the bar icon's object. The pointer is kept, because the same button must
    // become usable after the start.
    engine::Button* buy = card->BarIcon->GetObject().GetComponent<engine::Button>();
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->Interactable) << "the server takes no bid before the start";
    ASSERT_NE(card->ButtonWaitText, nullptr);
    // A match at position 0 tests how the text begins and leaves out the remaining time, which
    // depends on the clock.
    EXPECT_EQ(card->ButtonWaitText->Content.rfind("Starts in ", 0), 0u) << card->ButtonWaitText->Content;
    EXPECT_TRUE(card->ButtonWaitText->GetObject().ActiveSelf()) << "the count-down has both lines of the button";
    EXPECT_FALSE(card->ButtonText->GetObject().ActiveSelf());
    EXPECT_FALSE(card->PriceDownObject->ActiveSelf()) << "the price does not fall yet";
    card->Buy();
    EXPECT_TRUE(AuctionItem::buying.empty()) << "a bid from code is refused as well";

    // Started, it is for sale at its price.
    next->startTime = GamePlayer::Now(true).AddSeconds(-10).ToBinary();
    card->UpdateAssignment();
    RunFrames(1);
    EXPECT_FALSE(card->ResultObject->ActiveSelf());
    EXPECT_TRUE(buy->Interactable);
    EXPECT_EQ(card->ButtonText->Content, "Buy now");
    EXPECT_TRUE(card->ButtonText->GetObject().ActiveSelf());
    EXPECT_FALSE(card->ButtonWaitText->GetObject().ActiveSelf());
    EXPECT_TRUE(card->PriceDownObject->ActiveSelf());
    host::Platform::SetDebugBuild(debugBuild);
}

TEST_F(AuctionCard, AnOpenAuctionWithoutAVoteLeavesOutTheVotesBlockAndAResultKeepsTheWholeCard) {
    Game::lowImportantData = std::make_shared<LowImportantData>();
    AuctionManager::prevBuyers.clear();
    auto* element = card->GetComponent<engine::LayoutElement>();
    ASSERT_NE(element, nullptr);
    // Read before the first Assign, which shortens the card, so this is the full height that both
    // checks compare with.
    const float whole = element->PreferredHeight;
    const float vote = card->NextVoteData->GetComponent<engine::RectTransform>()->SizeDelta.y;

    card->Assign(Auction("g1", "R_GEMS_60"));
    RunFrames(1);
    ASSERT_FALSE(card->ResultObject->ActiveSelf());
    // The card must shrink by exactly the height of the votes block it leaves out.
    EXPECT_FLOAT_EQ(element->PreferredHeight, whole - vote) << "no empty block under the gem auction's button";

    // Noting the gems directly is enough to bring up the result panel; no purchase has to be
    // played through.
    player->auctionGems = {60};
    card->ReAssign();
    RunFrames(1);
    ASSERT_TRUE(card->ResultObject->ActiveSelf());
    // The height has to be restored here; left at the shortened value, the panel would lose the
    // height of the votes block.
    EXPECT_FLOAT_EQ(element->PreferredHeight, whole) << "the congratulation is laid out over the whole card";
    player->auctionGems.clear();
}
