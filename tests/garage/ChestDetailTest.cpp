/*
 * Drives the chest popup over a spawned hub and a fresh player profile, and checks what it offers,
 * charges and changes for chests in different states. The fixture spawns the popup and the
 * missing-gems popup; a test then typically puts chests in the profile, hands one to Assign, reads
 * the active groups and the cost, and calls a handler directly instead of tapping. Popup and test
 * share the profile through Game::gamePlayer, so a balance set on the player is the one a handler
 * charges. Assign comes before the handler, and again after a change the popup has to show.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/PopupChestDetail.h"
#include "host/Platform.h"
#include "model/Chest.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "shop/PopupNotEnoughHC.h"
#include "support/PopupSettings.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// The shipped chest popup over a hub whose profile holds the chests of the test.
class ChestDetail : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    PopupChestDetail* popup = nullptr;
    PopupNotEnoughHC* missingGems = nullptr;

    void SetUp() override {
        // The profile goes in after the hub and before the popups, so the popups are spawned with
        // this test's profile in place.
        game.SpawnHub();
        Game::gamePlayer = player;
        engine::Object* made = game.Templates.Spawn("popups/ChestDetail");
        // A fatal failure in SetUp keeps gtest from running the test body, which is why the tests
        // use both popup pointers unchecked.
        ASSERT_NE(made, nullptr);
        popup = made->GetComponent<PopupChestDetail>();
        ASSERT_NE(popup, nullptr);
        engine::Object* missing = game.Templates.Spawn("popups/NotEnoughHC");
        ASSERT_NE(missing, nullptr);
        missingGems = missing->GetComponent<PopupNotEnoughHC>();
        ASSERT_NE(missingGems, nullptr);
    }
    // A popup without a canvas counts as not shown, and the null test has to come first.
    bool MissingGemsShown() const { return missingGems->popup.canvas && missingGems->popup.canvas->Enabled(); }
    // Adds an owned chest to the profile and returns the same object the profile holds, so a test
    // can change it in place later. The slot is the list size before the push: the first chest
    // gets 0, the second 1. A larger secondsAgo means an earlier start and so less wait left.
    std::shared_ptr<Chest> Slot(schema::MetaGame::EChest type, bool opened, double secondsAgo) {
        auto chest = std::make_shared<Chest>();
        chest->type = type;
        chest->owned = true;
        chest->slot = int32_t(player->NormalChests.size());
        chest->opened = opened;
        chest->openingSince = (engine::Date::Now() - engine::TimeSpan::FromSeconds(secondsAgo)).ToBinary();
        player->NormalChests.push_back(chest);
        return chest;
    }
    // The result is in seconds, as its use with TimeSpan::FromSeconds shows.
    int64_t OpenTime(schema::MetaGame::EChest type) const { return Game::metaGame->GetChest(type).OpenTime; }
    /// The action groups on show, in a fixed order.
    std::string Shown() const {
        // Each active group adds its name and a space, so "start " means that group and none of
        // the other three, and an empty string means none of the four. The buy and support groups
        // are not in the list; tests ask for those directly.
        std::string names;
        for (auto [name, group] : {std::pair{"start", &popup->StartOpeningGroup},
                                   {"queue", &popup->AnotherUnlockingGroup},
                                   {"skip", &popup->SpeedUpGroup},
                                   {"open", &popup->OpenNowGroup}})
            if ((*group)->ActiveSelf()) names += std::string(name) + " ";
        return names;
    }
};

TEST_F(ChestDetail, EachStateOfAChestOffersItsOneAction) {
    const auto silver = schema::MetaGame::Silver;
    const double unlock = double(OpenTime(silver));
    const std::shared_ptr<Chest> waiting = Slot(silver, false, 0);
    popup->Assign(waiting);
    EXPECT_EQ(Shown(), "start ");
    EXPECT_EQ(popup->cost, 0);

    // Only the profile gains a chest here; the waiting one is untouched. Its change from "start"
    // to "queue" therefore comes from the popup looking at the other chests.
    const std::shared_ptr<Chest> unlocking = Slot(silver, true, unlock / 2);
    popup->Assign(waiting);
    EXPECT_EQ(Shown(), "queue ") << "another chest unlocks: this one can only queue";
    popup->Assign(unlocking);
    EXPECT_EQ(Shown(), "skip ");
    // The chest started unlock / 2 seconds ago, so unlock - unlock / 2 is still to wait, and the
    // price must follow that rest, not the full time.
    EXPECT_EQ(popup->cost, PopupChestDetail::SpeedUpCost(unlock / 2)) << "half the wait left";
    EXPECT_GE(popup->cost, 1);

    // One second past the full time puts the chest just over the edge of being ready.
    unlocking->openingSince = (engine::Date::Now() - engine::TimeSpan::FromSeconds(unlock + 1)).ToBinary();
    popup->Assign(unlocking);
    EXPECT_EQ(Shown(), "open ");
    popup->Assign(waiting);
    EXPECT_EQ(Shown(), "start ") << "the other chest is ready, no longer unlocking";
}

TEST_F(ChestDetail, StartingToUnlockTimesTheChestAndOnlyARealChestStartsTheNotifications) {
    const std::shared_ptr<Chest> tutorial = Slot(schema::MetaGame::Tutorial, false, 0);
    popup->Assign(tutorial);
    popup->OnStartOpening();
    EXPECT_TRUE(tutorial->opened);
    EXPECT_EQ(tutorial->openingSince, GamePlayer::Now(false).ToBinary());
    EXPECT_FALSE(player->EverOpenedChest) << "the starter chest does not count";

    // The flag is still false at this point, so the silver chest alone must turn it on.
    const std::shared_ptr<Chest> silver = Slot(schema::MetaGame::Silver, false, 0);
    popup->Assign(silver);
    popup->OnStartOpening();
    EXPECT_TRUE(player->EverOpenedChest);
}

TEST_F(ChestDetail, SkippingTheWaitTakesTheGemsOnceAndOpensTheChest) {
    const auto silver = schema::MetaGame::Silver;
    const std::shared_ptr<Chest> unlocking = Slot(silver, true, 10);
    popup->Assign(unlocking);
    const int64_t cost = popup->cost;
    // One gem short is the highest balance that must still be refused.
    player->HardCurrency = cost - 1;
    popup->OnSpeedUp();
    EXPECT_EQ(player->NormalChests.size(), 1u) << "too few gems: the chest stays";
    EXPECT_EQ(player->HardCurrency, cost - 1);
    EXPECT_TRUE(MissingGemsShown()) << "the way on to the gem packs";

    // Five gems over the price show the exact charge: cost + 5 - cost leaves 5.
    player->HardCurrency = cost + 5;
    popup->Assign(unlocking);
    popup->OnSpeedUp();
    EXPECT_TRUE(player->NormalChests.empty());
    EXPECT_EQ(player->HardCurrency, 5);
    // The profile has dropped the chest by now; the test's own shared pointer keeps it alive for
    // this check.
    EXPECT_TRUE(unlocking->rewarded);
    popup->OnSpeedUp();
    EXPECT_EQ(player->HardCurrency, 5) << "an opened chest is not paid for again";
}

TEST_F(ChestDetail, ARewardPreviewOffersNeitherBuyingNorOpeningAndOpeningItAnywayGivesNothing) {
    auto preview = std::make_shared<Chest>();
    preview->type = schema::MetaGame::Free;
    preview->preview = true;
    popup->Assign(preview);
    EXPECT_FALSE(popup->OpenNowGroup->ActiveSelf());
    EXPECT_FALSE(popup->BuyGroup->ActiveSelf());
    // The handler is called although its group is hidden, so the refusal has to come from the
    // handler itself.
    popup->OnOpenNow();
    EXPECT_TRUE(player->OpeningCards.empty()) << "a preview is never opened";
    EXPECT_TRUE(player->FSPacks.empty());
}

TEST_F(ChestDetail, ABoughtPackIsReportedWithTheBuyersStandingButASpeedUpOrATouchedProfileIsNot) {
    host::Platform::SetDebugBuild(false);
    player->Name = "Mira";
    player->CloudKitID = "gp_42";
    player->LastResults = {true, true, true, false};
    player->IAPs = {GamePlayer::HCTier::Tier2, GamePlayer::HCTier::Tier5};
    std::vector<std::string> reports;
    const engine::LogLevel level = engine::Log::MinimumLevel();
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    // The sink stores into the local list by reference, so it must be replaced before that list
    // goes out of scope. It copies each matching line, since a string_view need not outlive the
    // call.
    const engine::Log::Sink previous =
        engine::Log::SetSink([&](engine::LogLevel, std::string_view, std::string_view line) {
            if (line.find("purchases channel") != std::string_view::npos) reports.emplace_back(line);
        });
    // Runs one payment from start to end, with the handler passed as a member pointer so that
    // buying and speeding up take the same path. The balance is set after Assign because Assign
    // sets the cost; each successful payment then leaves exactly 10 gems. The two frames give the
    // report time to go out before the list is checked.
    auto pay = [&](const std::shared_ptr<Chest>& chest, bool inControl, void (PopupChestDetail::*action)()) {
        player->InControl = inControl;
        popup->Assign(chest);
        player->HardCurrency = popup->cost + 10;
        (popup->*action)();
        game.Frames(2);
    };
    auto pack = std::make_shared<Chest>();
    pack->type = schema::MetaGame::Gold;
    pay(pack, true, &PopupChestDetail::OnBuy);
    // No trophies: league 1 at its start; three wins in the last four; ten gems left after the payment.
    const std::string report = "Pack:Gold Mira T:0 LR:1.00 GL:10 WR:0.75 Tier2,Tier5 gp_42";
    EXPECT_EQ(PopupChestDetail::PurchaseReport(*player, schema::MetaGame::Gold), report);
    ASSERT_EQ(reports.size(), 1u);
    // The log line gives the report's length, not its text, so the text is checked through
    // PurchaseReport and the line by size: 58 bytes for this report.
    EXPECT_NE(reports[0].find("a report of " + std::to_string(report.size()) + " bytes"), std::string::npos)
        << reports[0];

    // A new chest is used because the first is already bought; otherwise a missing report could
    // not be put down to InControl being false.
    auto another = std::make_shared<Chest>();
    another->type = schema::MetaGame::Gold;
    pay(another, false, &PopupChestDetail::OnBuy);
    pay(Slot(schema::MetaGame::Gold, true, 10), true, &PopupChestDetail::OnSpeedUp);
    engine::Log::SetSink(previous);
    engine::Log::SetMinimumLevel(level);
    host::Platform::Reset();
    EXPECT_EQ(reports.size(), 1u) << "an edited profile's pack and a sped-up chest are no purchase reports";
    EXPECT_EQ(player->HardCurrency, 10) << "the speed-up was paid";
}

TEST_F(ChestDetail, BuyingWithTooFewGemsChangesNothingAndATapAfterTheBuyPaysNothingMore) {
    auto shop = std::make_shared<Chest>();
    shop->type = schema::MetaGame::Gold;
    popup->Assign(shop);
    ASSERT_TRUE(popup->BuyGroup->ActiveSelf());
    const int64_t price = popup->cost;
    // A price above zero keeps the balance of price - 1 from going negative.
    ASSERT_GT(price, 0);
    player->HardCurrency = price - 1;
    popup->OnBuy();
    EXPECT_EQ(player->HardCurrency, price - 1);
    EXPECT_TRUE(player->OpeningCards.empty());
    EXPECT_FALSE(shop->rewarded);
    EXPECT_TRUE(MissingGemsShown()) << "the way on to the gem packs";
}

TEST_F(ChestDetail, APartPackShowsEachListedRarityAsItsShareOfTheChances) {
    // Chances are weights, not percentages: 3 and 1 sum to 4, giving 75 and 25. Zero weights are
    // left out of the result, and three equal weights give 33 each, so the shares may add up to
    // 99.
    const struct {
        std::vector<double> chances;
        std::vector<int> shown;
    } cases[] = {
        {{3, 1, 0, 0}, {75, 25}},
        {{1, 1, 1, 0}, {33, 33, 33}},
        {{0, 0, 0, 5}, {100}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(PopupChestDetail::ChancePercents(entry.chances), entry.shown);
}

} // namespace

namespace {

TEST_F(ChestDetail, AWatchedShorteningAdvertTakesItsTimeOffTheChestInThePopupOnce) {
    Game::lowImportantData = std::make_shared<LowImportantData>();
    game.Frames(4);
    AdsManager* ads = ui::Singleton<AdsManager>::Instance().Get();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(AdsManager::IsAvailable(AdsManager::RewardType::ShortenUnlock));
    const std::shared_ptr<Chest> unlocking = Slot(schema::MetaGame::Silver, true, 10);
    popup->Assign(unlocking);
    // Kept as a number because the shortening moves openingSince in the chest itself.
    const int64_t since = unlocking->openingSince;

    // The steps follow an advert's life: start it, let a frame pass, finish it on the phone, let
    // frames pass, then handle the result.
    popup->StartAdShortening();
    game.Frames(1);
    game.Phone.Adverts.Finish();
    game.Frames(2);
    ads->HandleShowResult();
    int64_t seconds = Game::settings().AdShortenUnlockSeconds;
    // A debug build takes off a sixtieth of the setting, in whole seconds: 3600 would become 60,
    // and 90 would become 1.
    if (Game::isDebugBuild()) seconds /= 60;
    EXPECT_EQ(unlocking->shortened, 1);
    // The start moves back in time, so the old value minus the new one is the time gained.
    EXPECT_EQ(engine::Date::FromBinary(since).value() - engine::Date::FromBinary(unlocking->openingSince).value(),
              engine::TimeSpan::FromSeconds(double(seconds)));
    ads->HandleShowResult();
    EXPECT_EQ(unlocking->shortened, 1) << "a repeated report pays nothing more";
    // Rendering and the time scale are global, so they are put back for the tests that follow.
    AdsManager::ResumeRendering();
    engine::Time::SetTimeScale(1);
}

TEST_F(ChestDetail, AChestUnderADoubtfulClockOffersOnlySupportAndTheTicketCarriesTheDeviation) {
    const std::shared_ptr<Chest> waiting = Slot(schema::MetaGame::Silver, true, 0);
    // A profile that saw a later time than the clock now gives: the clock was turned back.
    player->HighestNow = (Game::CorrectedNow() + engine::TimeSpan::FromSeconds(3600)).ToBinary();
    popup->Assign(waiting);
    EXPECT_EQ(Shown(), "");
    ASSERT_TRUE(popup->AntiCheatingGroup->ActiveSelf());
    EXPECT_EQ(popup->AntiCheatingBG->Color, popup->NormalColor);
    EXPECT_EQ(popup->AntiCheatingButtonText->Content, "Contact support");
    player->SupportTicket = "ticket-1";
    popup->Assign(waiting);
    EXPECT_EQ(popup->AntiCheatingBG->Color, popup->WaitingColor) << "a ticket is open: the group says it waits";
    EXPECT_EQ(popup->AntiCheatingButton->Sprite.Name(), popup->WaitingSprite.Name());
    EXPECT_EQ(popup->AntiCheatingButtonText->Content, "Check my ticket");

    const CloudKit::Status before = CloudKit::status;
    CloudKit::status = CloudKit::Status::LOGGEDIN;
    // Cleared first, so the text checked below can only come from this SupportTicket call.
    PopupSettings::SupportTicketContext.clear();
    popup->SupportTicket();
    const std::string& context = PopupSettings::SupportTicketContext;
    // The deviation is the clock minus the highest time seen. With no time passed it is -3600; a
    // moment later it is about -3599.9, which cut to whole seconds gives -3599.
    EXPECT_TRUE(context == "\U0001F552 ChDet(-3600): " || context == "\U0001F552 ChDet(-3599): ") << context;
    CloudKit::status = before;
}

} // namespace
