/*
 * Exercises the shop's special deals from the choice of deals, through the cards and popups that
 * show them, to the rewards and records a purchase leaves on the player's profile. The rule tests
 * work on the bare hub and call the static functions directly, while the screen tests first call
 * Open, which loads the meta scene and adopts the profile made there. Purchases leave a record in
 * BoughtSpecialDeals, and its processed flag separates a pack still waiting from one handed out.
 * Selection, the cards and the repeat-purchase rules read that same profile, so the tests change
 * it, announce the change and then look at the cards. Time passes only as the tests run frames.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Contains.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "garage/PopupChestDetail.h"
#include "meta/PopupRevealCard.h"
#include "model/FriendData.h"
#include "model/SeasonData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialDealState.h"
#include "model/SpecialReward.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "shop/PopupSpecialDeal.h"
#include "shop/PopupSpecialReward.h"
#include "shop/PopupToday.h"
#include "shop/ShopUI.h"
#include "shop/SpecialDealPoster.h"
#include "shop/SpecialDealUI.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/effects/UIParticles.h"
#include "ui/pages/HSnapSwiping.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using testsupport::HubWorld;
using MetaGame = schema::MetaGame;

namespace {

// Builds a purchase record as a past purchase would have left it, so a test can start in the
// middle of a deal's life. The id is the record id, which can differ from the deal id, as in
// "Season-5" for the deal "Season".
std::shared_ptr<SpecialDealState> Record(const std::string& id, bool processed) {
    auto state = std::make_shared<SpecialDealState>();
    state->id = id;
    state->processed = processed;
    return state;
}

// Looks the deal up in the live settings, so the expectations depend on the shipped data. A null
// result stands for an id that is not shipped, which the poster test relies on.
std::shared_ptr<SpecialDealData> Shipped(const std::string& id) {
    return SpecialDealData::GetByName(Game::settings().SpecialDeals(), id);
}

// Works for any popup type with a popup member that owns a canvas. The canvas is checked for null
// first, so a popup without one counts as closed.
template <class T>
bool IsOpen(const T& popup) {
    return popup.popup.canvas && popup.popup.canvas->Enabled();
}

// Enough trophies to leave the first league; the shipped starter pack is expected on offer at this
// count.
constexpr int32_t SecondLeagueTrophies = 100;

/// The shipped meta scene over a hub whose profile the test prepares first; the shop's deal cards are looked up by
/// the object names the scene gives them.
class SpecialDeals : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    // Null until Open has run, so Card and the other shop lookups need Open first.
    ShopUI* shop = nullptr;

    // Puts a known profile and the default texts in place without loading the meta scene. Tests of
    // the static rules need no more than this and write to this profile directly.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        player->CloudKitID = "deals-tester";
    }
    // Loads the meta scene, clears whatever popups its start-up opened and points player at the
    // scene's profile. Profile values a test depends on must therefore be set after this call,
    // since player refers to another object before it.
    void Open() {
        game.LoadScene("MetaGame");
        PopupSystem::HideAllPopupsEverywhere();
        game.Frames(10);
        shop = ui::Singleton<ShopUI>::Instance().Get();
        ASSERT_NE(shop, nullptr);
        // The meta scene's start-up makes the profile it plays with; the first league sells nothing, so the tests
        // play in the second.
        player = Game::gamePlayer;
        player->CloudKitID = "deals-tester";
        player->Trophies = SecondLeagueTrophies;
        // The fields are written directly, so the change has to be announced for the shop to
        // choose its deals for the new league.
        ui::MPBehaviour<>::NotifyChange(player);
    }
    // Finds a card by the name of its scene object, skipping empty slots in the list.
    SpecialDealUI& Card(const std::string& name) {
        for (const engine::Ref<SpecialDealUI>& card : shop->specialDealInternal)
            if (card && card->GetObject().Name == name) return *card;
        // ADD_FAILURE records the failure without leaving the function, so some card still has to
        // be returned for the reference.
        ADD_FAILURE() << "no deal card " << name;
        return *shop->specialDealInternal.front();
    }
    // A missing text reads as empty, so a comparison fails with a message instead of dereferencing
    // null.
    static std::string Shown(const engine::Ref<engine::Text>& text) { return text ? text->Content : std::string(); }
};

// ---- Taking a deal ----

TEST_F(SpecialDeals, ATakenDealPaysAtOnceQueuesItsItemsAndRevealsItsPackOnceTwoSecondsLater) {
    Open();
    // Starting from amounts other than zero shows that the deal adds to the balance: 5 gems become
    // 65 and 7 coins become 2007.
    player->HardCurrency = 5;
    player->SoftCurrency = 7;
    ui::MPBehaviour<>::NotifyChange(player);
    SpecialDealUI& starter = Card("StarterDeal");
    ASSERT_TRUE(starter.GetObject().ActiveSelf()) << "the second league is offered the starter pack";
    EXPECT_TRUE(starter.FeaturedAtTop);
    EXPECT_EQ(starter.GetObject().SiblingIndex(), 0) << "a featured deal heads the page";

    const int32_t chestsBefore = player->NumChestOpen;
    // Currency is paid during the call. The plate and cards only join the queue, and the record
    // stays unprocessed until the pack has been revealed.
    starter.Buy();
    EXPECT_EQ(player->HardCurrency, 5 + 60);
    EXPECT_EQ(player->SoftCurrency, 7 + 2000);
    ASSERT_EQ(player->UnprocessedRewards.size(), 2u) << "the plate first, then the cards";
    EXPECT_EQ(player->UnprocessedRewards[0]->Plate, "09_Racer");
    EXPECT_EQ(player->UnprocessedRewards[1]->Card, MetaGame::REDGHOST);
    EXPECT_EQ(player->UnprocessedRewards[1]->CardCount, 10);
    ASSERT_EQ(player->BoughtSpecialDeals.size(), 1u);
    EXPECT_FALSE(player->BoughtSpecialDeals[0]->processed);
    EXPECT_TRUE(starter.PurchaseInProgress->ActiveSelf());

    starter.Buy();
    EXPECT_EQ(player->HardCurrency, 5 + 60) << "a second tap while the pack waits takes nothing";
    // More notices while the pack waits start more give-outs; only one may reveal it.
    for (int notice = 0; notice < 3; ++notice) {
        game.Frames(20);
        ui::MPBehaviour<>::NotifyChange(player);
    }
    EXPECT_FALSE(player->BoughtSpecialDeals[0]->processed) << "the pack waits about two seconds";
    // With these 120 frames, 180 have passed since the purchase, which is past the wait.
    game.Frames(120);
    EXPECT_TRUE(player->BoughtSpecialDeals[0]->processed);
    EXPECT_EQ(player->NumChestOpen, chestsBefore + 1);
    PopupRevealCard* reveal = ui::Singleton<PopupRevealCard>::Instance().Get();
    ASSERT_NE(reveal, nullptr);
    EXPECT_TRUE(IsOpen(*reveal));
    // Leaves time for a give-out started by one of the earlier notices to finish; a second reveal
    // would raise NumChestOpen to two above the start.
    game.Frames(240);
    EXPECT_EQ(player->NumChestOpen, chestsBefore + 1);
    EXPECT_FALSE(starter.GetObject().ActiveSelf()) << "a handed-out deal leaves the shop";

    // A change of language redraws every screen and grants nothing again.
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(30);
    // The JSON text is a snapshot that later changes to the live profile cannot touch. Parsing it
    // back gives the balances from before the redraw.
    const std::string before = player->ToJson();
    Game::RefreshLanguage();
    game.Frames(180);
    EXPECT_EQ(player->HardCurrency, GamePlayer::FromJson(before)->HardCurrency);
    EXPECT_EQ(player->SoftCurrency, GamePlayer::FromJson(before)->SoftCurrency);
    EXPECT_EQ(player->BoughtSpecialDeals.size(), 1u);
    EXPECT_EQ(player->NumChestOpen, chestsBefore + 1);
}

TEST_F(SpecialDeals, TheGrantPathPaysFriendGemsUpToTheCapAndLeavesARandomDealsDrawOut) {
    // The exact sum below holds only if 40 friends reach the configured cap. Were the cap 50, the
    // deal would pay for 40 friends and the expectation would fail.
    for (int friendIndex = 0; friendIndex < 40; ++friendIndex)
        player->FriendList.push_back(std::make_shared<FriendData>());
    SpecialDealData deal;
    deal.id = "FriendPack";
    deal.IAPId = "friendpack";
    deal.gems = 10;
    deal.gemsPerFriend = 3;
    deal.random = true;
    auto smoke = std::make_shared<SpecialReward>();
    smoke->smoke = "RedSmoke";
    deal.rewards = {smoke};
    // Goes straight to the grant, with no card or scene involved. It pays the profile that SetUp
    // made current.
    SpecialDealUI::HandlePurchase(deal);
    // The fixed gems and the gems per friend add up: with a cap of 20, for example, 10 + 3 * 20
    // would give 70.
    EXPECT_EQ(player->HardCurrency, 10 + 3 * Game::settings().GetMaxFriendCount());
    EXPECT_TRUE(player->UnprocessedRewards.empty()) << "a random deal's smokes are a draw of the free claim";
    ASSERT_EQ(player->BoughtSpecialDeals.size(), 1u);
    EXPECT_EQ(player->BoughtSpecialDeals[0]->id, "FriendPack");

    // The same reward is granted again with the draw switched off, so the only difference that
    // matters is random. The smoke now goes into the queue, and the new id gives this purchase a
    // record of its own.
    deal.random = false;
    deal.id = "SmokePack";
    SpecialDealUI::HandlePurchase(deal);
    ASSERT_EQ(player->UnprocessedRewards.size(), 1u);
    EXPECT_EQ(player->UnprocessedRewards[0]->Smoke, "RedSmoke");
}

TEST_F(SpecialDeals, AFreeGiftGivesOneOfItsItemsAndComesBackOnlyOnceItsWaitIsOver) {
    Open();
    SpecialDealUI& gift = Card("GiftDeal");
    // The day's rotating gift differs between players: find one who gets the weekly gift.
    for (const char* account : {"a", "b", "c", "d", "e", "f"}) {
        if (gift.AssignedTo() && gift.AssignedTo()->id == "WeeklyGift") break;
        player->CloudKitID = account;
        ui::MPBehaviour<>::NotifyChange(player);
    }
    ASSERT_TRUE(gift.GetObject().ActiveSelf());
    ASSERT_EQ(gift.AssignedTo()->id, "WeeklyGift");
    EXPECT_FALSE(gift.PriceObject->ActiveSelf());

    // The drawn item may be a smoke or an emoji, so only the sum of both lists is sure to grow by
    // one.
    const size_t itemsBefore = player->Smokes.size() + player->Emojis.size();
    gift.Buy();
    const size_t items = player->Smokes.size() + player->Emojis.size();
    EXPECT_EQ(items, itemsBefore + 1);
    ASSERT_EQ(player->BoughtSpecialDeals.size(), 1u);
    EXPECT_TRUE(player->BoughtSpecialDeals[0]->processed) << "a gift is handed out at once, without a pack";
    ASSERT_EQ(player->lastRSDs.size(), 1u) << "the claim starts the gift's wait";
    // A debug build counts a minute for each day of waiting: the weekly gift waits 7 * 60 = 420
    // seconds there and 7 * 86400 = 604800 seconds otherwise.
    const double wait = Game::isDebugBuild() ? 7 * 60.0 : 7 * 86400.0;
    // The comparison is exact, so the purchase and this line must read the same moment from the
    // clock.
    EXPECT_EQ(player->lastRSDs[0]->nextPurchase, GamePlayer::Now(true).AddSeconds(wait).ToBinary());
    ui::Singleton<PopupSpecialReward>::DoIfNotNull([](PopupSpecialReward& popup) { EXPECT_TRUE(IsOpen(popup)); });

    const std::shared_ptr<SpecialDealData> weekly = Shipped("WeeklyGift");
    EXPECT_FALSE(SpecialDealUI::CanBuy(*weekly, true));
    EXPECT_NE(gift.AssignedTo()->id, "WeeklyGift") << "the shop drops a gift once taken";
    // The shop has already moved on to another gift. Putting the weekly one back by hand shows
    // that Buy itself refuses during the wait, not just the selection.
    gift.Assign(weekly);
    gift.Buy();
    EXPECT_EQ(player->BoughtSpecialDeals.size(), 1u) << "taken, it waits";
    // Moves the end of the wait one second into the past instead of running a week of frames. The
    // notice after it makes the shop choose again.
    player->lastRSDs[0]->nextPurchase = GamePlayer::Now(true).AddSeconds(-1).ToBinary();
    ui::MPBehaviour<>::NotifyChange(player);
    ASSERT_EQ(gift.AssignedTo()->id, "WeeklyGift") << "back in the rotation once its wait is over";
    gift.Buy();
    EXPECT_EQ(player->BoughtSpecialDeals.size(), 2u) << "the old record no longer blocks it";
}

TEST_F(SpecialDeals, ADealCanBeTakenAgainOnlyByItsOwnRule) {
    const std::shared_ptr<SpecialDealData> season = Shipped("Season");
    const std::shared_ptr<SpecialDealData> tourer = Shipped("Tourer");
    ASSERT_TRUE(season && tourer);
    // A season deal's record id is the deal id, a dash and the season number. Season 5 looks for
    // "Season-5" and is blocked by it; season 6 looks for "Season-6" and finds nothing.
    player->SeasonSDAvail = 5;
    player->BoughtSpecialDeals.push_back(Record("Season-5", true));
    EXPECT_FALSE(SpecialDealUI::CanBuy(*season, true));
    player->SeasonSDAvail = 6;
    EXPECT_TRUE(SpecialDealUI::CanBuy(*season, true)) << "the next season's id is a fresh record";

    EXPECT_FALSE(SpecialDealUI::CanBuy(*tourer, true)) << "the tourer follows the starter pack";
    // With false as the second argument the required earlier deal is not asked for, so the same
    // profile gives the opposite answer.
    EXPECT_TRUE(SpecialDealUI::CanBuy(*tourer, false));
    player->BoughtSpecialDeals.push_back(Record("Starter", true));
    EXPECT_TRUE(SpecialDealUI::CanBuy(*tourer, true));

    SpecialDealData unlimited;
    unlimited.id = "Refill";
    unlimited.unlimited = true;
    player->BoughtSpecialDeals.push_back(Record("Refill-0", false));
    // The number in an unlimited deal's record id moves on once the purchase is processed:
    // "Refill-0" is done, so the next record is "Refill-1" and nothing blocks it.
    player->SetSpecialDealProcessed("Refill-0");
    EXPECT_EQ(unlimited.GetRecordID(*player), "Refill-1");
    EXPECT_TRUE(SpecialDealUI::CanBuy(unlimited, true)) << "each processed purchase renews an unlimited deal";
    // The overload that takes an id has to answer false for an unknown deal rather than fail on
    // the lookup.
    EXPECT_FALSE(SpecialDealUI::CanBuy("NoSuchDeal", false));
}

TEST_F(SpecialDeals, AWaitingPackIsFoundByItsDealIdAfterTheSeasonMovedOn) {
    const std::shared_ptr<SpecialDealData> season = Shipped("Season");
    ASSERT_TRUE(season);
    player->BoughtSpecialDeals.push_back(Record("Season-5", false));
    player->SeasonSDAvail = 6;
    // The profile is in season 6, so a search for the current record id "Season-6" would miss the
    // pack. The waiting record must be matched through the deal it belongs to, or a paid pack
    // would be lost when the season changes.
    const std::shared_ptr<SpecialDealState> waiting = SpecialDealUI::ShouldProcess(*season);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->id, "Season-5");
    // Passing no cards lets the selection run without the scene.
    const ShopUI::DealList shown = ShopUI::SelectDeals(*player, Game::settings().SpecialDeals(), {}, "");
    EXPECT_TRUE(std::ranges::any_of(shown, [](const auto& deal) { return deal->id == "Season"; }))
        << "a deal whose pack waits stays on offer until it is handed out";
    player->BoughtSpecialDeals.push_back(Record("MusclePack", false));
    const std::shared_ptr<SpecialDealData> bundle = Shipped("MuscleVsStreet");
    ASSERT_TRUE(bundle);
    // The record carries the id of the pack taken, not of the bundle, so the bundle has to look
    // through its sub-deals as well.
    EXPECT_EQ(SpecialDealUI::ShouldProcess(*bundle)->id, "MusclePack") << "a sub-deal's record is its bundle's";
}

// ---- The shop's choice ----

TEST_F(SpecialDeals, EveryShippedDealHasACardToShowItAndEveryPosterADeal) {
    Open();
    // Guards the shipped data: a deal added to the settings without a card that lists its id in
    // SupportedDeals fails here by name.
    for (const auto& deal : Game::settings().SpecialDeals()) {
        const bool carded = std::ranges::any_of(shop->specialDealInternal, [&](const engine::Ref<SpecialDealUI>& card) {
            return card && engine::Contains(card->SupportedDeals, deal->id);
        });
        EXPECT_TRUE(carded) << deal->id;
    }
    PopupToday* today = ui::Singleton<PopupToday>::Instance().Get();
    ASSERT_NE(today, nullptr);
    // The reverse check for posters: each needs a picture that loads and may name only deals found
    // in the settings.
    for (const auto& poster : today->Posters) {
        EXPECT_TRUE(SpecialDealPoster::PosterSprite(poster->sprite)) << poster->sprite;
        for (const std::string& id : poster->deal)
            EXPECT_NE(Shipped(id), nullptr) << id;
    }
}

TEST_F(SpecialDeals, TheRotationMixesSameLeagueDealsInAndPicksInSixtyFourBits) {
    // Only the id matters to the mixing, so single letters let a whole list be compared as one
    // string.
    auto deal = [](const std::string& id) {
        auto made = std::make_shared<SpecialDealData>();
        made->id = id;
        return made;
    };
    auto ids = [](const ShopUI::DealList& list) {
        std::string joined;
        for (const auto& entry : list)
            joined += entry->id;
        return joined;
    };
    struct Case {
        std::vector<std::string> others, same;
        std::string expected;
    };
    // One same-league deal follows each of the others, and the shorter list starts over: A, B, C
    // with X gives A X B X C X. With no others, the same-league deals stand alone, each once.
    const Case cases[] = {{{"A", "B", "C"}, {"X"}, "AXBXCX"}, {{"A", "B"}, {"X"}, "AXBX"}, {{}, {"X", "Y"}, "XY"}};
    for (const Case& c : cases) {
        ShopUI::DealList others, same;
        for (const auto& id : c.others)
            others.push_back(deal(id));
        for (const auto& id : c.same)
            same.push_back(deal(id));
        EXPECT_EQ(ids(ShopUI::RotationList(others, same)), c.expected);
    }
    // INT32_MIN has no positive counterpart in 32 bits, so taking its magnitude there would
    // overflow, and a negative remainder is no valid index. The result has to stay below the count
    // given last.
    EXPECT_EQ(ShopUI::RotatingIndex(366, INT32_MIN, 7), 1u) << "the largest hash stays in range";
    EXPECT_EQ(ShopUI::RotatingIndex(100, INT32_MAX, 5), 2u);
    EXPECT_EQ(ShopUI::RotatingIndex(3, 0, 1), 0u);
}

TEST_F(SpecialDeals, ALeagueOfferIsNeverFeaturedAndRemoteSwitchesHideDeals) {
    Open();
    // The deals are copied before they are changed, because Shipped hands out the shared settings
    // object and an edit there would reach other tests.
    auto both = std::make_shared<SpecialDealData>(*Shipped("League2"));
    both->FeaturedAtTop = true;
    // Widens the offer so that the tester's second league qualifies; otherwise it could drop out
    // for its league instead of testing the featured flag.
    both->minLeague = MetaGame::League1;
    auto featured = std::make_shared<SpecialDealData>(*Shipped("Starter"));
    const ShopUI::DealList deals{both, featured};
    // Besides returning the list, the selection sets FeaturedAtTop on the cards it is given, which
    // the next checks read.
    ShopUI::DealList shown = ShopUI::SelectDeals(*player, deals, shop->specialDealInternal, "");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(Card("LeagueDeal").FeaturedAtTop);
    EXPECT_TRUE(Card("StarterDeal").FeaturedAtTop);

    // Both switches are static and outlive the test, so each is put back right after use. The list
    // hides single deals by id, while the flag empties the whole selection.
    Game::HideSpecialDeals = {"Starter"};
    shown = ShopUI::SelectDeals(*player, deals, shop->specialDealInternal, "");
    EXPECT_EQ(shown.size(), 1u);
    Game::HideSpecialDeals.clear();
    Game::SpecialDeals = false;
    EXPECT_TRUE(ShopUI::SelectDeals(*player, deals, shop->specialDealInternal, "").empty());
    Game::SpecialDeals = true;

    // An id that no card shows must be harmless here; the starter card has to be visible
    // afterwards as before.
    shop->ScrollToSpecialDeal({"NoSuchDeal"}, 0);
    EXPECT_TRUE(shop->SpecialDealVisible("Starter"));
    EXPECT_FALSE(shop->SpecialDealVisible("Champion"));
}

// ---- What the card shows ----

TEST_F(SpecialDeals, TheCardShowsTheDiscountTheLimitLeagueAndGemsOnlyWithSomethingToGive) {
    Open();
    SpecialDealUI& card = Card("TourerDeal");
    // The shop may have hidden this card for the current league, so it is switched on by hand
    // before deals are assigned to it.
    card.GetObject().SetActive(true);
    struct Case {
        float value;
        std::string discount;
        bool badge;
    };
    // The discount follows 1 - 1 / value: 2 gives 50 percent and 5 gives 80. A value of 1 gives
    // nothing off, and 0, which cannot be divided by, must read the same; in both cases the badge
    // is hidden.
    for (const Case& c : {Case{2, "-50%", true}, Case{1, "-0%", false}, Case{0, "-0%", false}, Case{5, "-80%", true}}) {
        auto deal = std::make_shared<SpecialDealData>();
        deal->id = "Tourer";
        deal->IAPId = "tourer";
        deal->value = c.value;
        deal->maxLeague = MetaGame::League5;
        deal->limitText = schema::Localization::SPECIALDEALUNTIL_0LEAGUE;
        deal->gemsPerFriend = 2;
        card.Assign(deal);
        EXPECT_EQ(Shown(card.DiscountText), c.discount) << c.value;
        EXPECT_EQ(card.DiscountObject->ActiveSelf(), c.badge) << c.value;
        EXPECT_EQ(Shown(card.LimitText), "On offer until League 5");
        EXPECT_FALSE(card.HC->ActiveSelf()) << "no friend, no gems";
    }
    player->FriendList.push_back(std::make_shared<FriendData>());
    // Redraws the deal already assigned. With one friend the gems are 2 * 1 = 2, so the gem block
    // appears, where zero friends gave zero gems and hid it.
    card.ReAssign();
    EXPECT_TRUE(card.HC->ActiveSelf());
    EXPECT_EQ(Shown(card.HCCount), "2");
}

TEST_F(SpecialDeals, ACardSparklesWithItsPacksParticlesElseItsGemsOrCoinsTierAndWithNoneShowsNoEffect) {
    Open();
    SpecialDealUI& card = Card("TourerDeal");
    card.GetObject().SetActive(true);
    ASSERT_NE(card.particles, nullptr);
    struct Case {
        std::string name;
        std::function<void(SpecialDealData&)> fill;
        std::string effect;
    };
    // The first case has both a pack and gems and expects the pack's effect, which fixes the order
    // of precedence. An empty effect means the particle object is to be hidden.
    const std::vector<Case> cases = {
        {"a gold pack with gems",
         [](SpecialDealData& d) { d.givesChest = true, d.chest = MetaGame::Gold, d.gems = 60; }, "Chest_Gold"},
        {"gems alone", [](SpecialDealData& d) { d.gems = 500; }, "HC_Tier2"},
        {"coins alone", [](SpecialDealData& d) { d.coins = 2000; }, "SC_Tier2"},
        {"a plate alone",
         [](SpecialDealData& d) {
             auto plate = std::make_shared<SpecialReward>();
             plate->plate = "64_Bison";
             d.rewards.push_back(plate);
         },
         ""},
    };
    for (const Case& c : cases) {
        auto deal = std::make_shared<SpecialDealData>();
        deal->id = "Tourer";
        c.fill(*deal);
        card.Assign(deal);
        const bool shown = card.particles->GetObject().ActiveSelf();
        EXPECT_EQ(shown, !c.effect.empty()) << c.name;
        // The source's name is compared only if a source is set; the check before it has already
        // covered whether the effect is visible.
        if (shown && card.particles->sourcePS)
            EXPECT_EQ(card.particles->sourcePS->GetObject().Name, c.effect) << c.name;
    }
}

TEST_F(SpecialDeals, TheBundleOffersEachPackOnItsOwnAndItsButtonAsksToPickOne) {
    Open();
    SpecialDealUI& bundle = Card("BundleDeal");
    auto deal = Shipped("MuscleVsStreet");
    ASSERT_TRUE(deal);
    bundle.GetObject().SetActive(true);
    bundle.Assign(deal);
    EXPECT_EQ(bundle.ActiveSubs(), 2);
    EXPECT_TRUE(bundle.MiddleBlock->ActiveSelf());
    // The bundle's own button only asks the player to choose, so no record may appear. The
    // purchase happens through the sub-deal's index.
    bundle.Buy();
    EXPECT_TRUE(player->BoughtSpecialDeals.empty()) << "the bundle itself is not taken";
    bundle.BuySubDeal(0);
    ASSERT_EQ(player->BoughtSpecialDeals.size(), 1u);
    EXPECT_EQ(player->BoughtSpecialDeals[0]->id, "MusclePack");
    player->SetSpecialDealProcessed("MusclePack");
    // Marking the record as processed does not redraw the card by itself here, so it is asked to
    // read the profile again. One side is left, and the middle block goes since it needs both.
    bundle.ReAssign();
    EXPECT_EQ(bundle.ActiveSubs(), 1);
    EXPECT_FALSE(bundle.MiddleBlock->ActiveSelf());
    EXPECT_FALSE(bundle.SubSpecialDeals[0].Go->ActiveSelf()) << "the side taken leaves";
    EXPECT_TRUE(bundle.SubSpecialDeals[1].Go->ActiveSelf());
}

// ---- Popups ----

TEST_F(SpecialDeals, TheDealPopupAdvertisesAShownCardsDealAndAClosedOneMovesNothing) {
    Open();
    PopupSpecialDeal* popup = ui::Singleton<PopupSpecialDeal>::Instance().Get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(PopupSpecialDeal::DealOnOffer(true), nullptr) << "no season deal on offer";
    const std::shared_ptr<SpecialDealData> offered = PopupSpecialDeal::DealOnOffer(false);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->id, "Starter");
    popup->Assign(offered);
    popup->popup.Show();
    game.Frames(30);
    // The number comes from the chest table for the second league, so the test keeps up with
    // balance changes and still proves which league is used.
    EXPECT_EQ(Shown(popup->ContainsText),
              "Contains at least " +
                  std::to_string(Game::metaGame->GetChest(MetaGame::Gold).GetCards(MetaGame::League2)) + " cards");
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(30);
    // Moves the pager away from the shop. Redrawing the popup while it is closed must leave the
    // pager on this page, since a language change can redraw closed popups too.
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { pager.ScrollTo(std::string("MainPage"), 0.0f, true); });
    game.Frames(30);
    popup->ReAssign();
    game.Frames(30);
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { EXPECT_EQ(pager.SnappedPageName(), "MainPage"); });

    // Assigned again before buying, so the purchase does not depend on what the redraw of the
    // closed popup left behind.
    popup->Assign(offered);
    popup->Buy();
    ASSERT_EQ(player->BoughtSpecialDeals.size(), 1u) << "the button takes the deal on the shop's card";
    EXPECT_EQ(player->BoughtSpecialDeals[0]->id, "Starter");
}

TEST_F(SpecialDeals, TheTodayPopupNeedsADealThatIsNoLeagueOfferAndShowsTheFeaturedOneAbove) {
    Open();
    // The flag is static, so an earlier test may have left it set; it is cleared here and again at
    // the end.
    PopupToday::shown = false;
    EXPECT_TRUE(PopupToday::ShouldBeShown()) << "the starter pack is worth the popup";
    PopupToday* today = ui::Singleton<PopupToday>::Instance().Get();
    ASSERT_NE(today, nullptr);
    // Called directly to fill the posters without going through the popup's opening.
    today->OnShow();
    EXPECT_TRUE(today->SpecialDeal->ActiveSelf());
    EXPECT_TRUE(today->PosterBottom->GetObject().ActiveSelf());
    EXPECT_EQ(today->PosterBottom->Sprite.Name(), "posters/Gift") << "below, the shop's first card: the day's gift";
    EXPECT_EQ(today->PosterTop->Sprite.Name(), "posters/Starter") << "above, the league's featured deal";
    ASSERT_TRUE(today->NameTop && today->NameBottom);
    EXPECT_EQ(today->NameTop->Content, "Starter pack") << "a poster names its deal";
    EXPECT_EQ(today->NameBottom->Content, "Free gift");

    // Leaves only league offers on the page. The flag is still clear at this point, so the refusal
    // that follows comes from the deals and not from the popup having been shown.
    for (const engine::Ref<SpecialDealUI>& card : shop->specialDealInternal)
        if (card && card->AssignedTo() && !card->AssignedTo()->leagueOffer) card->GetObject().SetActive(false);
    EXPECT_FALSE(PopupToday::ShouldBeShown()) << "league offers alone are not";
    PopupToday::SetShown();
    EXPECT_FALSE(PopupToday::ShouldBeShown());
    PopupToday::shown = false;
}

TEST_F(SpecialDeals, ADealsPackPictureShowsTheDealsPriceInTheChestPopupWhoseButtonTakesTheDeal) {
    Open();
    SpecialDealUI& starter = Card("StarterDeal");
    ASSERT_TRUE(starter.GetObject().ActiveSelf());
    starter.OnChestDetails();
    game.Frames(2);
    PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get();
    ASSERT_NE(popup, nullptr);
    // A value above 1 means there is a discount, which selects one of two price groups. The test
    // reads it from the shipped deal, so it holds whether or not the starter pack is discounted.
    const bool discounted = starter.AssignedTo()->value > 1;
    EXPECT_EQ(popup->SpecialDealDiscount->ActiveSelf(), discounted);
    EXPECT_EQ(popup->SpecialDeal->ActiveSelf(), !discounted);
    EXPECT_FALSE(popup->BuyGroup->ActiveSelf()) << "the pack is not sold for gems on its own";
    EXPECT_EQ(Shown(discounted ? popup->SpecialDealDiscountPrice : popup->SpecialDealPrice), Shown(starter.PriceText));
    if (discounted) EXPECT_EQ(Shown(popup->SpecialDealDiscountAmount), Shown(starter.DiscountText));

    player->HardCurrency = 5;
    // The popup's button must lead to the same purchase as the card's: one "Starter" record and 5
    // + 60 = 65 gems.
    popup->OnSpecialDeal();
    ASSERT_EQ(player->BoughtSpecialDeals.size(), 1u);
    EXPECT_EQ(player->BoughtSpecialDeals[0]->id, "Starter");
    EXPECT_EQ(player->HardCurrency, 5 + 60);
    game.Frames(2);
    EXPECT_FALSE(IsOpen(*popup)) << "taking the deal closes the popup";
}

} // namespace
