/*
 * Tests solo challenge ladders, from the rules on their data up to the tile that offers them. A
 * race adds a car and a score to the player's ladder, ICItem::Refresh turns that record into one
 * state per stage, and ChallengeItem::Collect pays a stage. The items hold a snapshot, so the
 * tests refresh them after a race and before a collect. A first fixture builds small ladders with
 * round numbers, a second adds a spawned tile for waiting times, gem prices and locks. The last
 * two tests use neither and check tile layout and the shipped ladders.
 */
#include "../core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "model/ICItem.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "social/ChallengeItem.h"
#include "social/ChallengePageUI.h"
#include "social/IndividualOfferItem.h"
#include "ui/Localization.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"

#include <gtest/gtest.h>

#include <boost/describe/enum_to_string.hpp>

#include <filesystem>

using testsupport::HubWorld;

namespace {

using State = ICItem::State;

/// A ladder of `steps` coin stages of 100 coins (the last one a gold chest) with rising requirements.
std::shared_ptr<IndividualConfig> Ladder(IndividualConfig::Type type, int steps) {
    auto config = std::make_shared<IndividualConfig>();
    config->type = type;
    config->refreshTime = 3600;
    for (int i = 0; i < steps; ++i) {
        auto step = std::make_shared<ICStep>();
        // Zero coins mark a chest stage. With 5 steps, stages 0 to 3 pay 100 each, 400 in all, and
        // stage 4 pays its chest; the chest set on the coin stages plays no part.
        step->scReward = i + 1 < steps ? 100 : 0;
        step->chestReward = schema::MetaGame::Gold;
        // Requirements run 1000, 2000, 3000 and so on, so a score shows at a glance which stage it
        // would pass.
        step->requirement = 1000 * (i + 1);
        // The modulo keeps the zone within 0 to 7 however long the ladder is; a ninth stage would
        // be back at zone 0.
        step->zone = schema::MetaGame::Zone(i % 8);
        config->steps.push_back(step);
    }
    return config;
}

// A hub whose player owns three cars and is offered two ladders, style with 5 stages and bowling
// with 4. The settings hold the same style object as the fixture, so a change a test makes to it
// reaches the game too.
class SoloLadder : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    std::shared_ptr<GameSettings> settings;
    std::shared_ptr<IndividualConfig> style = Ladder(IndividualConfig::Style, 5);

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        settings = GameSettings::Prepare();
        settings->IndividualChallenges = {style, Ladder(IndividualConfig::Bowling, 4)};
        Game::SetSettings(settings);
        // Three different cars are the whole stock, so a ladder runs out of unused cars after the
        // third one.
        for (auto car : {schema::MetaGame::ROOKIE, schema::MetaGame::KOI, schema::MetaGame::PEBBLE}) {
            auto card = std::make_shared<Card>();
            card->type = car;
            card->level = 1;
            player->OwnedCards.push_back(card);
        }
        // The current view is static and outlives the fixture. Without this reset, a test that
        // ended inside a ladder would hand its view on to the next one.
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        ChallengePageUI::CurrentViewID = 0;
    }

    // Starts the style ladder and points the challenge page at it, so a test can see the page
    // return to the offers when the ladder ends. The reference leads to an entry of the player's
    // list and must not be used once the ladder has left that list.
    IndividualChallengeData& Started() {
        const int32_t index = IndividualOfferItem::StartLadder(*player, *style);
        ChallengePageUI::CurrentView = ChallengePageUI::View::INDIVIDUAL;
        ChallengePageUI::CurrentViewID = index;
        return *player->CurrentIndividualChallenge[size_t(index)];
    }

    /// A race of the next stage as the race flow records it: the car goes in at the start, the score at the end.
    static void Race(IndividualChallengeData& ladder, schema::MetaGame::ECard car, float score) {
        ladder.carsUsed.push_back(car);
        // The number of scores so far is the index of the stage being raced, so it is read before
        // the new score goes in: with two scores stored this is steps[2], requirement 3000. A
        // ladder with all its stages raced has no step left to read, so Race must not be called on
        // it.
        const int32_t requirement = ladder.config()->steps[ladder.scores.size()]->requirement;
        ladder.scores.push_back(score);
        // Meeting the requirement exactly passes: 3000 against 3000 keeps the ladder going, 999
        // against 1000 ends it. Passing the last stage does not set the flag here.
        ladder.finished = score < float(requirement);
    }

    // Refreshes the fixture's items and copies their states out. Some tests call it just for the
    // refresh, because Collect is handed an item and the items do not know of a race until then.
    std::vector<State> States(IndividualChallengeData& ladder) {
        ICItem::Refresh(items, ladder, *style);
        std::vector<State> states;
        for (const auto& item : items)
            states.push_back(item->state);
        return states;
    }

    std::vector<std::shared_ptr<ICItem>> items;
};

// collected is the index of the last paid stage, -1 for none. Stages up to it are FINISHED and
// raced ones after it TOCOLLECT. The next stage becomes CURRENT only when nothing waits to be
// collected: two raced with collected 0 leaves the third FUTURE, with collected 1 it is CURRENT.
TEST_F(SoloLadder, StagesFollowTheCarsUsedAndTheLastCollectedStage) {
    struct Case {
        const char* name;
        size_t carsUsed;
        int32_t collected;
        std::vector<State> states;
        bool finished;
    };
    const std::vector<Case> cases = {
        {"new ladder", 0, -1, {State::CURRENT, State::FUTURE, State::FUTURE, State::FUTURE, State::FUTURE}, false},
        {"one raced, not collected",
         1,
         -1,
         {State::TOCOLLECT, State::FUTURE, State::FUTURE, State::FUTURE, State::FUTURE},
         false},
        {"two raced, first collected",
         2,
         0,
         {State::FINISHED, State::TOCOLLECT, State::FUTURE, State::FUTURE, State::FUTURE},
         false},
        {"two raced and collected",
         2,
         1,
         {State::FINISHED, State::FINISHED, State::CURRENT, State::FUTURE, State::FUTURE},
         false},
        {"all raced and collected",
         5,
         4,
         {State::FINISHED, State::FINISHED, State::FINISHED, State::FINISHED, State::FINISHED},
         true},
    };
    for (const Case& c : cases) {
        IndividualChallengeData ladder;
        ladder.collected = c.collected;
        ladder.carsUsed.assign(c.carsUsed, schema::MetaGame::KOI);
        // A score of 1 is below the lowest requirement, yet the unfinished cases must stay
        // unfinished: the refresh goes by cars used and collected stages. Nothing here sets the
        // finished flag, so the true in the last case has to come from Refresh.
        ladder.scores.assign(c.carsUsed, 1.0f);
        EXPECT_EQ(States(ladder), c.states) << c.name;
        EXPECT_EQ(ladder.finished, c.finished) << c.name;
    }
    // The records are kept from render to render, so the rows bound to them stay bound.
    const ICItem* first = items.front().get();
    // The items last showed a fully collected ladder. Turning them back into a new one must change
    // their states but not the objects, hence the comparison of addresses.
    IndividualChallengeData again;
    again.collected = -1;
    States(again);
    EXPECT_EQ(items.front().get(), first);
}

// Walks one ladder to its end: four coin stages bring 4 x 100 = 400, then the fifth pays a chest
// and takes the ladder off the player's list.
TEST_F(SoloLadder, EachPassedStagePaysOnceInOrderAndTheLastOneEndsTheLadder) {
    IndividualChallengeData& ladder = Started();
    EXPECT_EQ(ladder.collected, -1);
    EXPECT_EQ(ladder.retryCount.size(), style->steps.size());

    Race(ladder, schema::MetaGame::ROOKIE, 1200);
    States(ladder);
    ASSERT_EQ(items[0]->state, State::TOCOLLECT);
    EXPECT_TRUE(ChallengeItem::Collect(*player, ladder, *items[0]));
    // There is no refresh between the two taps, so the refusal cannot rely on the items having
    // been rebuilt.
    EXPECT_FALSE(ChallengeItem::Collect(*player, ladder, *items[0])) << "a second tap pays nothing";
    EXPECT_EQ(player->SoftCurrency, 100);
    EXPECT_EQ(States(ladder)[1], State::CURRENT);
    EXPECT_FALSE(ChallengeItem::Collect(*player, ladder, *items[1])) << "a stage not yet raced pays nothing";

    for (int stage = 1; stage < 4; ++stage) {
        // Scores of 2000, 3000 and 4000 equal the requirements of stages 1 to 3, which covers the
        // boundary where an exact score passes. The same car can go in three times because Race
        // does not compare it with earlier ones.
        Race(ladder, schema::MetaGame::KOI, float(1000 * (stage + 1)));
        States(ladder);
        ASSERT_TRUE(ChallengeItem::Collect(*player, ladder, *items[size_t(stage)])) << stage;
    }
    EXPECT_EQ(player->SoftCurrency, 400);
    ASSERT_EQ(player->CurrentIndividualChallenge.size(), 1u);
    Race(ladder, schema::MetaGame::PEBBLE, 9000);
    States(ladder);
    // This collect ends the ladder, so the checks after it read the player and the page and no
    // longer touch the ladder reference. The copied pointer keeps the item alive through the call.
    const std::shared_ptr<ICItem> last = items[4];
    EXPECT_TRUE(ChallengeItem::Collect(*player, ladder, *last)) << "the chest stage opens its chest";
    EXPECT_EQ(player->SoftCurrency, 400) << "a chest stage pays no coins of its own";
    EXPECT_TRUE(player->CurrentIndividualChallenge.empty());
    EXPECT_EQ(ChallengePageUI::CurrentView, ChallengePageUI::View::OFFERS);
}

// A score of 999 misses the first requirement by one. The stage still reads TOCOLLECT, so that
// state alone gives no right to pay: Collect has to refuse, and the coins stay at 0.
TEST_F(SoloLadder, ALostStageEndsTheLadderWithoutPay) {
    IndividualChallengeData& ladder = Started();
    Race(ladder, schema::MetaGame::ROOKIE, 999);
    const std::vector<State> states = States(ladder);
    EXPECT_EQ(states[0], State::TOCOLLECT) << "the lost stage stays where the ladder ended";
    EXPECT_TRUE(ladder.finished);
    EXPECT_FALSE(ChallengeItem::Collect(*player, ladder, *items[0]));
    EXPECT_EQ(player->SoftCurrency, 0);
}

// A style stage takes its own id as seed, here 3, while a bowling item with its id untouched gets
// 1000. PrepareRace leaves its result in static fields of LoadingUI, so the second call overwrites
// the first and each set of checks has to follow its own call.
TEST_F(SoloLadder, AStageRacesOnItsZoneWithItsSeedAndNeedsACarNotYetUsed) {
    ICItem bowling;
    bowling.type = IndividualConfig::Bowling;
    ChallengeItem::PrepareRace(bowling);
    EXPECT_EQ(LoadingUI::TrackGenerationSeed, 1000);
    EXPECT_EQ(LoadingUI::SubMode, LoadingUI::GameSubmode::BOWLINGCHALLENGE);
    // The type stays at its default, which is expected to race as a style stage.
    ICItem styleStage;
    styleStage.id = 3;
    ChallengeItem::PrepareRace(styleStage);
    EXPECT_EQ(LoadingUI::TrackGenerationSeed, 3);
    EXPECT_EQ(LoadingUI::SubMode, LoadingUI::GameSubmode::STYLECHALLENGE);
    EXPECT_EQ(LoadingUI::Mode, LoadingUI::GameMode::CHALLENGE);

    IndividualChallengeData& ladder = Started();
    // The cars are written in directly, without scores, since only their comparison with the owned
    // cards matters here: two of three used leaves one, three of three leaves none.
    ladder.carsUsed = {schema::MetaGame::ROOKIE, schema::MetaGame::KOI};
    EXPECT_FALSE(ChallengeItem::NoCarsLeft(*player, ladder));
    ladder.carsUsed.push_back(schema::MetaGame::PEBBLE);
    EXPECT_TRUE(ChallengeItem::NoCarsLeft(*player, ladder)) << "three cars owned, three used";
}

// One coin still flies one icon, the 100 coins of a ladder stage fly 4, and 10000 reach the cap of
// 15.
TEST_F(SoloLadder, CoinRewardsFlyAtMostFifteenIcons) {
    EXPECT_EQ(ChallengeItem::CoinIcons(1), 1);
    EXPECT_EQ(ChallengeItem::CoinIcons(100), 4);
    EXPECT_EQ(ChallengeItem::CoinIcons(10000), 15);
}

// Adds a live tile to the ladder fixture. The scene owns the tile, so the raw pointer is good only
// as long as that scene, and a test that loads another one has to spawn its own.
class SoloTile : public SoloLadder {
protected:
    IndividualOfferItem* tile = nullptr;

    void SetUp() override {
        // The base has to run first, since it spawns the hub and sets the player used below. A
        // failed ASSERT in SetUp keeps the test body from running, so the tests can use tile
        // without checking it.
        SoloLadder::SetUp();
        engine::Object* made = game.Templates.Spawn("social/SoloTile");
        ASSERT_NE(made, nullptr);
        made->SetActive(true);
        tile = made->GetComponent<IndividualOfferItem>();
        ASSERT_NE(tile, nullptr);
        // So many trophies keep the league lock out of the way, and one gem a minute makes the
        // price equal to the minutes left.
        player->Trophies = 100000;
        Game::metaGame->_Cards->SpeecUpHCPerMin = 1.0;
    }
    std::string Status() const { return tile->StatusText->Content; }
};

TEST_F(SoloTile, AfterALadderTheTileCountsDownAndStartsAtOnceForGems) {
    tile->Assign(style);
    EXPECT_EQ(tile->status, IndividualOfferItem::READYTOSTART);
    tile->OnClick();
    ASSERT_EQ(player->CurrentIndividualChallenge.size(), 1u);
    EXPECT_EQ(ChallengePageUI::CurrentView, ChallengePageUI::View::INDIVIDUAL);
    tile->Assign(style);
    EXPECT_EQ(tile->status, IndividualOfferItem::ACTIVE);

    // The ladder ends; the refresh time runs from its start, so the tile waits out the rest of the hour.
    player->CurrentIndividualChallenge.clear();
    // The ladder refreshes after 3600 seconds, so 600 seconds in leaves 3000, which is 50 minutes
    // and 50 gems. Status and price are brought up to date by Assign, so it is repeated after the
    // clock moves.
    game.Clock.AdvanceSeconds(600);
    tile->Assign(style);
    EXPECT_EQ(tile->status, IndividualOfferItem::WAITING);
    EXPECT_EQ(tile->price, 50) << "50 minutes left at a gem a minute";
    EXPECT_NE(Status().find("50"), std::string::npos) << Status();

    player->HardCurrency = 49;
    tile->SpeedUpJoin();
    EXPECT_TRUE(player->CurrentIndividualChallenge.empty()) << "too few gems: nothing starts";
    EXPECT_EQ(player->HardCurrency, 49);

    player->HardCurrency = 60;
    // The statistics may be absent; then the old total counts as 0 and the check after the
    // purchase is skipped.
    const int64_t spentBefore = Game::lowImportantData ? Game::lowImportantData->TotalGemsOnChallenges : 0;
    tile->SpeedUpJoin();
    ASSERT_EQ(player->CurrentIndividualChallenge.size(), 1u);
    EXPECT_EQ(player->HardCurrency, 10);
    if (Game::lowImportantData) EXPECT_EQ(Game::lowImportantData->TotalGemsOnChallenges, spentBefore + 50);
    tile->SpeedUpJoin();
    EXPECT_EQ(player->HardCurrency, 10) << "a ladder in progress is opened, not bought again";

    player->CurrentIndividualChallenge.clear();
    // Exactly the refresh time has passed since the gem start, so the limit itself already counts
    // as ready.
    game.Clock.AdvanceSeconds(3600);
    tile->Assign(style);
    EXPECT_EQ(tile->status, IndividualOfferItem::READYTOSTART) << "an hour after the gem start";
}

// Makes the purchase through the real popup: a tap on a waiting tile opens it and OnGem pays. With
// 49 gems nothing starts; with 60 the price of 50 leaves 10, and the popup has to go, or it would
// cover the ladder just opened.
TEST_F(SoloTile, BuyingOffTheWaitClosesTheSkipPopupOverTheLadderItOpened) {
    // The message popup lives in the main screen's scene, which replaces the fixture's tile.
    player->GDPR = true;
    game.LoadScene("MetaGame", 30);
    // Closes whatever the main screen opened by itself and gives it frames to go, so that a
    // message popup seen later comes from the tile.
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(10);
    PopupSimpleMessage* popup = ui::Singleton<PopupSimpleMessage>::Instance().Get();
    ASSERT_NE(popup, nullptr);
    engine::Object* made = game.Templates.Spawn("social/SoloTile");
    ASSERT_NE(made, nullptr);
    made->SetActive(true);
    tile = made->GetComponent<IndividualOfferItem>();
    const auto open = [&] { return popup->popup.canvas && popup->popup.canvas->Enabled(); };
    tile->Assign(style);
    tile->OnClick();
    player->CurrentIndividualChallenge.clear();
    game.Clock.AdvanceSeconds(600);
    tile->Assign(style);
    ASSERT_EQ(tile->status, IndividualOfferItem::WAITING);

    player->HardCurrency = 49;
    tile->OnClick();
    game.Frames(30);
    ASSERT_TRUE(open());
    popup->OnGem();
    game.Frames(30);
    EXPECT_TRUE(player->CurrentIndividualChallenge.empty()) << "too few gems";

    player->HardCurrency = 60;
    tile->OnClick();
    game.Frames(30);
    ASSERT_TRUE(open());
    popup->OnGem();
    game.Frames(30);
    ASSERT_EQ(player->CurrentIndividualChallenge.size(), 1u);
    EXPECT_EQ(player->HardCurrency, 10);
    EXPECT_FALSE(open()) << "the bought ladder is not offered again";
}

TEST_F(SoloTile, TheGemPriceRoundsUpAndIsNeverBelowOne) {
    Game::metaGame->_Cards->SpeecUpHCPerMin = 1.0;
    EXPECT_EQ(IndividualOfferItem::SpeedUpPrice(90.5), 2);
    Game::metaGame->_Cards->SpeecUpHCPerMin = 0.1;
    EXPECT_EQ(IndividualOfferItem::SpeedUpPrice(1.0), 1);
}

TEST_F(SoloTile, ALockedKindNamesTheLeagueThatOpensItAndTakesNoTaps) {
    player->Trophies = 0;
    style->UnlocksAt = schema::MetaGame::League4;
    // Trophies and league are set before this call, as Assign decides on the lock. The text is
    // searched for the digit alone, so the wording around it is free to change.
    tile->Assign(style);
    EXPECT_TRUE(tile->Lock->ActiveSelf());
    EXPECT_NE(tile->LockText->Content.find("4"), std::string::npos) << tile->LockText->Content;
}

TEST(LockedTiles, ThePadlockStandsOnTheBannerClearOfTheTitleAndTheLeagueLine) {
    HubWorld game;
    for (const char* resource : {"social/SoloTile", "social/DailyTile"}) {
        engine::Object* tile = game.Templates.Spawn(resource);
        ASSERT_NE(tile, nullptr) << resource;
        tile->SetActive(true);
        // Screen rectangles make parts under different parents comparable. A part that is not
        // found gives a default rectangle, so the width checks below make sure padlock and title
        // exist before their overlap is judged.
        const auto rectOf = [&](std::string_view path) {
            engine::Object* part = tile->Find(path);
            return part ? part->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect();
        };
        const engine::Rect padlock = rectOf("Lock/Padlock");
        EXPECT_GT(padlock.Width, 0) << resource;
        EXPECT_GT(rectOf("Title").Width, 0) << resource;
        EXPECT_FALSE(padlock.Overlaps(rectOf("Title"))) << resource;
        EXPECT_FALSE(padlock.Overlaps(rectOf("Lock/Text"))) << resource;
        const engine::Rect banner = rectOf("Banner");
        // With both opposite corners inside the banner, the whole padlock is inside.
        EXPECT_TRUE(banner.Contains(padlock.Min()) && banner.Contains(padlock.Max())) << resource;
    }
}

// Checks the settings the game ships with instead of the fixture's ladders, so a change to the
// data alone can fail it.
TEST(ShippedSoloLadders, EveryStageRacesAnExistingZoneAndNoLadderOutnumbersTheCarsOfItsLeague) {
    HubWorld game;
    game.SpawnHub();
    const std::shared_ptr<GameSettings> shipped = GameSettings::Prepare();
    const std::shared_ptr<schema::MetaGame> table = Game::metaGame;
    ASSERT_TRUE(table && table->_Cards);
    for (const std::shared_ptr<IndividualConfig>& ladder : shipped->IndividualChallenges) {
        // Counts the cars a player can have when the ladder opens, those unlocked at its league or
        // an earlier one. A car cannot be used twice in a ladder, so more stages than cars could
        // not be finished.
        size_t cars = 0;
        for (const auto& card : table->_Cards->_Card)
            if (card && card->UnlocksAt <= ladder->UnlocksAt) ++cars;
        EXPECT_LE(ladder->steps.size(), cars) << "every stage needs a car of its own";
        bool chest = false;
        for (const std::shared_ptr<ICStep>& step : ladder->steps) {
            // The enumerator's name doubles as the scene's file name, so renaming one without the
            // other fails here.
            const std::string zone = boost::describe::enum_to_string(step->zone, "");
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "scenes/Scenes" /
                                                (zone + ".yaml")))
                << zone;
            // As in Ladder above, a stage without coins is a chest stage.
            chest = chest || step->scReward <= 0;
            if (ladder->type == IndividualConfig::Bowling) EXPECT_GT(step->timeLimit, 0.0f);
        }
        EXPECT_TRUE(chest) << "each ladder pays at least one chest";
    }
}

} // namespace
