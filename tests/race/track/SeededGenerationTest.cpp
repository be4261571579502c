/*
 * Pins down how a race is laid out from its request: the seed, the chosen track or chain of
 * segments, the section driven, the laps, and where props and cars end up. A test sets the
 * LoadingUI request and often a Player, fills Tracks, Segments or a ZoneRacePool, calls
 * GenerateTrack and reads CurrentTrack. Generation switches off the tracks it does not use, so
 * tests that generate again switch them back on where it matters. The random generator is shared,
 * so some tests also check that it is left as found. Placing cars comes after generation, because
 * the start spots belong to the props.
 */
#include "RaceFixture.h"
#include "engine/storage/ScratchFolder.h"
#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "engine/math/Random.h"
#include "engine/physics/ShapeColliders.h"
#include "model/CarSettings.h"
#include "model/Card.h"
#include "model/RaceCollection.h"
#include "race/RaceDefinition.h"
#include "race/ZoneRacePool.h"
#include "race/car/BowlingPin.h"
#include "race/car/Car.h"
#include "race/replay/CarRecordSave.h"
#include "race/track/TrackWaypoint.h"
#include "raceui/RaceRecordingUI.h"
#include "render/SkyboxSetter.h"
#include "render/TrackLighting.h"

#include "engine/physics/Rigidbody.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using engine::Vec3;
using Mode = LoadingUI::GameMode;
using SubMode = LoadingUI::GameSubmode;
using schema::MetaGame;

namespace {

class SeededGeneration : public tracktest::RaceFixture {
protected:
    Track* straight = nullptr;
    Track* curve = nullptr;
    Track* loop = nullptr;

    // Three candidates, so that a seeded race has a real choice to make.
    void ThreeCourses() {
        straight = Spawn("Straight").GetComponent<Track>();
        curve = Spawn("Curve").GetComponent<Track>();
        loop = Spawn("Loop").GetComponent<Track>();
        race->Tracks = {engine::Ref<Track>(straight), engine::Ref<Track>(curve), engine::Ref<Track>(loop)};
    }

    /// The pieces of templates/track/Segments as the zone's `Segments`.
    engine::Object& Segments() {
        engine::Object& pieces = Spawn("Segments");
        // Cleared first, so that a repeated call does not leave the earlier pieces in the list.
        race->Segments.clear();
        for (engine::Object* piece : pieces.Children())
            race->Segments.emplace_back(piece->GetComponent<Track>());
        return pieces;
    }

    // Gives null for a name that no piece has. The tests dereference the result directly, so the
    // names they pass must match the pieces of the template.
    Track* Segment(std::string_view name) {
        for (const engine::Ref<Track>& segment : race->Segments)
            if (segment->GetObject().Name == name) return segment.Get();
        return nullptr;
    }

    /// What a race's layout amounts to: the driven track, its section, laps and where the props stand.
    uint64_t LayoutHash() {
        // Call this after GenerateTrack, which sets CurrentTrack and places the props. The order
        // of the mix calls is part of the result: adding or moving one changes the pinned hashes
        // below.
        uint64_t hash = 1469598103934665603ull;
        // Takes the bytes as they lie in memory, one xor and one multiply each, so a field's type
        // and size count as well as its value.
        auto mix = [&](const void* data, size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211ull;
        };
        const Track& track = *race->CurrentTrack;
        mix(track.GetObject().Name.data(), track.GetObject().Name.size());
        mix(&track.StartT, sizeof track.StartT);
        mix(&track.EndT, sizeof track.EndT);
        mix(&race->LapCount, sizeof race->LapCount);
        // Narrowed to a fixed 32 bits, so the hash does not depend on the width of size_t.
        const int32_t waypoints = int32_t(track.waypoints.size());
        mix(&waypoints, sizeof waypoints);
        for (const engine::Object* prop : {props->TrackStart.Get(), props->TrackEnd.Get()}) {
            const Vec3 position = prop->WorldPosition();
            mix(&position, sizeof position);
        }
        return hash;
    }
};

TEST_F(SeededGeneration, ALeagueRaceIsSeededFromItsNumberAlongTheLadder) {
    // League2 race 1: three races of League1 come before it, so four draws follow the seed.
    Player(MetaGame::League2, 1);
    race->InitRandom();
    // Rebuilds the expected state by hand: 3 races of League1 plus index 1 in League2 make 4
    // draws. Comparing whole states also catches a draw too many or too few.
    engine::RandomState expected(5381);
    for (int i = 0; i < 4; ++i)
        expected.Range(0, 5381);
    EXPECT_EQ(engine::Random::GetState(), expected.Save());

    // No draws follow the seed here, so the state equals that of a generator just made from 4242.
    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::TrackGenerationSeed = 4242;
    race->InitRandom();
    EXPECT_EQ(engine::Random::GetState(), engine::RandomState(4242).Save()) << "other races use the request's seed";
}

TEST_F(SeededGeneration, TheSameRequestLaysOutTheSameRaceAndLeavesTheGeneratorAsItWas) {
    ThreeCourses();
    Player(MetaGame::League1, 1);
    // Any state would do; generation seeds this same generator for its own draws and has to put
    // the caller's state back.
    engine::Random::Seed(99);
    const engine::RandomState::State before = engine::Random::GetState();
    race->GenerateTrack();
    EXPECT_EQ(engine::Random::GetState(), before);
    const uint64_t first = LayoutHash();
    const Track* firstTrack = race->CurrentTrack.Get();

    // The first run switched off the tracks it did not pick. All are switched on again, so the
    // second run starts from the same scene.
    for (const engine::Ref<Track>& track : race->Tracks)
        track->GetObject().SetActive(true);
    engine::Random::Seed(12345); // whatever ran in between
    race->GenerateTrack();
    EXPECT_EQ(LayoutHash(), first);
    EXPECT_EQ(race->CurrentTrack.Get(), firstTrack);
    for (const engine::Ref<Track>& track : race->Tracks)
        EXPECT_EQ(track->GetObject().ActiveSelf(), track.Get() == firstTrack) << "only the drive track stays";

    // In League1, index 1 means one draw after the seed and index 2 means two; that difference
    // alone must change the layout.
    player->SetRace(2);
    race->GenerateTrack();
    EXPECT_NE(LayoutHash(), first) << "the next league race differs";
}

TEST_F(SeededGeneration, ALeagueRaceMeetsTheSameComputerCarWhateverDrewBefore) {
    Player(MetaGame::League1, 1);
    // The table made by Player has no cards, so the shipped ones go in before a Card is built from
    // it.
    Game::metaGame->_Cards = schema::MetaGame::LoadDefaultValues(*assets)->_Cards;
    Card own(MetaGame::ECard(0), *Game::metaGame);
    own.level = 3;
    std::vector<std::pair<MetaGame::ECard, int32_t>> met;
    // Three different generator states stand for whatever ran before; type and level of the rival
    // must match in all three.
    for (int32_t earlier : {1, 77, 90210}) {
        // Screens before the race draw from the same generator, more or fewer times by screen size.
        engine::Random::Seed(earlier);
        const engine::RandomState::State before = engine::Random::GetState();
        const std::shared_ptr<Card> rival = race->DrawComputerCard(own, nullptr);
        ASSERT_TRUE(rival);
        met.emplace_back(rival->type, rival->level);
        EXPECT_EQ(engine::Random::GetState(), before) << "the draw leaves the generator as it found it";
    }
    EXPECT_EQ(met[1], met[0]);
    EXPECT_EQ(met[2], met[0]);
}

// Pinned layouts: a change here changes the tracks that stored replays were driven on.
TEST_F(SeededGeneration, EachKindOfRaceKeepsItsPinnedLayout) {
    // Each row is one request and the hash its layout must give. The rows share one player,
    // League2 at race index 2. A league race is seeded from the ladder, so its seed column stays
    // 0.
    struct Case {
        const char* name;
        Mode mode;
        SubMode subMode;
        int32_t seed;
        bool joined; ///< Raced on a course joined from segments instead of a whole track.
        uint64_t hash;
    } cases[] = {
        {"league", Mode::NORMAL, SubMode::VSCHALLENGE, 0, false, 13540305021706045002ull},
        {"speed chest", Mode::SPEEDCHEST, SubMode::VSCHALLENGE, 3007, false, 15620589696816101695ull},
        {"daily", Mode::CHALLENGE, SubMode::DAILYCHALLENGE, 90210, false, 8483666972880658115ull},
        {"style", Mode::CHALLENGE, SubMode::STYLECHALLENGE, 1004, false, 6780296050983984515ull},
        {"tutorial", Mode::TUTORIAL, SubMode::VSCHALLENGE, 0, false, 104219482638507833ull},
        {"league on segments", Mode::NORMAL, SubMode::VSCHALLENGE, 0, true, 1189174047859153021ull},
        {"duel on segments", Mode::CHALLENGE, SubMode::VSCHALLENGE, 77, true, 14489218224670708798ull},
    };
    Track& plain = *Spawn("Straight").GetComponent<Track>();
    Track& bends = *Spawn("Curve").GetComponent<Track>();
    Segments();
    Player(MetaGame::League2, 2);
    for (const Case& c : cases) {
        LoadingUI::Mode = c.mode;
        LoadingUI::SubMode = c.subMode;
        LoadingUI::TrackGenerationSeed = c.seed;
        // An empty Tracks list is what sends the race to the segments; when it is filled, one of
        // the two whole tracks is driven.
        race->Tracks.clear();
        if (!c.joined) race->Tracks = {engine::Ref<Track>(&plain), engine::Ref<Track>(&bends)};
        // The row before may have switched either track off, so both are made available again.
        plain.GetObject().SetActive(true);
        bends.GetObject().SetActive(true);
        race->GenerateTrack();
        // On a mismatch the message prints the track's name, section and number of waypoints,
        // which shows what has moved.
        EXPECT_EQ(LayoutHash(), c.hash) << c.name << ": " << race->CurrentTrack->GetObject().Name << " "
                                        << race->CurrentTrack->StartT << ".." << race->CurrentTrack->EndT << " "
                                        << race->CurrentTrack->waypoints.size();
    }
}

TEST_F(SeededGeneration, AZoneScriptsItsLeagueRacesInTheOrderTheyComeToIt) {
    ThreeCourses();
    auto& pool = *race->GetObject().AddComponent<ZoneRacePool>();
    // Builds a scripted race; start and end turn up as StartT and EndT of the track it names.
    auto definition = [](Mode mode, Track* track, float start, float end) {
        auto made = std::make_shared<RaceDefinition>();
        made->mode = mode;
        made->alternative = engine::Ref<Track>(track);
        made->start = start;
        made->end = end;
        return made;
    };
    // The challenge entry stands between the two league entries and must be passed over when
    // league races are counted, so the second race in Zone1 maps to the third entry.
    pool.definitions = {definition(Mode::NORMAL, curve, 0.1f, 0.5f), definition(Mode::CHALLENGE, loop, 0, 1),
                        definition(Mode::NORMAL, straight, 0.2f, 0.6f)};
    // League1's races are in Zone1, Zone2, Zone1: the third is the second held in Zone1.
    Player(MetaGame::League1, 2);
    race->GenerateTrack();
    EXPECT_EQ(race->CurrentTrack.Get(), straight);
    EXPECT_EQ(straight->StartT, 0.2f);
    EXPECT_EQ(straight->EndT, 0.6f);

    // Going back to the first race picks the first entry again, so the choice follows the player's
    // step on the ladder and not the number of races generated so far.
    Player(MetaGame::League1, 0);
    race->GenerateTrack();
    EXPECT_EQ(race->CurrentTrack.Get(), curve);

    // A daily challenge takes the zone's first challenge definition, whichever solo step the player is on.
    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::SubMode = SubMode::DAILYCHALLENGE;
    pool.definitions[1]->subMode = SubMode::DAILYCHALLENGE;
    race->GenerateTrack();
    EXPECT_EQ(race->CurrentTrack.Get(), loop);
    // The test sets no lap count, so 3 is what a definition holds by default.
    EXPECT_EQ(race->LapCount, 3) << "a scripted loop races the definition's laps";
}

TEST_F(SeededGeneration, ALoopRacesTheDrawnLapsWithinItsRange) {
    Drive("Loop");
    // With a single course to drive, the laps are what varies: each of the 30 seeds must land on
    // 2, 3 or 4.
    for (int32_t seed = 0; seed < 30; ++seed) {
        LoadingUI::Mode = Mode::CHALLENGE;
        LoadingUI::TrackGenerationSeed = seed;
        Player();
        race->GenerateTrack();
        EXPECT_GE(race->LapCount, 2);
        EXPECT_LE(race->LapCount, 4);
    }
}

TEST_F(SeededGeneration, AScriptedChainJoinsItsPiecesIntoOneFreshTrack) {
    Segments();
    auto& pool = *race->GetObject().AddComponent<ZoneRacePool>();
    auto chain = std::make_shared<RaceDefinition>();
    // The pieces are joined in the order given here, so no draw decides what the course looks
    // like.
    chain->segments = {engine::Ref<Track>(Segment("Opening")), engine::Ref<Track>(Segment("Straight")),
                       engine::Ref<Track>(Segment("Finale"))};
    chain->start = 0.1f;
    chain->end = 0.9f;
    pool.definitions = {chain};
    race->GenerateTrack();

    Track& drive = *race->CurrentTrack;
    // The joined track is a new object and not one of the pieces, which are all switched off; the
    // race keeps hold of it in LastSegmentTrack.
    EXPECT_EQ(race->LastSegmentTrack.Get(), &drive);
    for (const engine::Ref<Track>& segment : race->Segments) {
        EXPECT_NE(segment.Get(), &drive);
        EXPECT_FALSE(segment->GetObject().ActiveSelf());
    }
    // 13 waypoints a piece, less the two repeated joints; the main path runs 0 to 900 m along +z.
    ASSERT_EQ(drive.waypoints.size(), 37u);
    EXPECT_NEAR(drive.PathLength, 900, 1);
    EXPECT_TRUE(drive.SplitsTo.empty());
    EXPECT_TRUE(drive.GetObject().ActiveSelf());
    EXPECT_TRUE(drive.GetObject().Find("Marker")) << "the pieces' scenery comes along";
    EXPECT_EQ(drive.StartT, 0.1f);

    // A second start joins afresh and drops the first joined track.
    race->GenerateTrack();
    // Removed objects go at the end of a frame, so one is run before the checks. After it, drive
    // must not be read any more; the next line uses nothing but its address.
    world.Frame(0.02f);
    EXPECT_NE(race->CurrentTrack.Get(), &drive);
    EXPECT_EQ(race->CurrentTrack->waypoints.size(), 37u);
}

TEST_F(SeededGeneration, DrawnChainsStartWhereNoPieceLeadsAndNeverWithAPieceOfNoChance) {
    Segments();
    // Forty seeds give the draw that many chances to start on a wrong piece.
    for (int32_t seed = 0; seed < 40; ++seed) {
        LoadingUI::Mode = Mode::CHALLENGE;
        LoadingUI::TrackGenerationSeed = seed;
        Player();
        race->GenerateTrack();
        // The first waypoint tells which piece was put first: Opening begins at the origin.
        const Vec3 first = race->CurrentTrack->waypoints.front()->GetObject().WorldPosition();
        EXPECT_EQ(first.x, 0) << "Bowling lies at x = 200 and has chance 0";
        EXPECT_EQ(first.z, 0);
    }
}

TEST_F(SeededGeneration, APinStandsOnlyInARaceThatRunsOnItsCourse) {
    Segments();
    // Makes a pin tied to a course by the name of a segment piece.
    const auto pinOn = [&](std::string course) {
        engine::Object& object = *world.CreateObject("BowlingPin");
        object.AddComponent<BowlingPin>()->Course = std::move(course);
        return &object;
    };
    // Both pins exist before the race is generated, because generation is what switches off those
    // whose course is not driven.
    engine::Object* lane = pinOn("Bowling");
    engine::Object* opening = pinOn("Opening");
    LoadingUI::Mode = Mode::CHALLENGE;
    LoadingUI::TrackGenerationSeed = 1;
    Player();
    race->GenerateTrack();
    EXPECT_FALSE(lane->ActiveSelf()) << "no drawn chain reaches the bowling piece: its pins leave the race's world";
    EXPECT_TRUE(opening->ActiveSelf());
}

TEST_F(SeededGeneration, AChainThatTurnsBackOrRunsShortEndsWithALogLine) {
    Segments();
    // Finale leads back into Straight: a cycle.
    Segment("Finale")->SplitsTo = {engine::Ref<Track>(Segment("Straight"))};
    auto& pool = *race->GetObject().AddComponent<ZoneRacePool>();
    // The fourth entry repeats Straight, which is already in the chain. Joining stops there and
    // keeps the three pieces before it, so 3 x 13 - 2 = 37 waypoints remain.
    auto chain = std::make_shared<RaceDefinition>();
    chain->segments = {engine::Ref<Track>(Segment("Opening")), engine::Ref<Track>(Segment("Straight")),
                       engine::Ref<Track>(Segment("Finale")), engine::Ref<Track>(Segment("Straight"))};
    pool.definitions = {chain};
    {
        // Each run has its own collector in its own scope, so the second check cannot be met by a
        // line logged in the first run.
        testsupport::ExpectedErrors errors;
        race->GenerateTrack();
        EXPECT_TRUE(errors.Contains("turns back on itself"));
    }
    EXPECT_EQ(race->CurrentTrack->waypoints.size(), 37u);

    // The pool shares this definition, so cutting the list here changes the next race. Two pieces
    // with one joint give 2 x 13 - 1 = 25 waypoints: the short chain is logged, yet still raced.
    chain->segments.resize(2);
    {
        testsupport::ExpectedErrors errors;
        race->GenerateTrack();
        EXPECT_TRUE(errors.Contains("chain ends after 2 pieces"));
    }
    EXPECT_EQ(race->CurrentTrack->waypoints.size(), 25u);
}

TEST_F(SeededGeneration, AJointWaypointMergesOnlyWhenCloserThanFiveMetres) {
    Segments();
    // Move Straight's first waypoint 5 m past Opening's last: it is kept now.
    Track& straightPiece = *Segment("Straight");
    // This lies exactly on the limit: 305 - 300 = 5 m is not closer than five, so this joint keeps
    // both waypoints and the other one merges, which gives 3 x 13 - 1 = 38.
    straightPiece.GetObject().Child(0)->SetWorldPosition({0, 0, 305});
    auto& pool = *race->GetObject().AddComponent<ZoneRacePool>();
    auto chain = std::make_shared<RaceDefinition>();
    chain->segments = {engine::Ref<Track>(Segment("Opening")), engine::Ref<Track>(&straightPiece),
                       engine::Ref<Track>(Segment("Finale"))};
    pool.definitions = {chain};
    race->GenerateTrack();
    EXPECT_EQ(race->CurrentTrack->waypoints.size(), 38u);

    // At 4.9 m the joint merges again, which brings the count back to 3 x 13 - 2 = 37.
    straightPiece.GetObject().Child(0)->SetWorldPosition({0, 0, 304.9f});
    race->GenerateTrack();
    EXPECT_EQ(race->CurrentTrack->waypoints.size(), 37u);
}

TEST_F(SeededGeneration, GemsMayDropInALeagueRaceOnceTheirWaitIsOverEvenBeforeAResultIsPending) {
    Drive("Straight");
    // A global switch, so it is turned off again at the end of the test.
    Game::AdDoubleUpRewards = true;
    // The two rows without drops each differ from the first in one respect, the league or the
    // zone, so either one alone is enough to prevent them.
    struct Case {
        MetaGame::League league;
        MetaGame::Zone zone;
        bool drops;
    } cases[] = {{MetaGame::League3, MetaGame::Zone1, true},
                 {MetaGame::League2, MetaGame::Zone1, false},
                 {MetaGame::League3, MetaGame::Zone3, false}};
    for (const Case& c : cases) {
        GamePlayer& gp = Player(c.league);
        // The zone is taken from the request and not from the ladder, so Zone3 can be tried
        // although no ladder race is held there.
        LoadingUI::CurrentZone = c.zone;
        // The row starts without a RaceCollection, so one that allows drops must have been made by
        // GenerateTrack.
        ASSERT_FALSE(gp.RaceCollection);
        race->GenerateTrack();
        // The pointer is tested first, because a race without drops may leave RaceCollection
        // empty.
        EXPECT_EQ(gp.RaceCollection && gp.RaceCollection->HCDrops, c.drops) << int(c.league) << " " << int(c.zone);
        EXPECT_EQ(race->leagueNumber, c.league);
    }
    Game::AdDoubleUpRewards = false;
}

} // namespace

namespace {

class ScriptedLighting : public tracktest::RaceFixture {};

TEST_F(ScriptedLighting, ADefinitionThatNamesALightingMakesItCurrent) {
    Track& course = Drive("Straight");
    engine::Object& lights = *world.CreateObject("Lighting");
    auto& lighting = *lights.AddComponent<TrackLighting>();
    SkyboxSetter* alternatives[2];
    // Looping by reference to the pointers fills the array itself, while the same setters go into
    // Alternatives.
    for (SkyboxSetter*& alternative : alternatives) {
        alternative = world.CreateObject("Alternative", &lights)->AddComponent<SkyboxSetter>();
        lighting.Alternatives.emplace_back(alternative);
    }
    auto& pool = *race->GetObject().AddComponent<ZoneRacePool>();
    auto night = std::make_shared<RaceDefinition>();
    night->alternative = engine::Ref<Track>(&course);
    // The definition names the second alternative, so code that simply took the first would fail.
    night->lighting = engine::Ref<SkyboxSetter>(alternatives[1]);
    pool.definitions = {night};
    race->GenerateTrack();
    EXPECT_EQ(lighting.Current.Get(), alternatives[1]);
}

class CarPlacement : public tracktest::RaceFixture {
protected:
    /// A car's set-up backs up the profile's collectibles into the stored settings.
    CarPlacement() {
        // Both stores are put into the world before a car is made, and keep their data under the
        // scratch folder instead of the real data folder.
        engine::DataFolder& folder =
            world.Set(std::make_shared<engine::DataFolder>(engine::DataFolder::Open(scratch.Path() / "data")));
        world.Set(std::make_shared<engine::KeyValueStore>(folder));
    }

    // The box is 4 m long and centred on the car along z, so its front lies 2 m ahead of the
    // origin; the placement test relies on that.
    Car& MakeCar(const char* name) {
        engine::Object& object = *world.CreateObject(name);
        auto* box = object.AddComponent<engine::BoxCollider>();
        box->SetCenter({0, 0.5f, 0});
        box->SetSize({2, 1, 4});
        auto* body = object.AddComponent<engine::Rigidbody>();
        auto& car = *object.AddComponent<Car>();
        car.CarCollider = engine::Ref<engine::Collider>(box);
        car.body = engine::Ref<engine::Rigidbody>(body);
        // Every car model carries the point its mass centres on and the tunings its card level picks between.
        car.CenterOfMass = engine::Ref<engine::Object>(world.CreateObject("CenterOfMass", &object));
        // The first pass, with false, fills carSettingsMin and the second fills carSettingsMax.
        for (bool max : {false, true}) {
            const std::string tuning = CarSettings::ResourceName("ROOKIE", max);
            (max ? car.carSettingsMax : car.carSettingsMin) =
                engine::Asset<CarSettings>(tuning, assets->Load<CarSettings>(tuning));
        }
        return car;
    }

    // Declared last, yet ready in time: members are built before the constructor body that opens a
    // folder in it.
    testsupport::ScratchFolder scratch;
};

TEST_F(CarPlacement, ALeagueOpponentKeepsItsSideAndAChallengeGhostStandsOnThePlayersSpot) {
    Drive("Straight");
    Player();
    // The card a car is given sets its level from the shipped card table.
    Game::metaGame->_Cards = schema::MetaGame::LoadDefaultValues(*assets)->_Cards;
    Car& player = MakeCar("Player");
    Car& opponent = MakeCar("Opponent");
    race->playerCar = engine::Ref<Car>(&player);
    race->opponentCar = engine::Ref<Car>(&opponent);
    race->PlayerCard = std::make_shared<Card>();
    // In a league race the player takes the side the opponent leaves: 1 for an opponent on 0, and
    // 0 for one on 1. In the challenge row both end on side 0, although the opponent came in with
    // side 1.
    struct Case {
        Mode mode;
        int32_t opponentSide;
        int32_t playerSide;
        int32_t ghostSide;
    } cases[] = {{Mode::NORMAL, 0, 1, 0}, {Mode::NORMAL, 1, 0, 1}, {Mode::CHALLENGE, 1, 0, 0}};
    for (const Case& c : cases) {
        LoadingUI::Mode = c.mode;
        opponent.side = c.opponentSide;
        // Generation has to come first, since it places the start props on which the cars are then
        // set.
        race->GenerateTrack();
        race->InitAndPlaceCars();
        EXPECT_EQ(player.side, c.playerSide);
        EXPECT_EQ(opponent.side, c.ghostSide);
        EXPECT_EQ(player.track, race->CurrentTrack);
        EXPECT_EQ(player.AssignedTo(), race->PlayerCard);
        for (Car* car : {&player, &opponent}) {
            const engine::Object& spot = *props->TrackStartPosition[size_t(car->side)];
            // The point (0, 0, 2) is the middle of the box's lower front edge, so it is the car's
            // nose and not its origin that must meet the start spot of its side, to within a
            // millimetre.
            EXPECT_NEAR(engine::Magnitude(car->GetObject().TransformPoint({0, 0, 2}) - spot.WorldPosition()), 0, 1e-3f);
        }
    }
    EXPECT_TRUE(props->GetObject().ActiveSelf());

    // The replay viewer dresses both cars as the replays chosen there.
    auto& viewer = *world.CreateObject("Viewer")->AddComponent<RaceRecordingUI>();
    auto replayIn = [](const char* skin) {
        auto replay = std::make_shared<CarRecordSave>();
        replay->uad = std::make_shared<UserAdditionalData>();
        replay->uad->skin = skin;
        return replay;
    };
    // Both replays are chosen before InitAndPlaceCars runs, because that call copies their skins
    // to the cars. Two different names also show that player and opponent are not swapped.
    viewer.SelectedPlayer = replayIn("GoldLeaf");
    viewer.SelectedOpponent = replayIn("Tiger");
    LoadingUI::Mode = Mode::RACEREPLAY;
    race->InitAndPlaceCars();
    EXPECT_EQ(player.uad.skin, "GoldLeaf");
    EXPECT_EQ(opponent.uad.skin, "Tiger");
}

} // namespace
