/*
 * The finish line is tested by handing car colliders straight to its OnTouch, so no car has to
 * drive there. SetUp loads a race with two cars, gives them the slots 0 and 1 and a common start
 * time, and each test then chooses who touches the line and when. The results are read from the
 * cars, the trigger and the versus screen. The remaining tests need no race: they check the
 * distance chest against a hand-built profile, the names in the sound bank and the finish line
 * template.
 */
#include "../../engine/graphics/GraphicsTestSupport.h"
#include "../RaceStartFixture.h"

#include "engine/assets/Templates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/reflect/Json.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "race/finish/FinishRules.h"
#include "race/finish/RaceEndTrigger.h"
#include "race/track/Track.h"
#include "ui/LHelp.h"

using namespace racetest;

namespace {

/// Two cars racing in the fixture scene, started and driving, with the finish line ahead.
class FinishLine : public RaceStartFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use both cars
    // without checking them again.
    void SetUp() override {
        LoadRace();
        // The type has to be set before SwapOpponentCar runs below, since that routine loads the
        // opponent.
        Race().DebugOpponentCar = schema::MetaGame::ROAMER;
        Step(1);
        Car* player = nullptr;
        ASSERT_TRUE(StepUntil([&] { return CountdownStarted(); }));
        player = Race().playerCar.Get();
        ASSERT_TRUE(player);
        // The development start races alone; the opponent is loaded as a designer holding Shift would.
        Race().StartRoutine(Race().SwapOpponentCar(nullptr));
        // The swap is a coroutine and the car appears only some frames later, so the reference
        // below may be taken only after this wait.
        ASSERT_TRUE(StepUntil([&] { return bool(Race().opponentCar); }));
        // It takes its slot on the course as a race's cars do before the countdown: the computer steers along it.
        Car& opponent = *Race().opponentCar;
        opponent.track = Race().CurrentTrack;
        opponent.Init(1);
        Race().Props->PlaceOnStart(opponent);
        // Both cars get their start time in the same frame, so a difference in race time comes
        // only from when each touches the line. The opponent's card names the same type as
        // DebugOpponentCar above.
        for (Car* car : {player, Race().opponentCar.Get()}) {
            car->Inited = true;
            car->started = true;
            car->RaceStartTime = engine::Time::GameTime();
            car->Assign(ZoneRace::NewCard(car == player ? schema::MetaGame::ROOKIE : schema::MetaGame::ROAMER, 2));
        }
        // The slot decides whether a touch counts: a car with idx -1 is ignored by the line, and
        // winnerIdx reports the idx of the first car.
        player->idx = 0;
        Race().opponentCar->idx = 1;
    }

    RaceEndTrigger& Line() { return *Race().Props->TrackEndTrigger; }
    Car& Player() { return *Race().playerCar; }
    Car& Opponent() { return *Race().opponentCar; }
    // The first object of the group stands for the whole win animation.
    bool WinGroupShown() { return Line().AnimWinGroup.front()->ActiveSelf(); }
    // Time is turned into whole frames, and a part frame is dropped.
    void Drive(float seconds) { Step(int(seconds / Frame)); }
};

TEST_F(FinishLine, ThePlayerFirstWinsAndTheOpponentsLaterFinishBindsNothing) {
    // Driving for half a second first gives the car a race time above zero to show.
    Drive(0.5f);
    EXPECT_FALSE(Race().PlayerCarFinished());
    Line().OnTouch(*Player().CarCollider);
    EXPECT_TRUE(Race().PlayerCarFinished()) << "the race no longer counts as under way";
    EXPECT_EQ(Player().finished, 1);
    EXPECT_EQ(Line().winnerIdx, 0);
    // The expected text is built from the car's own stamps, so the check does not depend on the
    // exact frame of the touch.
    EXPECT_EQ(Versus().Car1TimeText->Content, LHelp::FormatRaceTime(Player().RaceEndTime - Player().RaceStartTime));
    EXPECT_EQ(Versus().Car2TimeText->Content, "") << "the opponent is still driving";
    EXPECT_EQ(Versus().TitleText->Content, Game::localization->Get(schema::Localization::YOU_WIN));
    EXPECT_TRUE(WinGroupShown());
    EXPECT_FALSE(CoreDrivingUI::Instance()->GetObject().ActiveSelf()) << "the HUD goes at the line";

    Drive(0.5f);
    Line().OnTouch(*Opponent().CarCollider);
    EXPECT_EQ(Opponent().finished, 2);
    EXPECT_EQ(Line().FinishedCars, 2);
    // The end view was bound when the player finished; the opponent's later touch is counted and
    // given place 2, but its time is not filled in.
    EXPECT_EQ(Versus().Car2TimeText->Content, "");
}

// The end view is bound at the player's touch, not at the first one. By then both cars have
// finished, so the second time is filled in, unlike in the test above.
TEST_F(FinishLine, TheOpponentFirstTakesTheWinnersPanelAndThePlayerLoses) {
    Drive(0.5f);
    Line().OnTouch(*Opponent().CarCollider);
    EXPECT_NE(Versus().TitleText->Content, Game::localization->Get(schema::Localization::YOU_LOSE))
        << "the end view waits for the player";
    Drive(0.5f);
    Line().OnTouch(*Player().CarCollider);
    EXPECT_EQ(Player().finished, 2);
    EXPECT_NE(Versus().Car2TimeText->Content, "");
    EXPECT_EQ(Versus().TitleText->Content, Game::localization->Get(schema::Localization::YOU_LOSE));
    EXPECT_FALSE(WinGroupShown());
}

TEST_F(FinishLine, ASpeedChestWonAloneNeverPlaysTheWin) {
    LoadingUI::Mode = LoadingUI::GameMode::SPEEDCHEST;
    // The group is switched on beforehand, so the check proves that the touch switches it off and
    // not merely that nothing switched it on.
    Line().AnimWinGroup.front()->SetActive(true);
    Line().OnTouch(*Player().CarCollider);
    EXPECT_EQ(Player().finished, 1);
    EXPECT_FALSE(WinGroupShown());
}

// Three touches are refused for different reasons: a ghost, a car with slot -1 and a collider that
// belongs to no car. The counter and the winner have to keep their starting values of 0 and -1
// through all of them.
TEST_F(FinishLine, GhostsCarsWithoutASlotAndOtherObjectsNeverFinish) {
    Opponent().IsGhost = true;
    Line().OnTouch(*Opponent().CarCollider);
    Player().idx = -1;
    Line().OnTouch(*Player().CarCollider);
    engine::Object& stone = *world.ActiveScene().CreateObject("Stone");
    Line().OnTouch(*stone.AddComponent<engine::BoxCollider>());
    EXPECT_EQ(Line().FinishedCars, 0);
    EXPECT_EQ(Line().winnerIdx, -1);
}

// With three laps it takes three counted passes: the first shows 2/3, the second 3/3, and the
// third finishes the car. A pass counts only once SetReadyToFinish has marked the car as past the
// middle of the lap.
TEST_F(FinishLine, ALoopCountsItsLapsAndOnlyTheLastPassFinishes) {
    engine::Object& course = *world.ActiveScene().CreateObject("Loop");
    Track& loop = *course.AddComponent<Track>();
    loop.Loop = true;
    // The laps are counted for a car whose track is a loop, so the player is moved from the
    // fixture's course to this one.
    Player().track = engine::Ref<Track>(&loop);
    Line().SetLapCount(3);
    // This refers to the live text, so each later check reads what the line last wrote.
    const engine::Text& counter = *Line().LoopCount;
    EXPECT_EQ(counter.Content, "1/3");

    Line().OnTouch(*Player().CarCollider);
    EXPECT_EQ(counter.Content, "1/3") << "passing the line before the middle of the lap does not count";
    for (const char* shown : {"2/3", "3/3"}) {
        Line().SetReadyToFinish(Player());
        Line().OnTouch(*Player().CarCollider);
        EXPECT_EQ(counter.Content, shown);
        EXPECT_EQ(Player().finished, 0);
    }
    Line().SetReadyToFinish(Player());
    Line().OnTouch(*Player().CarCollider);
    EXPECT_EQ(Player().finished, 1);
}

TEST_F(FinishLine, TwoTimesThatReadTheSameGiveTheLaterCarAHundredthMore) {
    struct Case {
        float first, second;
        bool tied;
    } cases[] = {{61.234f, 61.236f, false}, {61.231f, 61.234f, true}, {59.999f, 60.001f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // The same two cars finish again in each case, so their places are cleared first.
        Player().finished = 0;
        Opponent().finished = 0;
        const float now = engine::Time::GameTime();
        Player().RaceStartTime = now - c.first;
        Opponent().RaceStartTime = now - c.second;
        // The order matters: the second car is compared with the one already finished, and only
        // the later car's end time is moved.
        Player().SetFinished(1);
        Opponent().SetFinished(2);
        EXPECT_FLOAT_EQ(Opponent().RaceEndTime - now, c.tied ? FinishRules::TieBreakSeconds : 0.0f);
        EXPECT_FLOAT_EQ(Player().RaceEndTime, now);
    }
}

// The metres driven are added as kilometres: 1500 turns 19.5 into 21. The target of 20 only
// decides whether the chest is still unfinished; the sum is not cut back to it.
TEST(DistanceChest, OnlyTheFirstUnfinishedDistanceChestGainsByItsOwnLeaguesTarget) {
    Game::metaGame = std::make_shared<schema::MetaGame>();
    Game::metaGame->_Cards = std::make_shared<schema::MetaGame::Cards>();
    // The targets stand in league order, so League1 needs 10, League2 20 and League3 30.
    Game::metaGame->_Cards->_DistanceChestDistance = {10, 20, 30};
    Game::gamePlayer = std::make_shared<GamePlayer>();
    auto chest = [](schema::MetaGame::EChest type, schema::MetaGame::League league, float distance) {
        auto made = std::make_shared<Chest>();
        made->type = type;
        made->league = league;
        made->distance = distance;
        // The order of the calls below is the order of the chests in the profile, and this decides
        // which unfinished one comes first.
        Game::gamePlayer->NormalChests.push_back(made);
        return made;
    };
    // Earned in league 1 and full there, though the player's league would still want more.
    auto full = chest(schema::MetaGame::Distance, schema::MetaGame::League1, 10);
    auto normal = chest(schema::MetaGame::Free, schema::MetaGame::League3, 0);
    auto growing = chest(schema::MetaGame::Distance, schema::MetaGame::League2, 19.5f);
    auto next = chest(schema::MetaGame::Distance, schema::MetaGame::League3, 0);
    RaceEndTrigger::AddDistanceToChest(1500);
    EXPECT_FLOAT_EQ(full->distance, 10);
    EXPECT_FLOAT_EQ(normal->distance, 0);
    EXPECT_FLOAT_EQ(growing->distance, 21);
    EXPECT_FLOAT_EQ(next->distance, 0);
    // The profile and the game data are globals, so they are dropped here to keep later tests from
    // seeing them.
    Game::gamePlayer.reset();
    Game::metaGame.reset();
}

} // namespace

namespace {

TEST(RaceSounds, TheBankHoldsTheCountdownTheFinishAndTheRaceMusic) {
    engine::World world;
    engine::Assets assets{{SKARVOLE_SOURCE_ASSETS}};
    // The silent output lets the bank be checked without playing a sound. Effects and music are
    // looked up separately, which is why the race music has its own check below.
    engine::AudioSystem& audio = engine::AudioSystem::Install(world, assets, engine::AudioSystem::Output::Silent);
    for (std::string_view name : {"CountdownOne", "CountdownLast", "Victory", "Loss"})
        EXPECT_TRUE(audio.HasGroup(name)) << name;
    EXPECT_TRUE(audio.Music().Has("Racing"));
}

} // namespace

namespace {

TEST(FinishLineTemplate, BuildsWithEveryPartTheLineDrivesAndPlaysEachEnding) {
    engine::World world;
    engine::Assets assets{{SKARVOLE_SOURCE_ASSETS}};
    // The assets live on the stack, so the shared pointer gets a deleter that does nothing; the
    // default one would delete an object that was not allocated with new.
    world.Set(std::shared_ptr<engine::Assets>(&assets, [](engine::Assets*) {}));
    // The line, the gate and the pennants have their models and materials.
    engine::RenderWorld::Install(world, engine::graphicstest::SharedGraphicsPointer());
    engine::Templates templates{world, assets};
    for (const char* ending : {"Win", "Lose", "Challenge"}) {
        // Each ending gets a newly built line, so its animation starts from the beginning and not
        // from the state the previous ending left.
        engine::Object* line = templates.Build(engine::Yaml::Parse("use: race/FinishLine", "line.yaml"), nullptr);
        RaceEndTrigger& trigger = *line->GetComponent<RaceEndTrigger>();
        ASSERT_TRUE(trigger.FinishLineAnim && trigger.EndLine && trigger.LoopCounter && trigger.LoopCount);
        trigger.SetLapCount(4);
        EXPECT_EQ(trigger.LoopCount->Content, "1/4");
        trigger.FinishLineAnim->SetTrigger(ending);
        // The trigger and the state it leads to share one name; a single frame of 0.1 s has to be
        // enough to enter the state.
        world.Frame(0.1f);
        EXPECT_TRUE(trigger.FinishLineAnim->IsInState(ending));
    }
}

} // namespace
