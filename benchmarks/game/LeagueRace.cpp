#include "game/LeagueRace.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "core/SceneReadyMarker.h"
#include "engine/graphics/ForwardRenderer.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/GameSession.h"
#include "garage/CarView3D.h"
#include "model/CarLevelSettings.h"
#include "model/Card.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/car/Autodrive.h"
#include "race/car/Car.h"
#include "race/replay/CarRecorder.h"
#include "race/track/Track.h"
#include "race/traffic/TrafficCar.h"
#include "race/traffic/TrafficControl.h"
#include "raceui/CoreCarSelectionUI.h"
#include "render/CameraEffects.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using schema::MetaGame;

/// Metres below the road at which a car counts as fallen through the ground.
constexpr float FallDepth = 4;
/// m/s: the reset leaves the car standing; below this speed a cleared stuck timer was a reset.
constexpr float StandstillSpeed = 1;
/// Seconds the finish routine may take after the line before the next race is asked for.
constexpr float FinishRoutineLimit = 10;
constexpr float LoadLimit = 30;
/// Seconds over which a traced race prints its whole timeline.
constexpr float SlowRace = 62;

bool Finite(engine::Vec3 value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

/// Watches one car frame by frame for what the sweep counts.
class CarWatch {
public:
    explicit CarWatch(bool traceSpins) : traceSpins(traceSpins) {}

    void Look(Car* car, CarOutcome& outcome) {
        if (!car || !car->Inited) return;
        outcome.Present = true;
        const engine::Rigidbody* body = car->body.Get();
        if (!body) return;
        const engine::Vec3 position = body->Position();
        if (!Finite(position) || !Finite(body->Velocity())) outcome.NotANumber = true;
        if (const Track* track = car->track.Get(); track && Finite(position)) {
            const engine::Vec3 road = track->GetPathPoint(car->est, 0);
            if (position.y < road.y - FallDepth) outcome.FellThrough = true;
        }
        // The stuck timer runs up while the car almost stands and drops to zero when the reset puts it back.
        const float limit = car->settings ? car->settings->StuckTime : 0.0f;
        // A car that merely drives off again also clears the timer, but faster than the standstill speed.
        if (car->started && limit > 0 && lastStuck > limit * 0.75f && car->stuckTimer < lastStuck &&
            glm::length(body->Velocity()) < StandstillSpeed) {
            ++outcome.StuckResets;
            const Car* other = car->OtherCar.Get();
            const engine::Rigidbody* otherBody = other ? other->body.Get() : nullptr;
            std::fprintf(stderr,
                         "stuck reset of the %s car %.1f s after the start, put back at (%.1f, %.1f), path %d t %.4f; "
                         "the other car %.1f m away, %s\n",
                         car->idx == 0 ? "player's" : "computer's", engine::Time::GameTime() - car->RaceStartTime,
                         position.x, position.z, car->est.idx, car->est.t,
                         otherBody ? glm::distance(otherBody->Position(), position) : -1.0f,
                         other && other->finished > 0 ? "finished" : "racing");
            if (traceSpins && outcome.StuckResets == 1)
                PrintTrace(*car, engine::Time::GameTime() - car->RaceStartTime - limit - 1);
        }
        lastStuck = car->stuckTimer;
        if (car->started && car->finished == 0 && car->LastHitTime > lastHitTime) CountHit(*car, outcome);
        lastHitTime = car->LastHitTime;
        if (car->started && car->finished == 0 && Finite(position)) {
            WatchCorners(*car, *body, outcome);
            WatchCrawl(*car, *body, outcome);
        }
        if (car->finished > 0 && !outcome.Finished) {
            outcome.Finished = true;
            outcome.Seconds = car->RaceEndTime - car->RaceStartTime;
        }
    }

private:
    /// Metres between centres within which a hard hit is put down to the other racing car, or to a shown traffic car
    /// (a bus is 9 m long): a wall hit right beside one is counted as a hit on it.
    static constexpr float CarHitReach = 6;
    static constexpr float TrafficHitReach = 8;

    static void CountHit(const Car& car, CarOutcome& outcome) {
        ++outcome.HardHits;
        const engine::Vec3 position = car.body->Position();
        if (const Car* other = car.OtherCar.Get();
            other && other->body && glm::distance(other->body->Position(), position) < CarHitReach) {
            ++outcome.CarHits;
            return;
        }
        const TrafficControl* traffic = ui::Singleton<TrafficControl>::Instance().Get();
        if (!traffic) return;
        for (const auto& pool : traffic->TrafficPool)
            for (const engine::Ref<TrafficCar>& each : pool)
                if (const TrafficCar* shown = each.Get();
                    shown && shown->Visible &&
                    glm::distance(shown->GetObject().WorldPosition(), position) < TrafficHitReach) {
                    ++outcome.TrafficHits;
                    return;
                }
    }

    /// Speeds under this (m/s) tell no slide: the heading of a car that barely moves says nothing of its travel.
    static constexpr float SlideSpeed = 3;
    static constexpr float SpinSlide = 90;
    /// Metres past a corner's end over which its slide still counts.
    static constexpr float CornerRunOut = 20;

    /// The road's turn (degrees) between the chord from `CornerSpan` behind the point to it and the chord from it
    /// to as far ahead; a closed course runs on across its start.
    static float RoadTurn(const Track& track, ZPathPoint point) {
        const float span = CornerSpan / track.PathLength;
        auto at = [&](float offset) {
            if (!track.Loop) return track.GetPathPoint(point, offset);
            return track.GetPathPoint(ZPathPoint(engine::Repeat(point.t + offset, 1), point.idx), 0);
        };
        const engine::Vec3 in = at(0) - at(-span);
        const engine::Vec3 out = at(span) - at(0);
        const glm::vec2 flatIn(in.x, in.z);
        const glm::vec2 flatOut(out.x, out.z);
        if (glm::length(flatIn) < CornerSpan * 0.5f || glm::length(flatOut) < CornerSpan * 0.5f) return 0;
        return glm::degrees(
            std::acos(std::clamp(glm::dot(glm::normalize(flatIn), glm::normalize(flatOut)), -1.0f, 1.0f)));
    }

    void EndCorner(const Car& car, CarOutcome& outcome) {
        inCorner = false;
        // A hard hit in the corner (a wall, traffic or the other car) throws the car round: that is a crash.
        if (car.LastHitTime >= cornerStart) {
            if (cornerSlide > SpinSlide) ++outcome.CrashSpins;
            return;
        }
        outcome.CornerSpeeds.push_back(cornerSpeed);
        outcome.CornerSlides.push_back(cornerSlide);
        if (cornerSlide <= SpinSlide) return;
        ++outcome.Spins;
        if (traceSpins) PrintTrace(car, cornerStart - car.RaceStartTime - 1);
        // What the car did as the slide passed a right angle: how fast it went, how far off the road's centre it
        // was and where its steering pointed against its travel.
        std::fprintf(stderr,
                     "spin of the %s car %.1f s after the start: into the corner at %.1f m/s, %.1f m/s at the turn, "
                     "%.1f m off the centre line, steering %.0f degrees off its travel; the road turns %.0f degrees\n",
                     car.idx == 0 ? "player's" : "computer's", spinAt.Seconds, cornerEntrySpeed, spinAt.Speed,
                     spinAt.Off, spinAt.Steering, spinAt.RoadTurn);
    }

    void WatchCrawl(const Car& car, const engine::Rigidbody& body, CarOutcome& outcome) {
        const float now = engine::Time::GameTime();
        const bool crawling = car.settings && now - car.RaceStartTime > CrawlFrom &&
                              now - car.LastHitTime > CrawlAfterHit &&
                              glm::length(body.Velocity()) < CrawlShare * car.settings->MaxSpeed;
        if (!crawling) {
            crawlSince = -1;
            return;
        }
        if (crawlSince < 0) crawlSince = now;
        outcome.LongestCrawl = std::max(outcome.LongestCrawl, now - crawlSince);
    }

    void WatchCorners(const Car& car, const engine::Rigidbody& body, CarOutcome& outcome) {
        const Track* track = car.track.Get();
        if (!track || track->PathLength <= 0) return;
        const float turn = RoadTurn(*track, car.est);
        const engine::Vec3 velocity = body.Velocity();
        const float speed = glm::length(glm::vec2(velocity.x, velocity.z));
        const engine::Vec3 forward = engine::Forward(body.Rotation());
        float slide = 0;
        if (speed > SlideSpeed)
            slide = glm::degrees(std::acos(std::clamp(
                glm::dot(glm::normalize(glm::vec2(forward.x, forward.z)), glm::vec2(velocity.x, velocity.z) / speed),
                -1.0f, 1.0f)));
        const engine::Vec3 position = body.Position();
        if (traceSpins) Record(car, *track, speed, slide, turn, position);
        const bool turning = turn > CornerTurn;
        // The slide of a corner peaks as the car leaves it: a corner holds on for its run-out, unless the next one
        // begins first.
        if (inCorner && (turning && !wasTurning)) EndCorner(car, outcome);
        if (turning) {
            if (!inCorner) {
                inCorner = true;
                cornerSpeed = speed;
                cornerEntrySpeed = speed;
                spinAt = {};
                cornerSlide = 0;
                cornerStart = engine::Time::GameTime();
            }
            exitLeft = CornerRunOut;
        } else if (inCorner) {
            exitLeft -= glm::distance(glm::vec2(position.x, position.z), glm::vec2(lastPosition.x, lastPosition.z));
        }
        if (inCorner) {
            cornerSpeed = std::min(cornerSpeed, speed);
            if (slide > SpinSlide && cornerSlide <= SpinSlide && car.controlIndicator) {
                const engine::Vec3 aim = engine::Forward(car.controlIndicator->WorldRotation());
                const float steering = std::abs(engine::DeltaAngle(glm::degrees(std::atan2(velocity.x, velocity.z)),
                                                                   glm::degrees(std::atan2(aim.x, aim.z))));
                spinAt = {.Seconds = engine::Time::GameTime() - car.RaceStartTime,
                          .Speed = speed,
                          .Off = glm::distance(
                              glm::vec2(position.x, position.z),
                              glm::vec2(track->GetPathPoint(car.est, 0).x, track->GetPathPoint(car.est, 0).z)),
                          .Steering = steering,
                          .RoadTurn = turn};
            }
            cornerSlide = std::max(cornerSlide, slide);
            if (exitLeft <= 0) EndCorner(car, outcome);
        }
        wasTurning = turning;
        lastPosition = position;
    }

    /// One frame of the car, kept for the trace of a spin.
    struct Sample {
        float Seconds = 0;
        float Speed = 0;
        float Slide = 0;
        float Drift = 0;
        float Throttle = 0;
        float Target = 0; ///< Degrees from the heading to the steering target, signed as the slide.
        float Off = 0;
        float Grip = 0;
        float RoadTurn = 0;
        float SinceHit = 0; ///< Seconds since the last hard hit.
        float OtherCar = 0; ///< Metres to the other car.
        float Traffic = 0;  ///< Metres to the nearest shown traffic car, -1 when none is shown.
    };
    static constexpr size_t TraceFrames = 300;

    void Record(const Car& car, const Track& track, float speed, float slide, float turn, engine::Vec3 position) {
        Sample& sample = trace[traceNext++ % TraceFrames];
        const engine::Vec3 forward = engine::Forward(car.body->Rotation());
        const engine::Vec3 velocity = car.body->Velocity();
        const float heading = glm::degrees(std::atan2(forward.x, forward.z));
        const float travel = glm::degrees(std::atan2(velocity.x, velocity.z));
        float target = 0;
        if (car.controlIndicator) {
            const engine::Vec3 aim = engine::Forward(car.controlIndicator->WorldRotation());
            target = engine::DeltaAngle(heading, glm::degrees(std::atan2(aim.x, aim.z)));
        }
        const engine::Vec3 road = track.GetPathPoint(car.est, 0);
        sample = {.Seconds = engine::Time::GameTime() - car.RaceStartTime,
                  .Speed = speed,
                  .Slide = engine::DeltaAngle(travel, heading) < 0 ? -slide : slide,
                  .Drift = car.drift,
                  .Throttle = car.throtle,
                  .Target = target,
                  .Off = glm::distance(glm::vec2(position.x, position.z), glm::vec2(road.x, road.z)),
                  .Grip = car.EnvGrip,
                  .RoadTurn = turn,
                  .SinceHit = engine::Time::GameTime() - car.lastHit,
                  .OtherCar = -1};
        if (const Car* other = car.OtherCar.Get(); other && other->body)
            sample.OtherCar = glm::distance(other->body->Position(), position);
        sample.Traffic = -1;
        if (const TrafficControl* traffic = ui::Singleton<TrafficControl>::Instance().Get())
            for (const auto& pool : traffic->TrafficPool)
                for (const engine::Ref<TrafficCar>& each : pool)
                    if (const TrafficCar* shown = each.Get(); shown && shown->Visible) {
                        const float metres = glm::distance(shown->GetObject().WorldPosition(), position);
                        if (sample.Traffic < 0 || metres < sample.Traffic) sample.Traffic = metres;
                    }
        if (sample.Seconds >= nextTimeline) {
            timeline.push_back(sample);
            nextTimeline = sample.Seconds + TimelineStep;
        }
    }

public:
    /// The whole race a second apart, for a race that took too long or crawled.
    void PrintTimeline(const Car& car) const {
        std::fprintf(stderr,
                     "the %s car's race, a second apart (s, m/s, slide, drift, throttle, target off heading, "
                     "m off centre, grip, road turn, s since a hard hit, m to the other car, m to traffic):\n",
                     car.idx == 0 ? "player's" : "computer's");
        for (const Sample& sample : timeline)
            std::fprintf(stderr, "    %6.2f %5.1f %5.0f %5.2f %5.2f %5.0f %5.1f %4.2f %4.0f %6.1f %5.1f %5.1f\n",
                         sample.Seconds, sample.Speed, sample.Slide, sample.Drift, sample.Throttle, sample.Target,
                         sample.Off, sample.Grip, sample.RoadTurn, sample.SinceHit, sample.OtherCar, sample.Traffic);
    }

private:
    /// The frames kept since `from` (seconds after the start), a tenth of a second apart.
    void PrintTrace(const Car& car, float from) const {
        std::fprintf(stderr,
                     "trace of the %s car (s, m/s, slide, drift, throttle, target off heading, m off centre, "
                     "grip, road turn, s since a hard hit, m to the other car):\n",
                     car.idx == 0 ? "player's" : "computer's");
        const size_t count = std::min(traceNext, TraceFrames);
        float printed = -1000;
        float lastSpeed = 0;
        for (size_t i = traceNext - count; i < traceNext; ++i) {
            const Sample& sample = trace[i % TraceFrames];
            // Every frame in which the speed jumps, else one in a tenth of a second.
            const bool jump = std::abs(sample.Speed - lastSpeed) > 2;
            lastSpeed = sample.Speed;
            if (sample.Seconds < from || (!jump && sample.Seconds - printed < 0.099f)) continue;
            printed = sample.Seconds;
            std::fprintf(stderr, "    %6.2f %5.1f %5.0f %5.2f %5.2f %5.0f %5.1f %4.2f %4.0f %6.1f %5.1f\n",
                         sample.Seconds, sample.Speed, sample.Slide, sample.Drift, sample.Throttle, sample.Target,
                         sample.Off, sample.Grip, sample.RoadTurn, sample.SinceHit, sample.OtherCar);
        }
    }

    static constexpr float TimelineStep = 1;
    bool traceSpins = false;
    std::array<Sample, TraceFrames> trace{};
    std::vector<Sample> timeline;
    float nextTimeline = 0;
    size_t traceNext = 0;
    float lastStuck = 0;
    float lastHitTime = 0;
    float crawlSince = -1;
    bool inCorner = false;
    bool wasTurning = false;
    float cornerStart = 0;
    float exitLeft = 0;
    engine::Vec3 lastPosition{0};
    float cornerSpeed = 0;
    float cornerEntrySpeed = 0;
    float cornerSlide = 0;
    /// The moment the slide of the corner passed a right angle.
    struct {
        float Seconds = 0;
        float Speed = 0;
        float Off = 0;
        float Steering = 0;
        float RoadTurn = 0;
    } spinAt;
};

/// Notes the frame in which a touch of the other car spoils the player's recording, and which car ran into which.
void WatchRecording(const Car* player, const Car* other, CarOutcome& outcome) {
    if (outcome.RecordingSpoiled || !player || !player->recorder || !player->recorder->Invalid) return;
    outcome.RecordingSpoiled = true;
    const engine::Rigidbody* own = player->body.Get();
    const engine::Rigidbody* theirs = other ? other->body.Get() : nullptr;
    if (!own || !theirs) return;
    const engine::Vec3 forward = engine::Normalized(own->Velocity());
    const float behind = -glm::dot(theirs->Position() - own->Position(), forward);
    const engine::Vec3 otherVelocity = other->IsReplayControlled ? other->kinematicVelocity : theirs->Velocity();
    const float gaining = glm::dot(otherVelocity - own->Velocity(), forward);
    outcome.SpoiledFromBehind = behind > 0 && gaining > 0;
    const engine::Vec3 right(forward.z, 0, -forward.x);
    std::fprintf(stderr,
                 "recording spoiled %.1f s after the start: the other car %.1f m ahead, %.1f m right, %.1f m/s faster "
                 "along the player's travel at %.1f m/s\n",
                 engine::Time::GameTime() - player->RaceStartTime, -behind,
                 glm::dot(theirs->Position() - own->Position(), right), gaining, engine::Magnitude(own->Velocity()));
}

/// Puts the profile at the requested place of the ladder with only the requested car in its garage.
void PrepareProfile(const LeagueRace& request) {
    GamePlayer& player = *Game::gamePlayer;
    const MetaGame& table = *Game::metaGame;
    player.Trophies = int32_t(table._Progress->GetTrophyReq(request.League));
    player.League();
    player.SetRace(request.Race);
    player.RaceCollection.reset();
    std::shared_ptr<Card> card = ZoneRace::NewCard(request.Car, request.Level);
    card->durability = int32_t(table._Cards->GetCardSafe(request.Car).Durability);
    player.OwnedCards = {card};
    player.SortOwnedCards();
}

/// The car selection's preview shows the card the race controller holds. The screen binds it itself once it has
/// its preview binding; until then the race would wait on the loading screen for a car that never comes.
void ShowChosenCarInPreview(ZoneRace* race) {
    CarView3D* preview = ui::Singleton<CarView3D>::Instance().Get();
    const CoreCarSelectionUI* selection = ui::Singleton<CoreCarSelectionUI>::Instance().Get();
    if (!race || !preview || !selection || !selection->GetObject().ActiveInHierarchy() || selection->Ready) return;
    if (!race->PlayerCard || preview->AssignedTo() == race->PlayerCard) return;
    preview->Assign(race->PlayerCard);
}

/// Triangles and draws of the renderers that the main camera sees, and of those that cast shadows, added up by the
/// first two names of their objects' paths, largest first.
std::vector<std::string> DrawBreakdown(engine::RenderWorld& renderer) {
    const engine::Camera* camera = Game::MainCamera();
    if (!camera) return {};
    struct Share {
        int Triangles = 0;
        int Draws = 0;
        int ShadowTriangles = 0;
    };
    std::map<std::string, Share> shares;
    const engine::Vec2i screen = renderer.ScreenSize();
    const float shadowReach = renderer.Settings.ShadowDistance;
    for (engine::MeshRenderer* drawn : renderer.Renderers()) {
        engine::RenderObject& item = drawn->Item();
        if (!item.Enabled || !item.Mesh) continue;
        int triangles = item.Mesh->TriangleCount();
        if (!item.Ranges.empty()) {
            triangles = 0;
            for (const engine::MeshRange& range : item.Ranges)
                triangles += int(range.IndexCount / 3);
        }
        const engine::Bounds bounds = item.WorldBounds();
        std::string path = drawn->GetObject().Path();
        const size_t first = path.find('/');
        const size_t second = first == std::string::npos ? first : path.find('/', first + 1);
        if (second != std::string::npos) path.resize(second);
        Share& share = shares[path];
        if (item.Shadows != engine::ShadowMode::ShadowsOnly && camera->Description().SeesBox(bounds, screen)) {
            share.Triangles += triangles;
            share.Draws += item.SlotCount();
        }
        if (item.Shadows != engine::ShadowMode::Off &&
            glm::distance(bounds.Center, camera->Description().Position) < shadowReach + glm::length(bounds.Extents))
            share.ShadowTriangles += triangles;
    }
    std::vector<std::pair<std::string, Share>> sorted(shares.begin(), shares.end());
    std::ranges::sort(sorted, [](const auto& a, const auto& b) {
        return a.second.Triangles + a.second.ShadowTriangles > b.second.Triangles + b.second.ShadowTriangles;
    });
    std::vector<std::string> lines;
    for (const auto& [path, share] : sorted)
        if (share.Triangles + share.ShadowTriangles > 0)
            lines.push_back(fmt::format("{:>7} seen in {:>3} draws, {:>7} near the sun's view: {}", share.Triangles,
                                        share.Draws, share.ShadowTriangles, path));
    return lines;
}

} // namespace

RaceOutcome LeagueRace::Run(GameSession& session) const {
    RaceOutcome outcome;
    if (!Game::gamePlayer || !Game::metaGame) return outcome;
    PrepareProfile(*this);

    LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
    // A race in the zone just raced leaves its controller alive until the new scene replaces it.
    const engine::Ref<ZoneRace> previousRace = ui::Singleton<ZoneRace>::Instance();
    const auto requested = Clock::now();
    LoadingUI::LoadLevel(LoadingUI::ZoneScene(Zone), Zone);
    const bool loaded = session.RunUntil(
        [&] {
            const engine::Ref<ZoneRace> now = ui::Singleton<ZoneRace>::Instance();
            const SceneReadyMarker* marker = ui::Singleton<SceneReadyMarker>::Instance().Get();
            ShowChosenCarInPreview(now.Get());
            return now.Get() && now != previousRace && marker && marker->Ready;
        },
        LoadLimit, FrameSeconds);
    outcome.LoadSeconds = std::chrono::duration<float>(Clock::now() - requested).count();

    ZoneRace* race = loaded ? ui::Singleton<ZoneRace>::Instance().Get() : nullptr;
    const engine::RenderWorld* renderer = session.World().Get<engine::RenderWorld>();
    CarWatch playerWatch(TraceSpins);
    CarWatch opponentWatch(TraceSpins);
    Autodrive::Set(true);
    // The screens before the start (selection, versus, countdown) get the load's allowance on top of the race's.
    const int framesLimit = int(std::lround((Limit + LoadLimit) / FrameSeconds));
    const int racingLimit = int(std::lround(Limit / FrameSeconds));
    int racingFrames = 0;
    for (int frame = 0; race && frame < framesLimit && racingFrames < racingLimit; ++frame) {
        // The player picks the car the list shows first, as a tap on the race button does.
        if (CoreCarSelectionUI* selection = ui::Singleton<CoreCarSelectionUI>::Instance().Get();
            selection && selection->GetObject().ActiveInHierarchy() && !selection->Ready)
            selection->OnReady();
        ::Car* player = race->playerCar.Get();
        const bool racing = player && player->started && player->finished == 0;
        const double milliseconds = session.Frame(FrameSeconds);
        if (racing) {
            outcome.Started = true;
            ++racingFrames;
            outcome.FrameMilliseconds.push_back(milliseconds);
            outcome.FrameCpuMilliseconds.push_back(session.LastFrameCpu());
            if (renderer && renderer->DrawsEveryFrame) {
                const engine::RenderStats& stats =
                    const_cast<engine::RenderWorld*>(renderer)->GetGraphics().Renderer().Stats();
                if (stats.Triangles + stats.ShadowTriangles > outcome.MaxTriangles) {
                    outcome.Breakdown = DrawBreakdown(*const_cast<engine::RenderWorld*>(renderer));
                    outcome.ShadowTriangles = stats.ShadowTriangles;
                }
                if (stats.DrawCalls + stats.ShadowDrawCalls > outcome.MaxDrawCalls) {
                    outcome.WorldDrawCalls = stats.DrawCalls - stats.OverlayDrawCalls;
                    outcome.ShadowDrawCalls = stats.ShadowDrawCalls;
                    outcome.InterfaceDrawCalls = stats.OverlayDrawCalls;
                }
                outcome.MaxTriangles = std::max(outcome.MaxTriangles, stats.Triangles + stats.ShadowTriangles);
                outcome.MaxDrawCalls = std::max(outcome.MaxDrawCalls, stats.DrawCalls + stats.ShadowDrawCalls);
            }
        }
        race = ui::Singleton<ZoneRace>::Instance().Get();
        if (!race) break;
        player = race->playerCar.Get();
        ::Car* opponent = race->opponentCar.Get();
        playerWatch.Look(player, outcome.Player);
        WatchRecording(player, opponent, outcome.Player);
        opponentWatch.Look(opponent, outcome.Opponent);
        if (race->CurrentTrack && outcome.Course.empty()) outcome.Course = race->CurrentTrack->GetObject().Name;
        if (Observe) {
            const RaceMoment moment{.RacingSeconds = float(racingFrames) * FrameSeconds,
                                    .Finished = player && player->finished > 0,
                                    .Courses = std::max<int>(1, int(race->Tracks.size()))};
            Observe(moment);
        }
        const bool opponentDone = !opponent || opponent->finished > 0;
        if (player && player->finished > 0 && opponentDone) break;
    }
    Autodrive::Set(false);
    if (const ::Car* player = race ? race->playerCar.Get() : nullptr;
        TraceSpins && player && outcome.Player.Finished &&
        (outcome.Player.Seconds > SlowRace || outcome.Player.LongestCrawl > LongCrawl))
        playerWatch.PrintTimeline(*player);
    if (const ::Car* player = race ? race->playerCar.Get() : nullptr)
        if (const std::shared_ptr<Card> card = player->AssignedTo())
            outcome.Player.DurabilityLost =
                int(Game::metaGame->_Cards->GetCardSafe(Car).Durability) - int(card->durability);
    // The finish routine runs on the hub and settles the result; the next race waits for it.
    session.RunUntil(
        [&] {
            ZoneRace* now = ui::Singleton<ZoneRace>::Instance().Get();
            ::Car* player = now ? now->playerCar.Get() : nullptr;
            return !player || player->finished == 0 || player->FinishCompleted;
        },
        FinishRoutineLimit, FrameSeconds);
    if (const TrafficControl* traffic = ui::Singleton<TrafficControl>::Instance().Get())
        outcome.OutOfPoolFrames = traffic->OutOfPoolFrames;
    return outcome;
}

CarChoice SlowestCar(const MetaGame& table) {
    CarChoice slowest{MetaGame::ROOKIE, 1};
    int64_t speed = std::numeric_limits<int64_t>::max();
    for (int car = 0; car < MetaGame::COMINGSOON; ++car) {
        const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(MetaGame::ECard(car));
        if (row._Level.size() < 2 || !row._Level[1]) continue;
        if (row.GetLevel(1).MaxSpeed < speed) {
            speed = row.GetLevel(1).MaxSpeed;
            slowest = {MetaGame::ECard(car), 1};
        }
    }
    return slowest;
}

CarChoice FastestCar(const MetaGame& table) {
    CarChoice fastest{MetaGame::ROOKIE, 1};
    int64_t speed = std::numeric_limits<int64_t>::min();
    for (int car = 0; car < MetaGame::COMINGSOON; ++car) {
        const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(MetaGame::ECard(car));
        const int64_t top = std::min<int64_t>(row.Levels, int64_t(row._Level.size()) - 1);
        if (top < 1 || !row._Level[size_t(top)]) continue;
        if (row.GetLevel(top).MaxSpeed > speed) {
            speed = row.GetLevel(top).MaxSpeed;
            fastest = {MetaGame::ECard(car), int32_t(top)};
        }
    }
    return fastest;
}

} // namespace bench
