/*
 * Runs the league widget in a spawned hub world and checks what a finished race does to the
 * profile, to its stored copy and to the panels on show. A test first sets up the shared profile
 * and a pending result, then calls Assign() to let the widget read them. OnCollectRewards() starts
 * a routine that moves on as the test runs frames, and the widget's collecting flag tells when it
 * is over. The chest and league-change suites put tables of cases through the same fixture. Two
 * tests do without it: one has to destroy its world halfway, the other checks plain arithmetic.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "model/Chest.h"
#include "model/LeagueProgress.h"
#include "model/MetaGame.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "raceui/league/LeagueWidgetAnimationHelper.h"
#include "raceui/league/LeagueWidgetUI.h"
#include "raceui/league/PopupZoneList.h"
#include "ui/Localization.h"
#include "ui/SinkEffect.h"

#include <gtest/gtest.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif

#include <algorithm>
#include <memory>

using schema::MetaGame;
using testsupport::HubWorld;

namespace {

/// The shipped widget on a 750x1334 canvas, bound to a fresh profile in the third league (two wins a chest) with a
/// won result pending.
class LeagueWidget : public testing::Test {
protected:
    // League3 starts at 250, so the loss of 5 used by the chest cases leaves 295 and does not
    // relegate the player.
    static constexpr int32_t ThirdLeagueTrophies = 300;

    HubWorld game;
    LeagueWidgetUI* widget = nullptr;
    // The same object is published as Game::gamePlayer, so a test reads through this pointer what
    // the widget has changed.
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();

    void SetUp() override {
        game.SpawnHub();
        engine::Input::Of(game.World).SetScreen({750.0f, 1334.0f});
        engine::Object* canvas = game.World.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        widget = game.Templates.Spawn("meta/LeagueWidget", canvas)->GetComponent<LeagueWidgetUI>();
        player->Trophies = ThirdLeagueTrophies;
        // Equal to the league the trophies give, so no promotion is due unless a test lowers it.
        player->NeedToSeeLeagueAnimation = MetaGame::League3;
        // Written by this app, so that the stored copy reads back as it is.
        player->ProcessedVersion = GamePlayer::Version;
        Game::gamePlayer = player;
    }

    // Replaces the whole result, so flags such as Doubled must be set after this call, and
    // Assign() must follow before the widget shows it. Amounts left out are zero; a negative
    // trophy count stands for a loss.
    void Pending(RaceCollection::RaceCollectionState state, int32_t trophies, int32_t coins = 0, int32_t gems = 0,
                 int32_t tokens = 0, int32_t rings = 0) {
        player->RaceCollection = std::make_shared<RaceCollection>();
        player->RaceCollection->state = state;
        player->RaceCollection->Trophies = trophies;
        player->RaceCollection->SC = coins;
        player->RaceCollection->HC = gems;
        player->RaceCollection->Spintokens = tokens;
        player->RaceCollection->Rings = rings;
    }

    bool Shown(const engine::Ref<engine::Object>& object) const { return object->ActiveSelf(); }

    /// Collects and runs frames until the routine is over.
    void CollectToTheEnd() {
        // The wait stops after 1200 frames, so a routine that never ends cannot hang the run.
        // Nothing is asserted here: a caller that depends on the end has to check it through its
        // own expectations.
        widget->OnCollectRewards();
        for (int frame = 0; frame < 60 * 20 && widget->collecting; ++frame)
            game.Frames(1);
    }
};

TEST_F(LeagueWidget, CreditsEveryPartOfAResultInTheSameFrameAndOnlyOnce) {
    Pending(RaceCollection::Won, 24, 60, 3, 1, 9);
    // The 100 coins double as the marker for the moment of payment: the loop below stops in the
    // first frame in which the balance is no longer 100.
    player->SoftCurrency = 100;
    player->ChestBars = 0;
    // Taken before the collect, because the test checks that the race moves on by exactly one,
    // whatever number it started from.
    const int32_t race = player->Race();
    widget->Assign(player);
    ASSERT_TRUE(Shown(widget->CollectGroup));
    ASSERT_FALSE(Shown(widget->RaceButton));

    widget->OnCollectRewards();
    int frames = 0;
    while (player->SoftCurrency == 100 && frames < 600) {
        // A second tap while the collect runs is ignored.
        widget->OnCollectRewards();
        game.Frames(1);
        ++frames;
    }
    // 100 held plus 60 won. An assertion, since the same-frame checks below mean nothing if the
    // loop merely ran out of its 600 frames.
    ASSERT_EQ(player->SoftCurrency, 160) << "the coins were never credited";
    // Everything else changed in that same frame, so a quit from here on cannot pay the result again.
    EXPECT_EQ(player->HardCurrency, 3);
    EXPECT_EQ(player->Trophies, ThirdLeagueTrophies + 24);
    EXPECT_EQ(player->Spintokens, 1);
    // One win of the two a chest needs, so no chest award mixes into this test.
    EXPECT_EQ(player->ChestBars, 1);
    EXPECT_EQ(player->RaceCollection->state, RaceCollection::Future);
    EXPECT_EQ(player->Race(), race + 1);
    // And it is stored in that frame: a game killed while the coins still fly keeps them, and nothing is pending.
    const std::shared_ptr<GamePlayer> stored = GamePlayer::LoadOrCreate("");
    EXPECT_EQ(stored->SoftCurrency, 160);
    EXPECT_EQ(stored->Trophies, ThirdLeagueTrophies + 24);
    EXPECT_EQ(stored->ChestBars, 1);
    ASSERT_TRUE(stored->RaceCollection);
    EXPECT_EQ(stored->RaceCollection->state, RaceCollection::Future);

    // The rest of the animation runs out here, and the balances are then compared again: a second
    // credit by a later step would show as 220 coins or two bars.
    for (int frame = 0; frame < 60 * 20 && widget->collecting; ++frame)
        game.Frames(1);
    EXPECT_FALSE(widget->collecting) << "the collect routine ends";
    EXPECT_EQ(player->SoftCurrency, 160);
    EXPECT_EQ(player->Trophies, ThirdLeagueTrophies + 24);
    EXPECT_EQ(player->ChestBars, 1);
    EXPECT_TRUE(Shown(widget->RaceButton));
    EXPECT_FALSE(Shown(widget->CollectGroup));
}

TEST_F(LeagueWidget, ARaceTapDuringTheCollectAnimationIsIgnored) {
    Pending(RaceCollection::Won, 24, 60);
    widget->Assign(player);
    widget->OnCollectRewards();
    // Lets the routine get under way without finishing; the assertion that follows proves the tap
    // really falls inside it.
    game.Frames(2);
    ASSERT_TRUE(widget->IsCollecting());
    // The last level is static and may still hold a name from an earlier test, so it is emptied
    // before the tap.
    LoadingUI::LastLoadedLevel.clear();
    widget->OnRace();
    EXPECT_TRUE(LoadingUI::LastLoadedLevel.empty());
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The two conditions are nested because a preprocessor without __has_feature cannot parse the call
// at all, even behind a defined() test in the same #if.
#define SKARVOLE_SEES_FREED_MEMORY 1
#endif
#endif

TEST(LeagueWidgetCounter, AGameEndedDuringTheCounterPulseLeavesNothingOfTheWidgetBehind) {
#ifndef SKARVOLE_SEES_FREED_MEMORY
    GTEST_SKIP() << "only the address sanitizer tells freed memory";
#else
    // Held by pointer rather than by the fixture, so that the whole world can be destroyed in the
    // middle of the test.
    auto game = std::make_unique<HubWorld>();
    game->SpawnHub();
    engine::Input::Of(game->World).SetScreen({750.0f, 1334.0f});
    engine::Object* canvas = game->World.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* widget = game->Templates.Spawn("meta/LeagueWidget", canvas)->GetComponent<LeagueWidgetUI>();
    auto player = std::make_shared<GamePlayer>();
    player->Trophies = 300;
    player->NeedToSeeLeagueAnimation = MetaGame::League3;
    player->ProcessedVersion = GamePlayer::Version;
    player->ChestBars = 0;
    player->RaceCollection = std::make_shared<RaceCollection>();
    player->RaceCollection->state = RaceCollection::Won;
    player->RaceCollection->Trophies = 24;
    Game::gamePlayer = player;
    widget->Assign(player);
    widget->OnCollectRewards();
    // On to the moment the won bar's icon is punched, and the game ends there, as a phone ends it.
    auto punched = [&] {
        // An icon at rest has a scale of exactly one, so any other value means that its pulse is
        // running. Empty references are passed over.
        return std::any_of(widget->ChestCounterIcons.begin(), widget->ChestCounterIcons.end(),
                           [](const auto& icon) { return icon && icon->GetObject().LocalScale() != glm::vec3(1.0f); });
    };
    for (int frame = 0; frame < 60 * 10 && !punched(); ++frame)
        game->Frames(1);
    // Without a running pulse the world would end at an ordinary moment, and the check on the
    // memory would prove nothing about the animation.
    ASSERT_TRUE(punched());
    game.reset();
    Game::gamePlayer.reset();
    // The pointer dangles by now, and only its address is handed over; it must not be
    // dereferenced. Address sanitizer poisons freed heap memory, so an unpoisoned address means
    // that something, such as a reference held by an animation, kept the widget alive.
    EXPECT_TRUE(__asan_address_is_poisoned(widget)) << "the widget's memory is still held";
#endif
}

// One row of the chest table: the counter, the result and the occupied slots before the collect,
// then the counter and the number of chests after it.
struct ChestCase {
    const char* name;
    int32_t barsBefore;
    RaceCollection::RaceCollectionState state;
    int chestsBefore;
    int32_t barsAfter;
    int chestsAfter;
};

class LeagueChest : public LeagueWidget, public testing::WithParamInterface<ChestCase> {};

TEST_P(LeagueChest, IsAwardedOnlyFromAFullCounterAndAFreeSlot) {
    const ChestCase& shown = GetParam();
    // With another number of wins a chest, the expected bars in the table would be wrong, so the
    // test stops here instead of failing in misleading ways.
    ASSERT_EQ(LeagueWidgetUI::WinsPerChest(MetaGame::League3), 2) << "the cases assume two wins a chest";
    player->ChestBars = shown.barsBefore;
    for (int chest = 0; chest < shown.chestsBefore; ++chest) {
        auto slot = std::make_shared<Chest>();
        slot->owned = true;
        // Each chest takes its own slot, counted from 0; four of them fill the row.
        slot->slot = chest;
        player->NormalChests.push_back(slot);
    }
    // The 10 coins give a loss something to collect too. A loss with nothing picked up is closed
    // inside Assign(), and the case would then never reach the collect routine.
    Pending(shown.state, shown.state == RaceCollection::Won ? 24 : -5, 10);
    widget->Assign(player);
    CollectToTheEnd();
    // Notices keep restarting the chest animation while the counter is full; it must not pay twice.
    for (int notice = 0; notice < 3; ++notice) {
        widget->Assign(player);
        game.Frames(120);
    }
    // For example, 1 bar and a win make 2, which pays one chest and leaves 0. With four chests
    // already held the same 2 bars stay, so the award is kept for later rather than lost.
    EXPECT_EQ(player->ChestBars, shown.barsAfter);
    EXPECT_EQ(int(player->NormalChests.size()), shown.chestsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeagueChest,
    testing::Values(ChestCase{"TheWinThatFillsTheCounter", 1, RaceCollection::Won, 0, 0, 1},
                    ChestCase{"AWinShortOfAFullCounter", 0, RaceCollection::Won, 0, 1, 0},
                    ChestCase{"ALoss", 1, RaceCollection::Lost, 0, 1, 0},
                    // The full counter pays as soon as the widget shows it; the win then starts the next one.
                    ChestCase{"AWinOnACounterAlreadyFull", 2, RaceCollection::Won, 0, 1, 1},
                    ChestCase{"AFullCounterWithEverySlotTaken", 1, RaceCollection::Won, 4, 2, 4}),
    [](const testing::TestParamInfo<ChestCase>& info) { return std::string(info.param.name); });

TEST_F(LeagueWidget, TheChestFlightPaysNothingUnlessTheCounterIsFull) {
    player->ChestBars = 1;
    player->RaceCollection = std::make_shared<RaceCollection>();
    widget->Assign(player);
    // The routine is started directly, past whatever decides when to start it, so the check for a
    // full counter has to sit in FlyChest itself.
    widget->StartRoutine(LeagueWidgetUI::FlyChest(engine::Ref<LeagueWidgetUI>(widget)));
    game.Frames(60);
    EXPECT_TRUE(player->NormalChests.empty());
    EXPECT_EQ(player->ChestBars, 1);
}

TEST_F(LeagueWidget, TheChestIsStoredAsSoonAsItIsAwardedWhileItStillFlies) {
    player->ChestBars = 2;
    player->RaceCollection = std::make_shared<RaceCollection>();
    widget->Assign(player);
    widget->StartRoutine(LeagueWidgetUI::FlyChest(engine::Ref<LeagueWidgetUI>(widget)));
    // Stops in the first frame that holds a chest rather than waiting for the flight to end, so
    // the stored copy is read at the earliest moment the award exists.
    for (int frame = 0; frame < 60 && player->NormalChests.empty(); ++frame)
        game.Frames(1);
    ASSERT_EQ(player->NormalChests.size(), 1u);
    const std::shared_ptr<GamePlayer> stored = GamePlayer::LoadOrCreate("");
    EXPECT_EQ(stored->NormalChests.size(), 1u) << "a game killed during the flight keeps the chest";
    EXPECT_EQ(stored->ChestBars, 0) << "and its counter is spent, so it is not awarded again";
}

TEST_F(LeagueWidget, AFullCounterWithEverySlotTakenSaysToFreeASlot) {
    player->ChestBars = 2;
    // These chests keep their default fields; their number alone makes the row full.
    for (int chest = 0; chest < GamePlayer::ChestCount; ++chest)
        player->NormalChests.push_back(std::make_shared<Chest>());
    player->RaceCollection = std::make_shared<RaceCollection>();
    widget->Assign(player);
    EXPECT_EQ(widget->ChestCounterText->Content, Game::localization->Get("CHESTREQUIREMENTDONE"));
    // One icon for each win that a chest takes in the third league.
    EXPECT_EQ(widget->ChestCounterIcons.size(), 2u);
}

struct LeagueChangeCase {
    const char* name;
    int32_t trophiesBefore;
    int32_t pendingTrophies;
    // Goes into NeedToSeeLeagueAnimation. A league counts as never shown when it lies above this
    // one, so League4 here makes a return to League3 an old acquaintance.
    MetaGame::League seenBefore;
    MetaGame::League leagueAfter;
    /// The race of the new league: 0 for a league never shown, else one past the one stored.
    int32_t raceAfter;
};

class LeagueChange : public LeagueWidget, public testing::WithParamInterface<LeagueChangeCase> {};

TEST_P(LeagueChange, StartsANewLeagueAtItsFirstRaceOnlyWhenItWasNeverShown) {
    const LeagueChangeCase& shown = GetParam();
    player->Trophies = shown.trophiesBefore;
    player->NeedToSeeLeagueAnimation = shown.seenBefore;
    // Any value but zero would do; it makes the reset on a league change visible.
    player->SpeedChestsInLeauge = 3;
    // A race stored for every league, so that a league already played has somewhere to move on from.
    player->Races.assign(MetaGame::LeagueCount, 1);
    // The sign of the trophies picks the state, and the 10 coins take the relegation through the
    // collect panel as well.
    Pending(shown.pendingTrophies > 0 ? RaceCollection::Won : RaceCollection::Lost, shown.pendingTrophies, 10);
    widget->Assign(player);
    CollectToTheEnd();
    EXPECT_EQ(player->League(), shown.leagueAfter);
    // 240 + 24 = 264 reaches League3: with League2 seen before it starts at race 0, with League4
    // seen before the stored 1 becomes 2. 255 - 10 = 245 falls back to League2, whose stored 1
    // also becomes 2.
    EXPECT_EQ(player->Race(), shown.raceAfter);
    EXPECT_EQ(player->SpeedChestsInLeauge, 0);
}

// League2 starts at 100 trophies and League3 at 250.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeagueChange,
    testing::Values(LeagueChangeCase{"APromotionIntoALeagueNeverShown", 240, 24, MetaGame::League2, MetaGame::League3,
                                     0},
                    LeagueChangeCase{"AReturnToALeagueShownBefore", 240, 24, MetaGame::League4, MetaGame::League3, 2},
                    LeagueChangeCase{"ARelegation", 255, -10, MetaGame::League3, MetaGame::League2, 2}),
    [](const testing::TestParamInfo<LeagueChangeCase>& info) { return std::string(info.param.name); });

TEST_F(LeagueWidget, APromotionIntoALeagueNeverShownOpensTheLeagueListOnItsNewRow) {
    engine::Object* root = game.Templates.Spawn("popups/Root");
    // The list has to exist before the collect, since the test expects the widget to open this
    // very instance.
    auto* list = game.Templates.Spawn("popups/ZoneList", root)->GetComponent<PopupZoneList>();
    player->Trophies = 240;
    player->NeedToSeeLeagueAnimation = MetaGame::League2;
    Pending(RaceCollection::Won, 24, 10);
    widget->Assign(player);
    CollectToTheEnd();
    ASSERT_TRUE(list->popup.canvas->GetObject().ActiveInHierarchy()) << "the list is showing";
    // The promotion plays on after the collect routine is over, so it gets 360 more frames. The
    // league seen moves from League2 to League3 by its end.
    game.Frames(60 * 6);
    EXPECT_EQ(player->NeedToSeeLeagueAnimation, MetaGame::League3) << "its promotion ran to the end";
}

TEST_F(LeagueWidget, ALossWithNothingPickedUpIsClosedWithoutTheCollectPanel) {
    player->Trophies = 255;
    player->Races.assign(MetaGame::LeagueCount, 1);
    Pending(RaceCollection::Lost, -10);
    // No frame is run and no collect is called: everything checked below has to happen within
    // Assign() itself.
    widget->Assign(player);
    EXPECT_EQ(player->Trophies, 245);
    EXPECT_EQ(player->League(), MetaGame::League2) << "the loss moved the player down";
    EXPECT_EQ(player->RaceCollection->state, RaceCollection::Future);
    EXPECT_TRUE(Shown(widget->RaceButton));
    EXPECT_FALSE(Shown(widget->CollectGroup));
    // Race() is read after the drop to 245 trophies, so it answers for League2, where the stored 1
    // has become 2.
    EXPECT_EQ(player->Race(), 2) << "the race that moves on is the lower league's";
}

TEST_F(LeagueWidget, ShowsOnlyThePendingAmountsAboveZero) {
    // The only amount set is the 2 spin tokens; trophies, coins, gems and rings are all zero.
    Pending(RaceCollection::Won, 0, 0, 0, 2);
    widget->Assign(player);
    EXPECT_TRUE(Shown(widget->CollectGroup)) << "spin tokens alone are worth a collect";
    EXPECT_TRUE(widget->CollectSpintokens.front()->ActiveSelf());
    EXPECT_FALSE(widget->CollectSC.front()->ActiveSelf());
    EXPECT_FALSE(widget->CollectTrophies.front()->ActiveSelf());
    EXPECT_EQ(widget->CollectSpintokensText->Content, "2");
}

TEST_F(LeagueWidget, DoublingDoublesEverythingButTheTrophies) {
    Pending(RaceCollection::Won, 20, 30, 2, 1, 5);
    // Set after Pending(), which would otherwise replace it together with the result. It makes
    // Assign() offer the doubling group in place of the collect buttons.
    player->RaceCollection->Doubled = true;
    widget->Assign(player);
    EXPECT_TRUE(Shown(widget->DoublingGroup));
    EXPECT_FALSE(Shown(widget->CollectActionGroup));
    widget->DoubleRewards();
    const RaceCollection& pending = *player->RaceCollection;
    EXPECT_EQ(pending.SC, 60);
    EXPECT_EQ(pending.HC, 4);
    EXPECT_EQ(pending.Spintokens, 2);
    EXPECT_EQ(pending.Rings, 10);
    EXPECT_EQ(pending.Trophies, 20);
    EXPECT_TRUE(Shown(widget->CollectActionGroup));
}

TEST_F(LeagueWidget, GrowsOnTallScreensByUpToItsHeightIncrease) {
    player->RaceCollection = std::make_shared<RaceCollection>();
    const auto* rect = widget->GetComponent<engine::RectTransform>();
    struct Screen {
        float width, height, extra;
    };
    // The extra follows height over width, clamped at both ends: 1100/600 = 1.83 adds nothing,
    // 1200/600 = 2 adds the full increase, and 1150/600 = 1.92 lies halfway and adds half.
    // 1000/750 and 1400/600 fall outside that span and stay at 0 and 1.
    for (const Screen& screen : {Screen{600, 1100, 0}, Screen{600, 1200, 1}, Screen{600, 1150, 0.5f},
                                 Screen{750, 1000, 0}, Screen{600, 1400, 1}}) {
        engine::Input::Of(game.World).SetScreen({screen.width, screen.height});
        // The size is worked out during Assign(), so each new screen needs another call.
        widget->Assign(player);
        EXPECT_NEAR(rect->Size().y, widget->NormalHeight + screen.extra * widget->HeightIncrease, 0.01f)
            << screen.width << "x" << screen.height;
    }
}

TEST_F(LeagueWidget, FromTheHuntsLeagueOnTheHuntBarCountsUpOnceTheTrophiesLand) {
    game.Templates.Spawn("ui/Toasts");
    engine::Object* canvas = widget->GetObject().Parent();
    auto make = [&](const char* name) {
        engine::Object* object = game.World.CreateObject(name, canvas);
        object->AddComponent<engine::RectTransform>();
        return object;
    };
    LeagueWidgetAnimationHelper::RewardDisplays& displays = LeagueWidgetAnimationHelper::displays;
    engine::Object* sink = make("TrophySink");
    sink->AddComponent<engine::Image>();
    displays.ThrophyTarget = engine::Ref<SinkEffect>(sink->AddComponent<SinkEffect>());
    displays.TrophyCountText = engine::Ref<engine::Text>(make("Trophies")->AddComponent<engine::Text>());
    displays.TrophyHuntCount = engine::Ref<engine::Slider>(make("HuntBar")->AddComponent<engine::Slider>());
    displays.TrophyHuntCountText = engine::Ref<engine::Text>(make("HuntCount")->AddComponent<engine::Text>());
    displays.TrophyHuntCount->SetMaxValue(40);

    struct HuntCase {
        int32_t trophies;
        const char* shown; ///< The hunt's count after the collect.
    };
    // The hunt opens in the third league; its bar stops at its maximum.
    for (const HuntCase& hunt : {HuntCase{ThirdLeagueTrophies, "40/40"}, HuntCase{120, "untouched"}}) {
        // A marker text: if it survives the collect, the hunt bar was never written to.
        displays.TrophyHuntCountText->SetText("untouched");
        player->Trophies = hunt.trophies;
        // Keeps a promotion from starting, so only the hunt is under test in either league.
        player->NeedToSeeLeagueAnimation = player->League();
        player->TrophyHunt = 30;
        Pending(RaceCollection::Won, 24, 10);
        widget->Assign(player);
        CollectToTheEnd();
        game.Frames(60 * 3);
        // 30 + 24 = 54 is cut to the bar's maximum, giving 40/40. From 120 trophies the win leads
        // to 144, still in League2, so the text stays as it was.
        EXPECT_EQ(displays.TrophyHuntCountText->Content, hunt.shown) << hunt.trophies;
    }
    // The references point into this test's world, which is about to go, while the static
    // structure lives on into later tests.
    displays = {};
}

// Half the amount, rounded up and capped at ten: 3 gives 2, 19 gives 10, and 200 still gives 10.
TEST(LeagueRewardFlyOut, FliesAnIconForEveryTwoOfAnAmountUpToTen) {
    for (auto [amount, icons] : {std::pair{1, 1}, {2, 1}, {3, 2}, {19, 10}, {200, 10}})
        EXPECT_EQ(LeagueWidgetAnimationHelper::IconCount(amount), icons) << amount;
}

} // namespace
