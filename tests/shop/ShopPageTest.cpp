/*
 * Exercises the shop in two ways. The day's card draw, the lapse of old purchases and the split of
 * the packs are tested through static functions of ShopUI that take a profile or the game's table,
 * while the other tests load the meta scene and call the handlers of its items and popups
 * directly. Those prepare the profile first and then call Open. A test that changes the profile
 * under an open page announces it with NotifyChange and runs frames before reading the items
 * again.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/math/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupFuse.h"
#include "meta/TopBarUI.h"
#include "model/Card.h"
#include "model/CardPurchase.h"
#include "model/GemSale.h"
#include "model/ShopCarUnlocks.h"
#include "model/ShopFreePack.h"
#include "net/AdsManager.h"
#include "profile/GamePlayer.h"
#include "shop/PopupBuySC.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/PopupNotEnoughSC.h"
#include "shop/ShopCardItem.h"
#include "shop/ShopChestItem.h"
#include "shop/ShopUI.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/SinkEffect.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/WidgetLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

using testsupport::HubWorld;
using MetaGame = schema::MetaGame;

namespace {

engine::Date Day(int year, int month, int day) {
    return engine::Date(year, month, day);
}

/// The amount a counter's text shows ("1,300" reads 1300).
int64_t Amount(const std::string& text) {
    // Everything but digits is skipped, so separators do not matter, but a minus sign is lost too
    // and a text without digits reads 0.
    int64_t amount = 0;
    for (const char digit : text)
        if (digit >= '0' && digit <= '9') amount = amount * 10 + (digit - '0');
    return amount;
}

/// The shipped meta scene with its shop page, over a hub whose profile the test prepares first.
class ShopPage : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    ShopUI* shop = nullptr;

    // The scene is not loaded here, so a test can still set currencies, trophies or a sale before
    // the page is built.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
    }
    void Open() {
        game.LoadScene("MetaGame");
        shop = ui::Singleton<ShopUI>::Instance().Get();
        ASSERT_NE(shop, nullptr);
    }
    template <class T>
    static bool Open(const T& popup) {
        // A popup counts as open while its canvas is enabled; one without a canvas counts as
        // closed.
        return popup.popup.canvas && popup.popup.canvas->Enabled();
    }
    // Counts only the items that have a slot assigned, and collects them anew at each call, so a
    // test calls it again after a rebuild. An index past the end fails the expectation and then
    // throws from at() instead of reading beyond the list.
    ShopCardItem& Slot(int index) {
        std::vector<ShopCardItem*> slots;
        for (const engine::Ref<ShopCardItem>& item : shop->cardItems)
            if (item && item->AssignedTo()) slots.push_back(item.Get());
        EXPECT_LT(size_t(index), slots.size());
        return *slots.at(size_t(index));
    }
};

// ---- The day's draw ----

TEST_F(ShopPage, TheSameDayDrawsTheSameCarsAndARefreshSwapsEverySlotWithAChoice) {
    const MetaGame& table = *Game::metaGame;
    const GameSettings& settings = Game::settings();
    player->Trophies = 100000; // every slot open
    // Only the day is passed in; the trophies and the refresh count are read from the player at
    // the time of the call, which is how the later draws differ from the first.
    auto cars = [&](engine::Date day) {
        std::vector<MetaGame::ECard> drawn;
        for (const auto& slot : ShopUI::DrawCardSlots(*player, table, settings, day))
            drawn.push_back(slot->Get<1>()->type);
        return drawn;
    };
    // Seed 7 fixes the next number. After reseeding, the draw runs in between and the number must
    // come out the same, so a draw that took from the shared generator or reseeded it would be
    // caught.
    engine::Random::Seed(7);
    const int32_t before = engine::Random::Range(0, 1000000);
    engine::Random::Seed(7);
    const std::vector<MetaGame::ECard> today = cars(Day(2026, 12, 29));
    EXPECT_EQ(engine::Random::Range(0, 1000000), before) << "the shared generator is left as it was";
    ASSERT_EQ(today.size(), settings.ShopCars.size()) << "six slots, each with a car";
    EXPECT_EQ(cars(Day(2026, 12, 29)), today);
    EXPECT_EQ(std::set<MetaGame::ECard>(today.begin(), today.end()).size(), today.size()) << "no car twice";
    for (size_t slot = 0; slot < today.size(); ++slot)
        EXPECT_EQ(table._Cards->GetCardSafe(today[slot]).Rarity, settings.ShopCars[slot]->Rarity);

    player->CPRefreshedCount = 1;
    const std::vector<MetaGame::ECard> refreshed = cars(Day(2026, 12, 29));
    EXPECT_NE(refreshed[0], today[0]) << "a slot with several cars never shows its unrefreshed car";
    // Back to no refreshes, so that the day is the only thing that differs from the first draw.
    player->CPRefreshedCount = 0;
    int changed = 0;
    // Each day that differs adds 1. Asking for 8 of 10 leaves room for two days that happen to
    // draw the same cars.
    for (int day = 1; day <= 10; ++day)
        changed += cars(Day(2027, 1, day)) != today;
    EXPECT_GE(changed, 8) << "other days draw other cars";
}

TEST_F(ShopPage, ALockedEarlySlotStopsTheDrawAfterTheThirdSlot) {
    // The locked third slot is still returned, as the last one, and the slots after it are
    // missing. The third element of a slot is its index counted from 0, hence 2.
    player->Trophies = 0; // League1: the third slot waits for League3
    const auto slots = ShopUI::DrawCardSlots(*player, *Game::metaGame, Game::settings(), Day(2026, 12, 29));
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[2]->Get<2>(), 2);
}

TEST_F(ShopPage, YesterdaysPurchasesAndRefreshesLapseAtTheNextRebuild) {
    const engine::Date today = Day(2026, 12, 29);
    auto purchase = [](int slot, engine::Date day) {
        auto record = std::make_shared<CardPurchase>();
        record->slot = slot;
        record->date = day.ToBinary();
        record->countBought = 4;
        return record;
    };
    // One purchase is from yesterday and one from today, and the refresh was made at 23:00
    // yesterday. At 01:00 only two hours have passed, yet both old entries lapse, because the
    // calendar day decides and not the time elapsed.
    player->CardPurchases = {purchase(0, Day(2026, 12, 28)), purchase(1, today)};
    player->CPRefreshedCount = 2;
    player->CPRefreshTime = (Day(2026, 12, 28) + engine::TimeSpan::FromHours(23)).ToBinary();
    EXPECT_TRUE(ShopUI::DropStalePurchases(*player, today + engine::TimeSpan::FromHours(1), today));
    ASSERT_EQ(player->CardPurchases.size(), 1u);
    EXPECT_EQ(player->CardPurchases[0]->slot, 1);
    EXPECT_EQ(player->CPRefreshedCount, 0);
    // The result tells whether anything was dropped, so a second call on the same day returns
    // false.
    EXPECT_FALSE(ShopUI::DropStalePurchases(*player, today + engine::TimeSpan::FromHours(2), today));

    // The count rises from 0 to 1 and today's purchase goes from 4 bought to 0. The refresh is
    // made at 03:00 today, so the check at 04:00 must leave it standing.
    ShopUI::ApplyRefresh(*player, today + engine::TimeSpan::FromHours(3));
    EXPECT_EQ(player->CPRefreshedCount, 1);
    EXPECT_EQ(player->CardPurchases[0]->countBought, 0) << "a refresh keeps the record and zeroes its count";
    EXPECT_FALSE(ShopUI::DropStalePurchases(*player, today + engine::TimeSpan::FromHours(4), today));
    EXPECT_EQ(player->CPRefreshedCount, 1) << "a refresh of today lasts the day";
}

TEST_F(ShopPage, PacksThatCostGemsSplitIntoCardPacksAndPartPacks) {
    // SplitPacks fills both lists from the chest table for one league: a pack with at least one
    // card goes to the first, one without cards to the second.
    std::vector<std::shared_ptr<MetaGame::Chest>> cards, parts;
    ShopUI::SplitPacks(*Game::metaGame, MetaGame::League1, cards, parts);
    ASSERT_FALSE(cards.empty());
    ASSERT_FALSE(parts.empty());
    for (const auto& row : cards) {
        EXPECT_GT(row->GetCost(MetaGame::League1), 0);
        EXPECT_GE(row->GetCards(MetaGame::League1), 1);
    }
    for (const auto& row : parts)
        EXPECT_EQ(row->GetCards(MetaGame::League1), 0);
    const auto& rows = Game::metaGame->_Chest;
    // The lists hold pointers to the table's own rows, so counting compares identity: the same row
    // has to turn up, not an equal copy.
    EXPECT_EQ(std::ranges::count(cards, rows[MetaGame::Free]), 0) << "a pack for nothing is no pack";
    EXPECT_EQ(std::ranges::count(cards, rows[MetaGame::Silver]), 1);
    EXPECT_GT(rows[MetaGame::Silver]->FreeEveryDays, 0) << "one pack is free every few days";
}

// ---- Ways into the shop ----

TEST_F(ShopPage, GoingToTheShopForMissingCardsOrPartsScrollsItToTheCardPacksOrThePartPacks) {
    auto card = std::make_shared<Card>(MetaGame::ROOKIE, *Game::metaGame);
    // Level 2 with no cards collected makes the upgrade fail for want of cards, which is what
    // leads to the message.
    card->level = 2; // and no cards towards the next level
    player->OwnedCards.push_back(card);
    Open();
    PopupCardDetails& details = *ui::Singleton<PopupCardDetails>::Instance();
    PopupFuse& fuse = *ui::Singleton<PopupFuse>::Instance();
    PopupSimpleMessage& message = *ui::Singleton<PopupSimpleMessage>::Instance();
    // Takes the highest world corner, so sections and the list's view can be compared although
    // they have different parents.
    auto top = [](const engine::RectTransform& rect) {
        float highest = -1e9f;
        for (const glm::vec3& corner : rect.WorldCorners())
            highest = std::max(highest, corner.y);
        return highest;
    };
    const engine::RectTransform& view = *shop->scroll->GetObject().GetComponent<engine::RectTransform>();
    // Each way names the action that finds something missing and the section where the shop must
    // end up: card packs for cards, part packs for both kinds of parts.
    const struct {
        const char* What;
        std::function<void()> Ask;
        engine::RectTransform* Section;
    } ways[] = {
        {"too few cards to upgrade",
         [&] {
             details.Assign(card);
             details.OnUpgrade();
         },
         shop->packSection.Get()},
        {"a part to add",
         [&] {
             details.Assign(card);
             details.OnAdd();
         },
         shop->partScrollSection.Get()},
        {"a part to fuse", [&] { fuse.OnAdd(); }, shop->partScrollSection.Get()},
    };
    for (const auto& way : ways) {
        ASSERT_NE(way.Section, nullptr) << way.What;
        // Position 1 is the top of the list. Each way starts there, and the section must stand
        // more than 100 units below the view's top, or the test could pass without any scrolling.
        shop->scroll->SetVerticalNormalizedPosition(1.0f);
        game.Frames(2);
        ASSERT_LT(top(*way.Section), top(view) - 100) << way.What << ": the section starts out of view";
        way.Ask();
        ASSERT_TRUE(Open(message)) << way.What;
        // The message only asks; the click on it is what sends the player to the shop. The 120
        // frames give the scrolling time to finish.
        message.OnClick();
        game.Frames(120);
        // A section near the end cannot reach the top of the view, because the list stops
        // scrolling at its end, so standing at the end is accepted as well.
        const bool atEnd = shop->scroll->VerticalNormalizedPosition() < 0.001f;
        EXPECT_TRUE(std::abs(top(*way.Section) - top(view)) < 1.0f || atEnd)
            << way.What << ": the section's top stands " << top(view) - top(*way.Section) << " below the list's";
    }
}

// ---- Buying cards ----

TEST_F(ShopPage, EachCardBoughtRaisesTheSlotsPriceUntilItIsSoldOut) {
    player->SoftCurrency = 1000000;
    Open();
    ShopCardItem& slot = Slot(0);
    // The price row and the car are taken before buying, because the slot may be assigned anew
    // when the page rebuilds.
    const MetaGame::Shop::Card& prices = *slot.AssignedTo()->Get<0>();
    const MetaGame::ECard car = slot.AssignedTo()->Get<1>()->type;
    EXPECT_EQ(slot.Price, prices.FirstPrice);
    slot.OnBuy();
    PopupBuyCard& popup = *ui::Singleton<PopupBuyCard>::Instance();
    ASSERT_TRUE(Open(popup));
    int64_t spent = 0;
    // The price rises by a fixed step: with a first price of 100 and a step of 20, the popup asks
    // 100, 120, 140. It is added up before the tap, since OnBuy moves the popup on to the next
    // price.
    for (int64_t bought = 0; bought < prices.DailyLimit; ++bought) {
        EXPECT_EQ(popup.Price, prices.FirstPrice + prices.IncreasePrice * bought);
        spent += popup.Price;
        popup.OnBuy();
    }
    EXPECT_EQ(player->SoftCurrency, 1000000 - spent);
    EXPECT_EQ(player->GetOwnedOrCollectingOrNewCard(car)->count, prices.DailyLimit);
    EXPECT_FALSE(popup.Confirm->GetObject().ActiveSelf()) << "sold out: nothing more to confirm";
    popup.OnBuy();
    EXPECT_EQ(player->SoftCurrency, 1000000 - spent) << "a tap on a sold-out popup takes nothing";
    game.Frames(2);
    EXPECT_TRUE(Slot(0).SoldOut->ActiveSelf());

    // A refresh puts the first price back.
    player->HardCurrency = 100;
    // ApplyRefresh works on the profile it is given; the slots show the result after NotifyChange
    // and two frames. The first price returns because the refresh zeroes the bought counts.
    shop->OnRefresh();
    ShopUI::ApplyRefresh(*player, GamePlayer::Now(true));
    ui::MPBehaviour<>::NotifyChange(player);
    game.Frames(2);
    EXPECT_EQ(Slot(0).Price, prices.FirstPrice);
    EXPECT_FALSE(Slot(0).SoldOut->ActiveSelf());
}

TEST_F(ShopPage, TooFewCoinsAreOfferedForGemsAndThenTheCardIsBought) {
    player->SoftCurrency = 5;
    player->HardCurrency = 100;
    Open();
    ShopCardItem& slot = Slot(0);
    // Price and car are noted before the tap, as the slot's price rises with the purchase.
    const int64_t price = slot.Price;
    const MetaGame::ECard car = slot.AssignedTo()->Get<1>()->type;
    slot.OnBuy();
    PopupBuyCard& popup = *ui::Singleton<PopupBuyCard>::Instance();
    popup.OnBuy();
    PopupNotEnoughSC& missing = *ui::Singleton<PopupNotEnoughSC>::Instance();
    ASSERT_TRUE(Open(missing));
    const int64_t gems = missing.Price;
    // Only the shortfall is changed into gems: for a card at 100 with 5 coins in hand that is 95
    // coins. Those 95 and the 5 pay the 100 exactly, so no coins are left over.
    EXPECT_EQ(gems, PopupNotEnoughSC::SCtoHC(price - 5));
    missing.OnBuy();
    missing.OnBuy();
    EXPECT_EQ(player->HardCurrency, 100 - gems) << "a double tap pays once";
    EXPECT_EQ(player->SoftCurrency, 0) << "the missing coins bought exactly the card";
    EXPECT_EQ(player->GetOwnedOrCollectingOrNewCard(car)->count, 1);
    EXPECT_TRUE(Open(popup)) << "the purchase popup is back for the next card";

    // Too few gems for the coins lead to the gem packs instead.
    player->HardCurrency = 0;
    // The coins are at 0 after the first purchase, so the popup runs short again, and with no gems
    // the offer leads on to the gem popup.
    popup.OnBuy();
    missing.OnBuy();
    EXPECT_TRUE(Open(*ui::Singleton<PopupNotEnoughHC>::Instance()));
    EXPECT_EQ(player->GetOwnedOrCollectingOrNewCard(car)->count, 1) << "nothing was bought";
}

// ---- Coin and gem packs ----

TEST_F(ShopPage, ACoinPackClosesItsPopupAndTheTopBarCountsUpFromTheOldAmount) {
    player->SoftCurrency = 300;
    player->HardCurrency = 1000;
    Open();
    ASSERT_FALSE(shop->scItems.empty());
    ShopSCItem* middle = nullptr;
    // Picks the pack by its tier and not by its place in the list, so the order of the items does
    // not matter.
    for (const engine::Ref<ShopSCItem>& item : shop->scItems)
        if (item && item->AssignedTo() && item->Tier == MetaGame::SCTier::Tier2) middle = item.Get();
    ASSERT_NE(middle, nullptr);
    ShopSCItem& pack = *middle;
    // Copied by value, so the price and the amount stay usable whatever the purchase does to the
    // items.
    const MetaGame::Shop::SC row = *pack.AssignedTo();
    EXPECT_EQ(PopupBuySC::IconCount(MetaGame::SCTier::Tier2), 20);
    // The coins' flights draw their lengths from the shared generator: seeded, they take the same frames whatever
    // ran before in this process.
    engine::Random::Seed(5);
    pack.OnBuy();
    PopupBuySC& popup = *ui::Singleton<PopupBuySC>::Instance();
    ASSERT_TRUE(Open(popup));
    popup.OnBuy();
    // The first tap already closed the popup; this second one must take no more gems and add no
    // more coins.
    popup.OnBuy();
    EXPECT_FALSE(Open(popup));
    EXPECT_EQ(player->HardCurrency, 1000 - row.HCPrice) << "a double tap pays once";
    EXPECT_EQ(player->SoftCurrency, 300 + row.Count);
    EXPECT_EQ(ui::Singleton<TopBarUI>::Instance()->SoftCurrency->Content, TopBarUI::CounterText(300))
        << "the counter waits for the coins to land";
    EXPECT_TRUE(UIAnim::IsBlocking(UIAnim::BlockingType::SC));
    // Frame by frame: the old amount until the first coin lands, then only upwards, and the new amount at the end.
    TopBarUI& bar = *ui::Singleton<TopBarUI>::Instance();
    // LastBump is the game time at which a coin last landed on the counter. A value earlier than
    // the purchase means that none of this purchase's coins has arrived yet.
    const SinkEffect& sink = *bar.SCTarget;
    const float bought = engine::Time::GameTime();
    int64_t shown = 300;
    for (int frame = 0; frame < 400; ++frame) {
        game.Frames(1);
        const int64_t now = Amount(bar.SoftCurrency->Content);
        if (sink.LastBump < bought) EXPECT_EQ(now, 300) << "frame " << frame << ": no coin has landed yet";
        EXPECT_GE(now, shown) << "frame " << frame;
        EXPECT_LE(now, 300 + row.Count) << "frame " << frame;
        // The amount shown becomes the lower bound for the next frame: after 340 the counter may
        // stay or rise, but not fall back to 300.
        shown = now;
    }
    EXPECT_GE(sink.LastBump, bought) << "the coins landed";
    EXPECT_EQ(bar.SoftCurrency->Content, TopBarUI::CounterText(300 + row.Count));
}

TEST_F(ShopPage, TheGemShopShowsThreeLockedPacksBelowItsLeagueAndAllOnceOpen) {
    Open();
    // Items without a row and hidden items do not count, so the number is what the player can see.
    auto shown = [&] {
        int count = 0;
        for (const engine::Ref<ShopHCItem>& item : shop->hcItems)
            count += item && item->AssignedTo() && item->GetObject().ActiveSelf();
        return count;
    };
    EXPECT_EQ(shown(), 3);
    // Enough trophies to pass the gem shop's league; the open page has to be told, since the
    // profile is changed directly.
    player->Trophies = 100000;
    ui::MPBehaviour<>::NotifyChange(player);
    game.Frames(2);
    EXPECT_EQ(shown(), int(Game::metaGame->_Shop->_HC.size()));
    for (const engine::Ref<ShopHCItem>& item : shop->hcItems)
        if (item && item->AssignedTo() && !item->IsVideoRow())
            EXPECT_EQ(item->PriceText->Content, "") << "no store: no price";
    // The number of icons grows far more slowly than the gems: 500 times as many gems, from 20 to
    // 10000, take it only from 2 to 15.
    EXPECT_EQ(ShopHCItem::IconCount(20), 2);
    EXPECT_EQ(ShopHCItem::IconCount(500), 6);
    EXPECT_EQ(ShopHCItem::IconCount(10000), 15);
}

TEST_F(ShopPage, AGemSaleShowsTheSaleLayoutWithLargerAmountsButTheVideoRowPaysItsPlainAmount) {
    player->Trophies = 100000;
    auto sale = std::make_shared<GemSale>();
    sale->ratio = 1.5f;
    // The dates lie so far apart that the sale is running whenever the test is run. It is set
    // before Open, so the page is built with it.
    sale->start = "2000-01-01";
    sale->end = "2999-01-01";
    Game::GemSale = sale;
    Open();
    EXPECT_FALSE(shop->hcSection->GetObject().ActiveSelf());
    EXPECT_TRUE(shop->hcSaleSection->GetObject().ActiveSelf());
    EXPECT_TRUE(shop->GemSaleTimer->GetObject().ActiveSelf()) << "with its countdown";
    int discounted = 0;
    for (const engine::Ref<ShopHCItem>& item : shop->hcItems) {
        if (!item || !item->AssignedTo()) continue;
        // The items must hang under the sale's own parent, because the plain section is hidden
        // during a sale.
        EXPECT_EQ(item->GetObject().Parent(), &shop->GemSaleItemsParent->GetObject());
        if (item->IsVideoRow()) {
            EXPECT_FALSE(item->AmountDiscount->ActiveSelf()) << "the advert pays the plain amount, so it shows it";
            continue;
        }
        ++discounted;
        const int64_t count = item->AssignedTo()->Count;
        // Halves round to the even neighbour in the default rounding mode: 25 gems become 37.5 and
        // show 38, while 15 become 22.5 and show 22.
        EXPECT_EQ(item->AmountTextDiscounted->Content, LHelp::FormatCurrency(int64_t(std::nearbyint(1.5 * count))));
    }
    // Without this the loop could pass on a list that holds nothing but the video row.
    EXPECT_GT(discounted, 0);
    // The sale is a static member and outlives the fixture, so it is cleared for the tests that
    // follow.
    Game::GemSale = nullptr;
}

TEST_F(ShopPage, TheVideoRowWithNoVideoReadySaysSoAtOnceAndWaitsForNone) {
    player->Trophies = 100000;
    Open();
    ShopHCItem* video = nullptr;
    for (const engine::Ref<ShopHCItem>& item : shop->hcItems)
        if (item && item->AssignedTo() && item->IsVideoRow()) video = item.Get();
    ASSERT_NE(video, nullptr) << "the row is listed while a video is ready";
    // The video went between the listing and the tap.
    const bool adsAllowed = Game::AdsAllowed;
    // Switched off only once the row has been found, since the row is listed only while a video is
    // ready. The old value is put back at the end because the flag is shared by all tests in the
    // process.
    Game::AdsAllowed = false;
    const int64_t gems = player->HardCurrency;
    video->OnBuy();
    game.Frames(2);
    EXPECT_FALSE(AdsManager::ShowingVideo) << "no advert is waited for";
    ToastSystem* toasts = ToastSystem::Instance.Get();
    ASSERT_NE(toasts, nullptr);
    ASSERT_FALSE(toasts->toasts.empty());
    // The toast must be there after two frames, which shows that the tap is answered directly and
    // not after waiting for an advert.
    EXPECT_EQ(toasts->toasts[0].text->Content, ui::widgetlinks::LocalizedText("NOADAVAILABLE"));
    EXPECT_EQ(player->HardCurrency, gems);
    Game::AdsAllowed = adsAllowed;
}

// ---- Packs ----

TEST_F(ShopPage, AFreePackShowsFreeUntilTakenThenCountsDownToTheNext) {
    Open();
    ShopChestItem* silver = nullptr;
    for (const engine::Ref<ShopChestItem>& item : ui::Singleton<ShopUI>::Instance()->NormalChests->items)
        if (item && item->AssignedTo() && item->Tier == MetaGame::Silver) silver = item.Get();
    // The profile has no record for this pack, and a missing record means that it can be taken for
    // nothing.
    ASSERT_NE(silver, nullptr);
    EXPECT_TRUE(silver->FreeGroup->ActiveSelf()) << "never taken: free now";
    EXPECT_FALSE(silver->PriceGroup->ActiveSelf());

    auto record = std::make_shared<ShopFreePack>();
    record->type = MetaGame::Silver;
    // Five hours ahead of the real clock, so the free pack cannot become due while the test runs.
    record->nextFree = (engine::Date::Now() + engine::TimeSpan::FromHours(5)).ToBinary();
    player->FSPacks.push_back(record);
    ui::MPBehaviour<>::NotifyChange(player);
    game.Frames(2);
    EXPECT_FALSE(silver->FreeGroup->ActiveSelf());
    EXPECT_TRUE(silver->NextFreeGroup->ActiveSelf());
    // While the next free pack is pending, the price stands beside the countdown, so the pack can
    // still be bought.
    EXPECT_TRUE(silver->PriceGroup->ActiveSelf());
    EXPECT_TRUE(silver->ticking);
    // The badge is asked for with the free card pack already taken and its countdown running.
    EXPECT_FALSE(shop->HasFreeBadge()) << "a free card pack is no free part pack";
}

} // namespace
