#include "race/car/Autodrive.h"

#include "core/LoadingUI.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/ChallengeData.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/surfaces/DonutStage.h"
#include "race/track/Track.h"
#include "raceui/CoreDrivingUI.h"
#include "ui/Multiton.h"
#include "ui/Singleton.h"

#include <algorithm>
#include <cmath>

bool Autodrive::on = false;
bool Autodrive::holding = false;
float Autodrive::lane = 0;
float Autodrive::passSide = 0;
Autodrive::Aim Autodrive::aim = Autodrive::Aim::Road;
float Autodrive::donutTurn = 0;

namespace {

/// Metres ahead the autodrive aims at, at a standstill and per unit of the speed share. At a crawl the look shortens
/// as the car slides, as the computer driver's does, but never below `LeastLookAhead`: a car scraping a wall finds its
/// way back to the road by a point close ahead. At speed it shortens less, and not at all at top speed: a player in a
/// fast slide keeps an eye on the road ahead, while a point drawn in toward the car, at the outside of a corner, lies
/// ever further across the road and pulls the nose round past the travel, which the slide cannot catch up: the car
/// spins and crawls off the wall.
constexpr float LookAheadBase = 9;
constexpr float LookAheadPerSpeed = 4.5f;
constexpr float LeastLookAhead = 7;
/// Finger distance from the wheel's centre, as a share of its size.
constexpr float GripShare = 0.35f;
/// Where slides score, the autodrive chases them as a player does: it throws the wheel this many degrees past the
/// road's line to one side and then the other, a swing every `StyleSwingPeriod` seconds, so the tail steps out.
constexpr float StyleSwing = 50;
constexpr float StyleSwingPeriod = 2.4f;

/// Keeping clear of the other car, as a careful player does: a car on the line within `PassLookBase` metres plus
/// `PassLookPerClosing` seconds of the speed at which the gap closes, or still beside the car down to
/// `PassBeside` metres behind its centre, is passed with `PassClearance` metres between the two cars' sides, their
/// widths across the road taken as they stand (a car thrown sideways by a crash blocks more of it). The line moves
/// across the road at `LaneShiftSpeed` m/s, faster when the gap closes quickly enough to need it, and never further
/// than `LaneLimit` metres from the centre, which keeps the car on the paved road of the narrowest course.
constexpr float PassLookBase = 10;
constexpr float PassLookPerClosing = 1.6f;
constexpr float PassLookMost = 45;
constexpr float PassBeside = 6;
constexpr float PassClearance = 2.2f;
constexpr float LaneShiftSpeed = 4;
constexpr float LaneShiftMost = 10;
/// Seconds before the cars would meet by which the line should have moved across.
constexpr float LaneShiftLead = 0.6f;
constexpr float LaneLimit = 4.5f;
/// Standing pressed against the other car (a finished car slides to rest across the road, on a loop often just past
/// the line the car has still to reach), the autodrive aims at a point `PressedLookAhead` metres ahead on its passing
/// line, as a player turns the wheel hard: the nose swings round the car's end, where the usual look slides it along
/// the car's side and pushes the car on in front of it. Pressed means slower than `PressedSpeed` m/s with the other
/// car's centre less than `PressedDistance` metres ahead along the road and across the way.
constexpr float PressedLookAhead = 3;
constexpr float PressedSpeed = 3;
constexpr float PressedDistance = 7;
/// A car's size when its collider is no box: about 2 by 4.5 m.
constexpr float CarHalfWidth = 1;
constexpr float CarHalfLength = 2.25f;
/// Degrees the finger stays inside the wheel's reach: a finger pulled past it makes a floating wheel slide up, over
/// the race's progress bars, until it lifts.
constexpr float ReachMargin = 2;
/// Path parameter step for the road's direction at a point.
constexpr float DirectionStep = 0.001f;
/// Circling a donut stage, the finger aims at the point of the markers' ring this many degrees further round from
/// the car: the car then slides round on the ring (a 6 m ring in about 4.2 s, at a third of top speed); a point
/// further round draws the car in to the middle, where it stalls, and one nearer runs it wide of the markers. From
/// afar the same point lies about the stage's centre, so the car first heads for the stage.
constexpr float DonutLead = 75;
/// Ramming the other car, the finger aims `RamAhead` metres before its nose, and where that car will be `RamLead`
/// seconds on.
constexpr float RamAhead = 12;
constexpr float RamLead = 0.3f;
/// At a crawl the steering target reaches only a few degrees past the heading, and a wheel held toward the road keeps
/// the heading swinging at that reach: the tail steps out each way in turn, the slide eats the drive, and the car
/// weaves down a straight at a third of its speed for as long as the road lasts. Once the slide is wider than the
/// reach and the reach is under `CatchReach` degrees, the autodrive catches it as a player does: it steers no further
/// from where the car travels than the reach, so the nose comes round in line with the travel and the car picks up
/// speed on its way back to the line. A drift at speed, and the launch, which slides less than the reach, are left
/// as they are.
constexpr float CatchReach = 20;

/// A style challenge, or a duel judged by style, as the car's scoring tells them.
bool SlidesScore() {
    return (LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE &&
            LoadingUI::SubMode == LoadingUI::GameSubmode::STYLECHALLENGE) ||
           ChallengeData::IsCurrentStyleType();
}

/// The swing's side now: +1 or -1 for a half period each.
float StyleSwingSide() {
    const float phase = std::fmod(engine::Time::GameTime(), StyleSwingPeriod) / StyleSwingPeriod;
    return phase < 0.5f ? 1.0f : -1.0f;
}

/// Where to hold the finger so that the wheel's trailing touch point, which covers only a share of the way to the
/// finger each frame, lands on `wanted` in the next one. That share grows with the screen's width, so a finger held
/// on the wanted point itself would steer a wider screen sooner and the race would differ from size to size.
engine::Vec2 Leading(engine::Vec2 touch, engine::Vec2 wanted, engine::Vec2 screen) {
    const float share = Car::TouchFollowShare(engine::Time::DeltaTime());
    if (share <= 0 || share >= 1) return wanted;
    return glm::clamp(touch + (wanted - touch) / share, engine::Vec2(0), screen);
}

/// The road's right-hand direction, level, at a point of the path.
engine::Vec3 RoadRight(const Track& track, ZPathPoint point, float offset) {
    const engine::Vec3 along = track.GetPathPoint(point, offset + DirectionStep) - track.GetPathPoint(point, offset);
    return engine::Normalized(engine::Vec3(along.z, 0, -along.x));
}

/// Half the room a car takes across the road (metres), as it stands on it now.
float HalfAcross(const Car& car, engine::Vec3 roadRight) {
    engine::Vec2 half(CarHalfWidth, CarHalfLength);
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(car.CarCollider.Get()))
        half = engine::Vec2(box->Size.x, box->Size.z) * 0.5f;
    const engine::Quat rotation = car.body->Rotation();
    return half.x * std::abs(glm::dot(engine::Right(rotation), roadRight)) +
           half.y * std::abs(glm::dot(engine::Forward(rotation), roadRight));
}

bool PressedAgainstOther(const Car& car, const Track& track) {
    const Car* other = car.OtherCar.Get();
    if (!other || other->IsGhost || !other->Inited || !other->body || !car.body) return false;
    if (engine::Magnitude(car.body->Velocity()) >= PressedSpeed) return false;
    const engine::Vec3 right = RoadRight(track, car.est, 0);
    const engine::Vec3 forward(-right.z, 0, right.x);
    const engine::Vec3 apart = other->body->Position() - car.body->Position();
    const float ahead = glm::dot(apart, forward);
    return ahead > 0 && ahead < PressedDistance &&
           std::abs(glm::dot(apart, right)) < HalfAcross(car, right) + HalfAcross(*other, right);
}

/// The wheel angle (degrees, relative to the view) that steers toward `angle` without throwing a crawling car's
/// slide further out.
float CatchingSlide(const Car& car, float angle) {
    const float reach = car.SteeringReach();
    const engine::Vec3 velocity = car.body->Velocity();
    if (reach >= CatchReach || (velocity.x == 0 && velocity.z == 0)) return angle;
    const float travel = glm::degrees(std::atan2(velocity.x, velocity.z)) - car.viewAngle;
    const float heading = car.GetObject().EulerAngles().y - car.viewAngle;
    if (std::abs(engine::DeltaAngle(heading, travel)) <= reach) return angle;
    return engine::DeltaAngle(0, travel + engine::Clamp(engine::DeltaAngle(travel, angle), -reach, reach));
}

} // namespace

float Autodrive::PassingLane(Car& car, const Track& track) {
    const Car* other = car.OtherCar.Get();
    // A ghost meets no car, and one that never came to the start is not in the way.
    float wanted = 0;
    float shiftSpeed = LaneShiftSpeed;
    if (other && !other->IsGhost && other->Inited && other->body && car.body) {
        const engine::Vec3 position = car.body->Position();
        const engine::Vec3 right = RoadRight(track, car.est, 0);
        const engine::Vec3 forward(-right.z, 0, right.x);
        const engine::Vec3 apart = other->body->Position() - position;
        const float ahead = glm::dot(apart, forward);
        const float beside = glm::dot(apart, right);
        const engine::Vec3 otherVelocity =
            other->IsReplayControlled ? other->kinematicVelocity : other->body->Velocity();
        const float closing = std::max(0.0f, glm::dot(car.body->Velocity() - otherVelocity, forward));
        const float look = std::min(PassLookMost, PassLookBase + PassLookPerClosing * closing);
        const float ownLane = glm::dot(position - track.GetPathPoint(car.est, 0), right);
        const float otherLane = ownLane + beside;
        const float gap = HalfAcross(car, right) + HalfAcross(*other, right) + PassClearance;
        const bool near = ahead > -PassBeside && ahead < look;
        if (near && (std::abs(beside) < gap + 1 || passSide != 0)) {
            // Pass on the side with the more road; once chosen, keep it until the car is behind.
            if (passSide == 0) passSide = otherLane > 0 ? -1.0f : 1.0f;
            wanted = otherLane + passSide * gap;
            // Too little road on that side: the other, while the car is still ahead rather than alongside.
            if (std::abs(wanted) > LaneLimit && ahead > 2 * CarHalfLength + PassClearance &&
                std::abs(otherLane - passSide * gap) <= LaneLimit) {
                passSide = -passSide;
                wanted = otherLane + passSide * gap;
            }
            wanted = engine::Clamp(wanted, -LaneLimit, LaneLimit);
            // The line has to be across before the noses meet.
            const float meetIn = (ahead - 2 * CarHalfLength) / std::max(closing, 0.1f) - LaneShiftLead;
            if (ahead > 0)
                shiftSpeed =
                    engine::Clamp(std::abs(wanted - lane) / std::max(meetIn, 0.1f), LaneShiftSpeed, LaneShiftMost);
        } else {
            passSide = 0;
        }
    }
    lane = engine::MoveTowards(lane, wanted, shiftSpeed * engine::Time::DeltaTime());
    return lane;
}

void Autodrive::Set(bool value) {
    on = value;
    aim = Aim::Road;
    donutTurn = 0;
    if (!on) Release();
}

bool Autodrive::SetAim(Aim wanted) {
    bool found = wanted == Aim::Road;
    if (wanted == Aim::Donut) ui::Multiton<DonutStage>::DoIfNotNull([&](DonutStage&) { found = true; });
    if (wanted == Aim::Opponent)
        ui::Singleton<ZoneRace>::DoIfNotNull([&](ZoneRace& race) { found = race.opponentCar.Get() != nullptr; });
    if (!found) return false;
    on = true;
    aim = wanted;
    donutTurn = 0;
    return true;
}

engine::Vec3 Autodrive::DonutAim(const Car& car) {
    const DonutStage* stage = nullptr;
    ui::Multiton<DonutStage>::DoIfNotNull([&](DonutStage& found) {
        if (!stage) stage = &found;
    });
    if (!stage) return engine::Vec3(0);
    const engine::Vec3 centre = stage->GetObject().WorldPosition();
    float ring = 0;
    int markers = 0;
    for (const engine::Ref<DonutIndicator>& reference : stage->Indicators)
        if (const DonutIndicator* marker = reference.Get()) {
            const engine::Vec3 out = marker->GetObject().WorldPosition() - centre;
            ring += std::hypot(out.x, out.z);
            ++markers;
        }
    if (markers == 0) return engine::Vec3(0);
    ring /= float(markers);
    const engine::Vec3 position = car.body->Position();
    engine::Vec3 out = position - centre;
    out.y = 0;
    if (engine::Magnitude(out) < engine::ZeroLength) out = engine::Right(car.body->Rotation());
    // Round the way the car already faces, so that it never has to turn about to start.
    if (donutTurn == 0) {
        const engine::Vec3 forward = engine::Forward(car.body->Rotation());
        donutTurn = out.z * forward.x - out.x * forward.z >= 0 ? 1.0f : -1.0f;
    }
    const engine::Vec3 ahead = engine::Euler(0, donutTurn * DonutLead, 0) * engine::Normalized(out);
    engine::Vec3 aim = centre + ahead * ring - position;
    aim.y = 0;
    return aim;
}

engine::Vec3 Autodrive::OpponentAim(const Car& car) {
    const Car* other = car.OtherCar.Get();
    if (!other || other->IsGhost || !other->Inited || !other->body) return engine::Vec3(0);
    // A little ahead of its nose, and of where it is going: from beside it the car cuts across at a slant and keeps
    // its speed, where a turn straight at it would fall behind a car that drives on.
    const engine::Vec3 otherVelocity = other->IsReplayControlled ? other->kinematicVelocity : other->body->Velocity();
    engine::Vec3 at = other->body->Position() + engine::Forward(other->body->Rotation()) * RamAhead +
                      otherVelocity * RamLead - car.body->Position();
    at.y = 0;
    return at;
}

engine::Vec3 Autodrive::RoadAim(Car& car, Track& track) {
    const float pathLength = track.PathLength;
    const float slideShortening = car.sideDrift * (1 - engine::Clamp01(car.normalizedSpeed));
    const float look = PressedAgainstOther(car, track)
                           ? PressedLookAhead
                           : std::max(LeastLookAhead, (LookAheadBase + LookAheadPerSpeed * car.normalizedSpeed) *
                                                          (1 - slideShortening));
    // As the computer driver does: on a closed course the point ahead runs on across the start, where a clamped one
    // would close in on the car at each lap's end and throw it round.
    ZPathPoint at = car.est;
    float ahead = look / pathLength;
    if (track.Loop) {
        at.t = engine::Repeat(at.t + ahead, 1);
        ahead = 0;
    }
    return track.GetPathPoint(at, ahead) + RoadRight(track, at, ahead) * PassingLane(car, track) - car.body->Position();
}

void Autodrive::Release() {
    lane = 0;
    passSide = 0;
    if (!holding) return;
    holding = false;
    engine::Input& input = engine::Input::Of(engine::World::Current());
    input.FeedMouse(input.PointerPosition(), false);
}

bool Autodrive::IsOn() {
    return on;
}

engine::Vec2 Autodrive::PointerFor(engine::Vec2 centre, float angle, float rim) {
    const float radians = glm::radians(angle);
    return centre + engine::Vec2(-std::sin(radians), -std::cos(radians)) * rim;
}

void Autodrive::Steer(Car& car, CoreDrivingUI& hud) {
    engine::CanvasGroup* group = hud.Wheel.Get();
    const engine::RectTransform* wheel = group ? group->GetObject().GetComponent<engine::RectTransform>() : nullptr;
    Track* track = car.track.Get();
    const float pathLength = track ? track->PathLength : 0.0f;
    if (!wheel || !track || !car.started || car.finished > 0 || pathLength <= 0) {
        Release();
        return;
    }
    engine::Vec3 to(0);
    if (aim == Aim::Donut) to = DonutAim(car);
    if (aim == Aim::Opponent) to = OpponentAim(car);
    if (to == engine::Vec3(0)) to = RoadAim(car, *track);
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    float angle = engine::DeltaAngle(0, yaw - car.viewAngle);
    // A donut or a ram wants the slide it throws; only on the road is a slide at a crawl caught.
    if (SlidesScore())
        angle += StyleSwing * StyleSwingSide();
    else if (aim == Aim::Road)
        angle = CatchingSlide(car, angle);
    const engine::Vec2 reach = car.WheelAngleRange();
    if (reach.y - reach.x > 2 * ReachMargin) angle = engine::Clamp(angle, reach.x + ReachMargin, reach.y - ReachMargin);
    const engine::Rect screen = wheel->ScreenRect();
    const float rim = std::max(screen.Width, screen.Height) * GripShare;
    engine::Input& input = engine::Input::Of(engine::World::Current());
    if (car.WheelTrailsFinger()) {
        const engine::Vec2 wanted = PointerFor(screen.Center(), angle, rim);
        input.FeedMouse(holding ? Leading(engine::Vec2(car.currentMouse), wanted, input.ScreenSize()) : wanted, true);
    } else {
        // A floating wheel goes under the finger that touches it, turned as it rests: the first touch lands where
        // that leaves the wheel in place (a touch elsewhere could push it off its area, and it would not show).
        const engine::RectTransform* canvas = hud.CanvasTrans.Get();
        const float canvasWidth = canvas ? canvas->Size().x : 0.0f;
        const float pixelsPerUnit = canvasWidth > 0 ? input.ScreenSize().x / canvasWidth : 1.0f;
        const float reach = Car::FloatingWheelReach(wheel->Size()) * pixelsPerUnit;
        input.FeedMouse(PointerFor(screen.Center(), car.ControlAngle, reach), true);
    }
    holding = true;
}
