// The seeded half of the race controller: the race's seed, the choice or joining of the track, its section, laps
// and collectibles, and the placing of the cars. Every step that draws saves the engine's generator, seeds it, draws
// and restores it, so that the same request lays out the same race on every phone whatever ran before.

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "engine/math/Scalar.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "model/LeagueProgress.h"
#include "model/MapChallenge.h"
#include "model/MapChallengeSettings.h"
#include "model/MetaGame.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "race/RaceDefinition.h"
#include "race/ZoneRace.h"
#include "race/ZoneRacePool.h"
#include "race/car/BowlingPin.h"
#include "race/car/Car.h"
#include "race/finish/RaceEndTrigger.h"
#include "race/replay/CarRecordSave.h"
#include "race/rings/CoreRingPlacer.h"
#include "race/surfaces/BoostPatch.h"
#include "race/track/Track.h"
#include "race/track/TrackWaypoint.h"
#include "race/track/ZoneTrackProps.h"
#include "race/traffic/TrafficControl.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/EmotionMarker.h"
#include "raceui/RaceRecordingUI.h"
#include "raceui/TutorialSettings.h"
#include "render/SkyboxSetter.h"
#include "render/TrackLighting.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using Mode = LoadingUI::GameMode;
using SubMode = LoadingUI::GameSubmode;
using schema::MetaGame;

namespace {

/// League races are numbered along the whole ladder and seeded from this base, drawing once per earlier race.
constexpr int32_t LeagueSeedBase = 5381;

// A replay counts as a league request so that it gets the seed, and with it the track, of the
// league race it shows.
bool IsLeagueRequest() {
    return LoadingUI::Mode == Mode::NORMAL || LoadingUI::Mode == Mode::RACEREPLAY;
}

/// Saves the engine's generator on construction and puts it back on destruction.
class KeepRandomState {
public:
    // Must be constructed before InitRandom is called, as it saves the state that the seeding
    // overwrites. The destructor then restores it on every way out, early returns included.
    KeepRandomState() : saved(engine::Random::GetState()) {}
    ~KeepRandomState() { engine::Random::SetState(saved); }
    // A copy would restore the state a second time when it dies, undoing draws made in between.
    KeepRandomState(const KeepRandomState&) = delete;
    KeepRandomState& operator=(const KeepRandomState&) = delete;

private:
    engine::RandomState::State saved;
};

/// Pins stand on their course only, as its waypoints and scenery do: a race on other courses takes them out of its
/// world, so that they are neither drawn nor stepped by the physics (resting bodies cost a solve every step).
void StandPinsOn(const engine::Scene& scene, const std::vector<std::string>& courses) {
    // Sets every pin found either way, so pins taken out for one race come back when their course
    // is raced again. With an empty course list all of them are taken out.
    for (engine::Object* root : scene.Roots())
        for (BowlingPin* pin : root->GetComponentsInChildren<BowlingPin>(true))
            pin->GetObject().SetActive(std::ranges::find(courses, pin->Course) != courses.end());
}

/// The scripted race of the request, when the zone's pool has one.
const RaceDefinition* FindDefinition(const ZoneRace& race) {
    // Null means that nothing is scripted, and the callers then draw track, section and laps
    // themselves. Replays look under the league mode, so they find the definition the race was run
    // with.
    const ZoneRacePool* pool = race.GetObject().GetComponent<ZoneRacePool>();
    if (!pool) return nullptr;
    const Mode mode = LoadingUI::Mode == Mode::RACEREPLAY ? Mode::NORMAL : LoadingUI::Mode;
    // Only league races and the solo challenges count their races in the zone: every player of one daily board or
    // duel must get the same track, so those take the first definition.
    const bool counted =
        IsLeagueRequest() || (mode == Mode::CHALLENGE && (LoadingUI::SubMode == SubMode::STYLECHALLENGE ||
                                                          LoadingUI::SubMode == SubMode::BOWLINGCHALLENGE));
    const int index = counted ? GamePlayer::GetCurrentModeRaceID() : 0;
    return pool->GetDefinition(mode, LoadingUI::SubMode, index);
}

// Gives -1 for a track outside the list. Callers must check for it before using the result as an
// index, as GenerateTrack does when it collects the courses.
int IndexOf(const std::vector<engine::Ref<Track>>& tracks, const Track* track) {
    auto found = std::find_if(tracks.begin(), tracks.end(),
                              [&](const engine::Ref<Track>& entry) { return entry.Get() == track; });
    return found == tracks.end() ? -1 : int(found - tracks.begin());
}

void LogDefinition(const RaceDefinition& definition) {
    if (const Track* alternative = definition.alternative.Get()) {
        engine::Log::Info("race", "Using Zone Race Pool:{} {} {}", alternative->GetObject().Name, definition.start,
                          definition.end);
    } else {
        engine::Log::Info("race", "Using Zone Race Pool: Segment count {} {} {}", definition.segments.size(),
                          definition.start, definition.end);
    }
}

} // namespace

// Leaves the engine's generator seeded, so the caller must hold a KeepRandomState around it.
// League races seed from their place in the ladder, other races with a profile from
// TrackGenerationSeed, and races without a profile from the clock.
void ZoneRace::InitRandom() const {
    if (GamePlayer* player = Game::gamePlayer.get(); player && IsLeagueRequest()) {
        engine::Random::Seed(LeagueSeedBase);
        const MetaGame::League league = player->League();
        const int32_t race = player->Race();
        // The number of earlier races is the number of draws thrown away: for a race ID of 3,
        // three values are spent and the track is laid out from the fourth on. Without league
        // progress nothing is spent.
        const int draws = Game::leagueProgress ? Game::leagueProgress->GetRaceID(league, race) : 0;
        // The sum only goes to the log, so that two phones can compare their seeds by eye.
        int64_t sum = 0;
        // The loop is needed for more than the log: its draws move the generator on, and without
        // them every league race would start from the same state.
        for (int i = 0; i < draws; ++i)
            sum += engine::Random::Range(0, LeagueSeedBase);
        engine::Log::Info("race", "Track random init {}-{} = {}", int(league), race, sum);
        return;
    }
    if (Game::gamePlayer) {
        engine::Random::Seed(LoadingUI::TrackGenerationSeed);
        return;
    }
    // No profile (the first tutorial race): such races differ each time.
    const int64_t now = Game::CorrectedNow().ToBinary();
    // Keeps the low 32 bits of the time, the part that changes fastest, and goes through unsigned
    // types so that cutting off the rest is well defined.
    engine::Random::Seed(int32_t(uint32_t(uint64_t(now) & 0xFFFFFFFFu)));
}

// Seeds afresh with the race's own seed, so the same request draws the same card whether or not
// the track has been generated yet. The null return comes before the generator is touched.
std::shared_ptr<Card> ZoneRace::DrawComputerCard(const Card& playerCard, const CarCaps* caps) const {
    if (!Game::metaGame) return nullptr;
    const KeepRandomState keep;
    InitRandom();
    return playerCard.CreateAICard(*Game::metaGame, caps);
}

// Lays out the race from one seeded run of draws: track or segments, the track's own generation,
// laps, then collectibles. Adding, removing or moving a draw changes everything drawn after it,
// and so the layout of existing races.
void ZoneRace::GenerateTrack() {
    const KeepRandomState keep;
    InitRandom();
    SettleLeagueFacts();

    // Drawn before the definition is looked at, so a scripted race spends this draw as well. The
    // result also stands when the definition's alternative is not among the tracks.
    int trackNum = engine::Random::Range(0, int32_t(Tracks.size()));
    const RaceDefinition* definition = FindDefinition(*this);
    if (definition) {
        LogDefinition(*definition);
        for (size_t i = 0; i < Tracks.size(); ++i) {
            // The last equal entry wins, as the scenes were tuned with it.
            if (Tracks[i] == definition->alternative) trackNum = int(i);
        }
        if (SkyboxSetter* lighting = definition->lighting.Get()) {
            ui::Singleton<TrackLighting>::DoIfNotNull(
                [lighting](TrackLighting& scene) { scene.SetAlternative(*lighting); });
        }
    }

    std::vector<int> segmentIndexes;
    Track* drive = nullptr;
    if (!Tracks.empty()) {
        drive = Tracks[size_t(trackNum)].Get();
        for (size_t i = 0; i < Tracks.size(); ++i) {
            if (int(i) != trackNum && Tracks[i]) Tracks[i]->GetObject().SetActive(false);
        }
    } else {
        // A zone without whole tracks builds its road from segments; segmentIndexes comes back
        // with the pieces in driving order.
        drive = JoinSegments(definition, segmentIndexes);
    }
    if (!drive) {
        // JoinSegments has already logged its own failure for a zone that has segments, so only
        // the empty zone is reported here. CurrentTrack keeps its earlier value on this return.
        if (Segments.empty()) engine::Log::Error("race", "The zone has neither a track nor segments to race on");
        return;
    }
    std::vector<std::string> courses;
    if (Tracks.empty()) {
        // A joined road runs over several courses, so the pins of each piece stand. An index can
        // be -1 when a definition names a segment outside the zone's list, hence the range check.
        for (int index : segmentIndexes)
            if (index >= 0 && size_t(index) < Segments.size() && Segments[size_t(index)])
                courses.push_back(Segments[size_t(index)]->GetObject().Name);
    } else {
        courses.push_back(drive->GetObject().Name);
    }
    if (const engine::Scene* scene = GetObject().GetScene()) StandPinsOn(*scene, courses);

    drive->LoadWaypoints();
    // Both stay empty without a definition, which tells Generate that no section is prescribed.
    std::optional<float> start;
    std::optional<float> end;
    if (definition) {
        start = definition->start;
        end = definition->end;
    }
    drive->Generate(this, start, end);

    // Drawn also when a definition gives the laps: the draws that follow stay where they are.
    const int32_t lapCount = DrawLapCount(*drive);
    PlaceCollectibles(*drive, trackNum, definition, lapCount, segmentIndexes);
    // Only a loop has laps to settle; on other tracks LapCount and the end trigger are left as
    // they were. A definition's lap count wins over the drawn one.
    if (drive->Loop) {
        LapCount = definition ? definition->lapCount : lapCount;
        Props->TrackEndTrigger->SetLapCount(LapCount);
    }
    CurrentTrack = engine::Ref<Track>(drive);
}

// Stores the league and race number and decides whether this race may drop a gem. The defaults are
// written first, so a request outside the league leaves League1 and -1 instead of the values of an
// earlier race. It runs between seeding and the first draw, so it must not draw from the generator
// itself.
void ZoneRace::SettleLeagueFacts() {
    leagueNumber = MetaGame::League1;
    raceNumber = -1;
    GamePlayer* player = Game::gamePlayer.get();
    if (!player || !IsLeagueRequest()) return;
    leagueNumber = player->League();
    raceNumber = player->Race();
    if (leagueNumber < MetaGame::League3 || !Game::AdDoubleUpRewards) return;
    if (LoadingUI::CurrentZone == MetaGame::Zone3) return;
    const std::optional<engine::Date> next = engine::Date::FromBinary(player->NextHCDrops);
    // A missing or unreadable date counts as due. With a date the clock must be strictly past it,
    // so at the exact moment of the drop the race does not yet qualify.
    if (next && !(GamePlayer::Now(true) > *next)) return;
    // Car selection writes the pending result only later: start it empty here so the gem drop has a home.
    if (!player->RaceCollection) player->RaceCollection = std::make_shared<::RaceCollection>();
    player->RaceCollection->HCDrops = true;
}

int32_t ZoneRace::DrawLapCount(const Track& drive) const {
    // The upper bound of an integer Range is excluded, so LapsMin 2 and LapsMax 4 need a bound of
    // 5 to give 2, 3 or 4 laps.
    int32_t lapCount = engine::Random::Range(drive.LapsMin, drive.LapsMax + 1);
    const bool map = LoadingUI::Mode == Mode::CHALLENGE && LoadingUI::SubMode == SubMode::MAPCHALLENGE;
    if (const MapChallengeSettings* settings = map ? MapChallenge::settings() : nullptr)
        lapCount = std::max(1, engine::Random::Range(settings->LapRange.x, settings->LapRange.y + 1));
    return lapCount;
}

// Clones the first segment and appends copies of its successors until a piece has none, so the
// zone's own segments stay whole for the next race. The world owns the returned road, and
// LastSegmentTrack remembers it so that the next call can destroy it.
Track* ZoneRace::JoinSegments(const RaceDefinition* definition, std::vector<int>& segmentIndexes) {
    // A definition without segments gives null and does not fall back to a random chain.
    Track* first =
        definition ? (definition->segments.empty() ? nullptr : definition->segments.front().Get()) : DrawFirstSegment();
    if (!first) {
        if (!Segments.empty()) engine::Log::Error("race", "No segment starts a chain");
        return nullptr;
    }
    // Comes after the check for a first segment, so a call that cannot build a road leaves the
    // previous one standing.
    if (Track* previous = LastSegmentTrack.Get()) engine::World::Current().Destroy(previous->GetObject());
    segmentIndexes.push_back(IndexOf(Segments, first));

    engine::World& world = engine::World::Current();
    engine::Object& firstObject = first->GetObject();
    engine::Object& driveObject = *world.Clone(firstObject, firstObject.Parent());
    driveObject.SetWorldPosition(firstObject.WorldPosition());
    driveObject.SetWorldRotation(firstObject.WorldRotation());
    driveObject.SetActive(true);
    Track& drive = *driveObject.GetComponent<Track>();
    LastSegmentTrack = engine::Ref<Track>(&drive);

    std::vector<engine::Object*> copies;
    // Points to the piece joined last, whose SplitsTo decides how the road goes on. It starts with
    // the clone of the first segment.
    const Track* piece = &drive;
    // Starts at 1, as entry 0 of the definition is the first segment cloned above.
    size_t nextDefined = 1;
    while (!piece->SplitsTo.empty()) {
        Track* next = nullptr;
        if (definition) {
            if (nextDefined >= definition->segments.size()) {
                engine::Log::Error("race", "The race definition's segment chain ends after {} pieces", nextDefined);
                break;
            }
            next = definition->segments[nextDefined++].Get();
        } else {
            next = piece->SplitsTo[size_t(engine::Random::Range(0, int32_t(piece->SplitsTo.size())))].Get();
        }
        const int nextIndex = IndexOf(Segments, next);
        // Each segment may appear once, which also guarantees that the loop ends. From segment 0
        // to 2 and back to 0, the road stops with the two pieces 0 and 2. Segments outside the
        // list share the index -1, so a second one of them counts as a repeat.
        if (!next || std::find(segmentIndexes.begin(), segmentIndexes.end(), nextIndex) != segmentIndexes.end()) {
            engine::Log::Error("race", "The segment chain turns back on itself; it ends after {} pieces",
                               segmentIndexes.size());
            break;
        }
        segmentIndexes.push_back(nextIndex);
        // A copy is needed because AppendSegment moves or destroys the waypoints of the piece it
        // is given.
        engine::Object& copy = *world.Clone(next->GetObject(), next->GetObject().Parent());
        copies.push_back(&copy);
        AppendSegment(drive, *copy.GetComponent<Track>());
        piece = copy.GetComponent<Track>();
    }

    // The copies are destroyed only after the loop, since piece points into the latest one and its
    // SplitsTo is still read there.
    for (engine::Object* copy : copies)
        world.Destroy(*copy);
    // The clone still carries the first segment's successors, which are now part of the road
    // itself.
    drive.SplitsTo.clear();
    driveObject.SetLocalScale(engine::Vec3(1));
    // AppendSegment loads the waypoints before it adds a piece, so without this call the list
    // would lack those of the last piece.
    drive.LoadWaypoints();
    driveObject.SetActive(true);
    // Hides the originals, which would otherwise stand in the same places as their copies. The
    // joined road is not in Segments and stays active.
    for (const engine::Ref<Track>& segment : Segments) {
        if (segment) segment->GetObject().SetActive(false);
    }
    return &drive;
}

// Candidates are the segments that no other segment, nor they themselves, name as a successor.
// Null comes back when there are none, for example when all segments form a ring.
Track* ZoneRace::DrawFirstSegment() {
    std::vector<Track*> candidates;
    for (const engine::Ref<Track>& segment : Segments) {
        if (!segment) continue;
        const bool follows = std::any_of(Segments.begin(), Segments.end(), [&](const engine::Ref<Track>& other) {
            return other && std::find(other->SplitsTo.begin(), other->SplitsTo.end(), segment) != other->SplitsTo.end();
        });
        if (!follows) candidates.push_back(segment.Get());
    }
    for (const engine::Ref<Track>& segment : Segments) {
        if (segment) segment->GetObject().SetActive(false);
    }
    float sum = 0;
    for (const Track* candidate : candidates)
        sum += candidate->SegmentChance;
    // Picks by weight: with chances 1 and 3 the sum is 4, and a draw of 2.5 passes the running
    // total 1 but not 4, so the second is taken. The first wins only for draws below 1, a quarter
    // of the range.
    const float drawn = engine::Random::Range(0.0f, sum);
    Track* chosen = nullptr;
    // An even pick for when the weights decide nothing, such as when all chances are 0. It is
    // drawn before the weighted search, so the number of draws does not depend on how that search
    // ends.
    if (!candidates.empty()) chosen = candidates[size_t(engine::Random::Range(0, int32_t(candidates.size())))];
    float running = 0;
    for (Track* candidate : candidates) {
        running += candidate->SegmentChance;
        if (running > drawn) return candidate;
    }
    return chosen;
}

// Takes the piece apart: its usable waypoints move over to the road, while its other children are
// cloned. The piece must therefore be a throwaway copy.
void ZoneRace::AppendSegment(Track& drive, Track& piece) {
    piece.LoadWaypoints();
    // Loaded again for each piece, so that the joint test below also sees the waypoints of the
    // pieces appended before it.
    drive.LoadWaypoints();
    engine::World& world = engine::World::Current();
    engine::Object& driveObject = drive.GetObject();
    const float nearSqr = SegmentNearDistance * SegmentNearDistance;
    for (const engine::Ref<TrackWaypoint>& ref : piece.waypoints) {
        TrackWaypoint& waypoint = *ref;
        // Split points stay behind in the copy and disappear with it.
        if (waypoint.IsSplit()) continue;
        const engine::Vec3 position = waypoint.GetObject().WorldPosition();
        // A waypoint this close to one of the road's own is the doubled point where two pieces
        // meet, and keeping both would put two waypoints on one spot. The list is not extended
        // inside the loop, so the piece's waypoints are not measured against each other.
        const bool joint =
            std::any_of(drive.waypoints.begin(), drive.waypoints.end(), [&](const engine::Ref<TrackWaypoint>& own) {
                return engine::SqrMagnitude(own->GetObject().WorldPosition() - position) < nearSqr;
            });
        if (joint) {
            world.Destroy(waypoint.GetObject());
            continue;
        }
        waypoint.GetObject().SetParent(&driveObject, true);
        // Goes behind the road's existing children, so the moved waypoints keep the order of the
        // piece.
        waypoint.GetObject().SetAsLastSibling();
    }
    for (engine::Object* child : piece.GetObject().Children()) {
        if (child->GetComponent<TrackWaypoint>()) continue;
        engine::Object& scenery = *world.Clone(*child, &driveObject);
        // The clone hangs under a different parent, so its place in the world is set explicitly
        // from the original.
        scenery.SetWorldPosition(child->WorldPosition());
        scenery.SetWorldRotation(child->WorldRotation());
    }
}

void ZoneRace::PlaceCollectibles(Track& drive, int trackNum, const RaceDefinition* definition, int32_t lapCount,
                                 const std::vector<int>& segmentIndexes) {
    int32_t count = DebugRingCount;
    GamePlayer* profile = Game::gamePlayer.get();
    if (profile && Game::metaGame && Game::metaGame->_Progress) {
        const double perKm = double(Game::metaGame->_Progress->GetCollectiblesPerKM(profile->League()));
        // For 1500 units of path and 4 per km this gives 6. Halves go to the even number, so 2.5
        // becomes 2 and 3.5 becomes 4. Laps are multiplied after the rounding: 6 over three laps
        // makes 18.
        count = int32_t(engine::RoundHalfEven(float(double(drive.PathLength) / 1000.0 * perKm)));
        if (drive.Loop) count *= std::max(1, definition ? definition->lapCount : lapCount);
    }
    CoreRingPlacer* placer = RingPlacer.Get();
    // With a profile, challenges lay none; without one, every mode does, using DebugRingCount.
    const bool laysCollectibles = !profile || LoadingUI::Mode == Mode::NORMAL || LoadingUI::Mode == Mode::TUTORIAL ||
                                  LoadingUI::Mode == Mode::RACEREPLAY;
    if (!placer || !laysCollectibles) return;
    if (!Tracks.empty()) {
        placer->Generate(trackNum, engine::Ref<Track>(&drive), count);
    } else {
        // The -1 stands for no whole track, and the segment indexes say instead which pieces the
        // road was joined from.
        placer->Generate(-1, engine::Ref<Track>(&drive), count,
                         std::vector<int32_t>(segmentIndexes.begin(), segmentIndexes.end()));
    }
}

void ZoneRace::PrepareTrackProps() {
    // Boost patches on the road at the start or past the finish would speed a car off the line or into the wall.
    const engine::Object* start = Props->TrackStart.Get();
    const engine::Object* end = Props->TrackEnd.Get();
    // Patches that belong to the props themselves are kept. For the others, nearness to the start
    // is a distance in all directions, while past the finish is judged by z alone. A missing start
    // or end object switches off its own test.
    ui::Multiton<BoostPatch>::DoIfNotNull([this, start, end](BoostPatch& patch) {
        engine::Object& object = patch.GetObject();
        if (object.IsChildOf(Props->GetObject())) return;
        const engine::Vec3 at = object.WorldPosition();
        const bool nearStart = start && glm::distance(at, start->WorldPosition()) < 50.0f;
        const bool pastEnd = end && at.z > end->WorldPosition().z;
        if (nearStart || pastEnd) engine::World::Current().Destroy(object);
    });
    Props->EnableRigidBodies(true);
}

namespace {

/// The card the player races when no card was chosen: the tutorial's car, or the development car.
std::shared_ptr<Card> FallbackPlayerCard(const ZoneRace& race) {
    MetaGame::ECard car = race.DebugCar;
    int32_t level = race.DebugCarLevel;
    if (LoadingUI::Mode == Mode::TUTORIAL) {
        if (const TutorialSettings* tutorial = race.GetObject().GetComponent<TutorialSettings>()) {
            car = tutorial->PlayerCar;
            level = tutorial->PlayerCarLevel;
        }
    }
    return ZoneRace::NewCard(car, level);
}

UserAdditionalData AppearanceOf(const Card& card) {
    if (!Game::gamePlayer) return UserAdditionalData();
    return card.GetAdditionalData(ProfileCardOwner(Game::gamePlayer));
}

} // namespace

// Expects a loaded playerCar, the zone's props and the CurrentTrack set by GenerateTrack. Cars get
// their track and slot first, then card and sides, and only then their place on the start line.
void ZoneRace::InitAndPlaceCars() {
    ui::Singleton<TrafficControl>::DoIfNotNull([this](TrafficControl& traffic) {
        // Traffic starts again from the race's seed, so its draws do not depend on how many the
        // track generation used.
        const KeepRandomState keep;
        InitRandom();
        traffic.Init(CurrentTrack);
    });
    Car& player = *playerCar;
    player.track = CurrentTrack;
    player.Init(0);
    const std::shared_ptr<Card> card = PlayerCard ? PlayerCard : FallbackPlayerCard(*this);
    player.Assign(card);
    player.SetAdditionalData(AppearanceOf(*card));

    Car* opponent = opponentCar.Get();
    if (opponent) {
        opponent->track = CurrentTrack;
        opponent->Init(1);
        // The player takes the side the opponent left free: against a computer opponent, which is
        // on side 1, the player gets side 0.
        player.side = opponent->side == 0 ? 1 : 0;
    }
    // A challenge ghost starts where the player starts.
    if (LoadingUI::Mode == Mode::CHALLENGE) {
        player.side = 0;
        if (opponent) opponent->side = 0;
    }
    Props->PlaceOnStart(player);
    if (opponent) Props->PlaceOnStart(*opponent);
    Props->GetObject().SetActive(true);
    Props->RecalculateEndAngleFix();
    // Comes after the profile's appearance was set above, so that the looks from the viewed
    // replays replace it.
    if (LoadingUI::Mode == Mode::RACEREPLAY) ShowReplayViewerLooks(player, opponent);
    AssignEmotionMarkers();
}

void ZoneRace::AssignEmotionMarkers() {
    CoreDrivingUI* hud = ui::Singleton<CoreDrivingUI>::Instance().Get();
    if (!hud) return;
    for (const engine::Ref<EmotionMarker>& ref : hud->emotionMarkers) {
        EmotionMarker* marker = ref.Get();
        if (!marker) continue;
        // The player's markers are bound even when there is no opponent and then receive an empty
        // opponentCar. The opponent's markers take the two cars in reverse order and are left
        // alone when no opponent loaded.
        if (!marker->IsOpponent)
            marker->SetCars(playerCar, opponentCar);
        else if (opponentCar)
            marker->SetCars(opponentCar, playerCar);
    }
}

void ZoneRace::ShowReplayViewerLooks(Car& player, Car* opponent) {
    const RaceRecordingUI* viewer = ui::Singleton<RaceRecordingUI>::Instance().Get();
    if (!viewer) return;
    // A missing selection, or a replay without stored looks, gives the default appearance, so the
    // viewer's own looks never show on a replayed car.
    auto lookOf = [](const std::shared_ptr<CarRecordSave>& replay) {
        return replay && replay->uad ? *replay->uad : UserAdditionalData();
    };
    player.SetAdditionalData(lookOf(viewer->SelectedPlayer));
    if (opponent) opponent->SetAdditionalData(lookOf(viewer->SelectedOpponent));
}
