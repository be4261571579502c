// Steering: where the car's steering target points each frame. The player's car aims at the `Control` marker that
// the wheel places ahead of it; the computer driver aims at a look-ahead point of the track path.

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/math/Smoothing.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "model/CarLevelSettings.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/replay/CarRecorder.h"
#include "race/track/Track.h"
#include "raceui/CoreDrivingUI.h"
#include "ui/LHelp.h"

#include <cmath>

using engine::Vec3;

namespace {

/// Path parameter ahead of the estimate over which the track direction is measured.
constexpr float DirectionStep = 0.001f;
/// Seconds after the start in which the computer driver looks a fixed distance ahead.
constexpr float LaunchTime = 2;
constexpr float LaunchLookAhead = 20;
/// Metres of world z within which the computer driver counts the other car as near.
constexpr float NearDistance = 20;
/// Metres over which an easy computer driver's slack grows as the player falls behind.
constexpr float SlackRange = 80;
constexpr float SlackExponent = 0.3f;
constexpr float MaxSlack = 0.95f;
/// Least throttle of an easing computer driver without a profile.
constexpr float LeastEasedThrottle = 0.2f;
/// Share of the look-ahead the computer driver aims at.
constexpr float AimShare = 0.9f;
constexpr float SteeringResponse = 5;
/// Below this speed (m/s) the steering target has its full reach; from `FullReachSpeed` on again.
constexpr float StandstillSpeed = 1;
constexpr float FullReachSpeed = 30;
constexpr float MarkerBaseDistance = 6;
constexpr float MarkerSpeedDistance = 3;

float WrapDegrees(float degrees) {
    return engine::DeltaAngle(0, degrees);
}

float YawOf(Vec3 direction) {
    return glm::degrees(std::atan2(direction.x, direction.z));
}

/// Metres by which `other` leads `car` along the course (negative: it trails). Both cars' estimates on one path give
/// the distance along it (on a loop the shorter way round); otherwise, or before an estimate, the world z axis,
/// along which a course sets out from its start.
float LeadAlongCourse(const Car& car, const Car& other) {
    const Track* course = car.track.Get();
    const ZPathPoint own = car.est;
    const ZPathPoint theirs = other.est;
    if (course && own.idx >= 0 && own.idx == theirs.idx && size_t(own.idx) < course->allPathLengths.size()) {
        float share = theirs.t - own.t;
        if (course->Loop) share = engine::Repeat(share + 0.5f, 1) - 0.5f;
        return share * course->allPathLengths[size_t(own.idx)];
    }
    return other.GetObject().WorldPosition().z - car.GetObject().WorldPosition().z;
}

bool IsEasyRace() {
    if (LoadingUI::Mode == LoadingUI::GameMode::TUTORIAL) return true;
    return Game::gamePlayer && Game::gamePlayer->League() < schema::MetaGame::League3;
}

} // namespace

void Car::UpdateViewAngle() {
    if (cameraParent) viewAngle = WrapDegrees(cameraParent->EulerAngles().y);
}

void Car::FollowTrackDirection() {
    if (!track) return;
    const Vec3 direction = engine::Normalized(track->GetPathPoint(est, DirectionStep) - track->GetPathPoint(est, 0));
    if (engine::Magnitude(direction) > 0)
        trackFront = engine::SmoothDamp(trackFront, direction, currentTrackFrontVelocity, Game::settings().smoothTime,
                                        engine::Time::DeltaTime());
    if (!started || track->OpenRide || engine::Magnitude(trackFront) < engine::ZeroLength) return;
    const engine::Quat rotation = body->Rotation();
    const Vec3 forward = engine::Forward(rotation);
    if (engine::Angle(trackFront, forward) <= trackAngleLimit) return;
    const Vec3 right = engine::Right(rotation);
    const bool trackOnRight = engine::Angle(trackFront, right) < engine::Angle(trackFront, -right);
    const float turn = trackOnRight ? -trackAngleLimit : trackAngleLimit;
    const Vec3 limited = engine::AngleAxis(turn, engine::Axis::Up) * trackFront;
    const engine::Quat held = engine::WithForward(rotation, limited);
    body->SetRotation(held);
    GetObject().SetWorldRotation(held);
}

void Car::SteerByComputer() {
    const float elapsed = engine::Time::GameTime() - RaceStartTime;
    const engine::Ref<ZoneRace> race = ui::Singleton<ZoneRace>::Instance();
    Car* other = nullptr;
    if (race) other = race->playerCar.Get() == this ? race->opponentCar.Get() : race->playerCar.Get();
    const bool easy = IsEasyRace();

    Track* path = track.Get();
    if (!path) return; // no course yet: nothing to steer along
    ZPathPoint onPath = est;
    if (!easy && path->AITRackOverride) {
        path = path->AITRackOverride.Get();
        if (path->allPathLengths.empty()) {
            // The driving line needs only its paths: no race section, no props, no draws from the generator.
            path->LoadWaypoints();
            path->GenerateSimple();
        }
        onPath = path->EstimatePoint(body->Position());
    }

    const Vec3 position = body->Position();
    // Leading, or trailing by less than `NearDistance`, measured along the course: a course that winds sideways
    // would otherwise count a player far ahead as near, and the easy driver would idle behind its whole race.
    // A player who has crossed the line races no more: waiting for them would only park the car short of its own
    // line, aiming behind itself once the slack passes the aim share, and have it put back on the road for ever.
    const bool racing = other && other->finished <= 0;
    const float otherLead = racing ? LeadAlongCourse(*this, *other) : 0;
    const bool near = racing && otherLead < NearDistance;
    float slack = 0;
    if (near && elapsed > LaunchTime) {
        if (easy) {
            const float behind = NearDistance - otherLead;
            slack = engine::Clamp(std::pow(engine::Clamp01(behind / SlackRange), SlackExponent), 0.0f, MaxSlack);
        }
        if (Game::gamePlayer)
            slack = slack / (0.5f * float(Game::gamePlayer->League()) + 1);
        else
            baseThrotle = std::max(LeastEasedThrottle, 1 - slack);
    }

    const float look = elapsed <= LaunchTime ? LaunchLookAhead : (5 * normalizedSpeed + 10) * (1 - sideDrift);
    const float pathLength = onPath.idx >= 0 && size_t(onPath.idx) < path->allPathLengths.size()
                                 ? path->allPathLengths[size_t(onPath.idx)]
                                 : path->PathLength;
    const float ahead = pathLength > 0 ? (AimShare - slack) * look / pathLength : 0;
    // A closed course's parameter runs on across the start; clamping it would aim behind the car at each lap's end.
    const Vec3 aim = path->Loop ? path->GetPathPoint(ZPathPoint(engine::Repeat(onPath.t + ahead, 1), onPath.idx), 0)
                                : path->GetPathPoint(onPath, ahead);

    computerAim = aim;
    angle = YawOf(aim - position);
    // Along the shorter arc, so that a heading about +-180 degrees does not sweep round through 0.
    prevAIAngle = engine::LerpAngle(prevAIAngle, angle, (1 - slack) * engine::Time::DeltaTime() * SteeringResponse);
    angle = prevAIAngle;
    if (idx == 0 && Control && Game::isDebugBuild()) {
        Control->SetWorldPosition(aim);
        Control->SetWorldRotation(engine::Euler(0, angle, 0));
    }
}

void Car::PlaceControlMarker(float speedShare) {
    if (!Control || !controlIndicator) return;
    const float distance = MarkerSpeedDistance * speedShare + MarkerBaseDistance;
    const float yaw = ControlAngle + viewAngle;
    const Vec3 ahead = engine::Euler(0, yaw, 0) * engine::Axis::Forward;
    Control->SetWorldPosition(controlIndicator->WorldPosition() + ahead * distance);
    Control->SetWorldRotation(engine::Euler(0, yaw, 0));
}

void Car::SteerTarget() {
    if (AI) {
        SteerByComputer();
    } else if (idx == 0 && Control) {
        const Vec3 offset = Control->WorldPosition() - body->Position();
        angle = YawOf(offset);
    }
    controlIndicator->SetWorldRotation(engine::Euler(0, angle, 0));
    LimitSteeringTarget();
}

float Car::SteeringReach() const {
    const float speed = engine::Magnitude(body->Velocity());
    const float reach = speed < StandstillSpeed ? 1 : engine::Lerp(0.1f, 1, std::pow(speed / FullReachSpeed, 4.0f));
    return reach * maxControlAngle;
}

void Car::LimitSteeringTarget() {
    if (track && track->OpenRide) return;
    const float limit = SteeringReach();
    const Vec3 forward = GetObject().Forward();
    const float beforeLimit = engine::Angle(controlIndicator->Forward(), forward);
    auto clampLocalYaw = [&] {
        const float yaw = engine::Clamp(WrapDegrees(controlIndicator->LocalEulerAngles().y), -limit, limit);
        controlIndicator->SetLocalEulerAngles(Vec3(0, yaw, 0));
    };
    clampLocalYaw();
    const float targetToBackwards = engine::Angle(controlIndicator->Forward(), -trackFront);
    const float carToBackwards = engine::Angle(-trackFront, forward);
    if (beforeLimit > carToBackwards && targetToBackwards + carToBackwards < 180) {
        controlIndicator->SetWorldRotation(engine::LookRotation(trackFront));
        clampLocalYaw();
    }
}

namespace {

/// Share of the screen width per second at which the touch point the wheel follows catches up with the finger.
constexpr float TouchFollowRate = 0.01f;
/// Distance of the finger from the wheel's centre, as a share of the wheel's width plus height.
constexpr float WheelRimShare = 0.35f;
constexpr float WheelPlacementReach = 1.25f;
/// Degrees the wheel may turn past the car's heading on either side, relative to the view.
constexpr float WheelReachPastHeading = 120;
constexpr float StyleStandstillLimit = 85;
constexpr float WheelSlideLimit = 500;
constexpr float FingerSwing = 60;
/// The tutorial finger's tip lies on the wheel's rim (radius 150 of its 300 points); any further out it points
/// at nothing, and at the bottom of its swing its cuff ran off the screen's lower edge.
constexpr float FingerDistance = 138;
constexpr float WheelAlphaSteering = 0.5f;

bool IsFixedWheel() {
    if (Game::gamePlayer) return Game::gamePlayer->ControlMode == 1;
    return GamePlayer::IsABGroup(GamePlayer::GROUP_Small);
}

engine::Vec2 Rotated(engine::Vec2 v, float degrees) {
    const float radians = glm::radians(degrees);
    return {v.x * std::cos(radians) - v.y * std::sin(radians), v.x * std::sin(radians) + v.y * std::cos(radians)};
}

engine::Vec2 ScreenCentre(const engine::RectTransform& wheel) {
    return wheel.ScreenRect().Center();
}

} // namespace

bool Car::WheelTrailsFinger() const {
    return IsFixedWheel() || ShowingControl;
}

float Car::TouchFollowShare(float seconds) {
    return seconds * engine::Input::Of(engine::World::Current()).ScreenSize().x * TouchFollowRate;
}

float Car::FloatingWheelReach(engine::Vec2 wheelSize) {
    return (wheelSize.x + wheelSize.y) * WheelRimShare * WheelPlacementReach;
}

void Car::CentreWheel(engine::RectTransform& wheel) {
    ControlAngle = WrapDegrees(GetObject().EulerAngles().y - viewAngle);
    const engine::Vec2 off = Rotated(engine::Vec2(0, -1), -ControlAngle);
    currentMouse = Vec3(ScreenCentre(wheel) + off, 0);
}

engine::Vec2 Car::WheelAngleRange() const {
    // An open ride turns the wheel all the way round.
    if (track && track->OpenRide) return {-360.0f, 360.0f};
    float limit = trackAngleLimit;
    if (LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE &&
        LoadingUI::SubMode == LoadingUI::GameSubmode::STYLECHALLENGE)
        limit = engine::Lerp(StyleStandstillLimit, trackAngleLimit, engine::Clamp01(10 * normalizedSpeed));
    const float heading = WrapDegrees(GetObject().EulerAngles().y - viewAngle);
    return {std::max(heading - WheelReachPastHeading, -limit), std::min(heading + WheelReachPastHeading, limit)};
}

void Car::SteerByWheelAngle(CoreDrivingUI& hud, engine::RectTransform& wheel, bool floating) {
    const engine::Vec2 grip = engine::Vec2(currentMouse) - ScreenCentre(wheel);
    const float wanted = -glm::degrees(std::atan2(grip.x, -grip.y));
    const engine::Vec2 range = WheelAngleRange();
    const float clamped = engine::Clamp(wanted, range.x, range.y);
    ControlAngle = clamped;
    if (floating && clamped != wanted) {
        // A finger pulling past the limit drags the floating wheel along with it.
        engine::Vec2 position = wheel.AnchoredPosition;
        position.y = std::min(WheelSlideLimit, position.y + std::sin(glm::radians(std::abs(wanted - clamped))) *
                                                                engine::Magnitude(grip));
        wheel.SetAnchoredPosition(position);
    }
    hud.Wheel->SetAlpha(WheelAlphaSteering);
}

void Car::SteerWheel(CoreDrivingUI& hud) {
    engine::CanvasGroup* group = hud.Wheel.Get();
    engine::RectTransform* wheel = group ? group->GetObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!wheel) return;
    if (!started && !staticControlsInited) {
        staticControlsInited = true;
        group->SetAlpha(0);
        CentreWheel(*wheel);
        return;
    }
    const bool fixed = IsFixedWheel();
    bool pressed = LHelp::mouseButtonDown();
    if (fixed && hud.OveOverDriveDownPressed >= 1) {
        if (hud.OveOverDriveDownPressed == 1) hud.OveOverDriveDownPressed = 0;
        pressed = false;
    }
    if (pressed && staticControlsInited) touchedAlready = true;
    const Vec3 pointer = LHelp::mousePosition();
    const float dt = engine::Time::DeltaTime();
    bool steering = false;
    if (pressed) {
        if (fixed || ShowingControl) {
            currentMouse = engine::Lerp(currentMouse, pointer, TouchFollowShare(dt));
        } else {
            currentMouse = pointer;
            PlaceFloatingWheel(hud, *wheel, engine::Vec2(pointer));
        }
        steering = fixed || ShowingControl;
    } else if (fixed && started) {
        steering = true;
    } else {
        hud.ResetWheelPosition();
        group->SetAlpha(1);
        ShowingControl = false;
        if (!started && !touchedAlready) CentreWheel(*wheel);
    }
    if (steering) SteerByWheelAngle(hud, *wheel, !fixed);
    if (engine::Object* finger = hud.Finger.Get(); finger && finger->ActiveInHierarchy()) {
        FingerTutorial += 2 * dt;
        const float swing = std::sin(FingerTutorial) * FingerSwing;
        if (auto* fingerRect = finger->GetComponent<engine::RectTransform>()) {
            const float radians = glm::radians(swing);
            fingerRect->SetAnchoredPosition(wheel->AnchoredPosition -
                                            engine::Vec2(std::sin(radians), std::cos(radians)) * FingerDistance);
        }
        ControlAngle = swing;
    }
    wheel->GetObject().SetLocalEulerAngles(Vec3(0, 0, -ControlAngle));
}

void Car::PlaceFloatingWheel(CoreDrivingUI& hud, engine::RectTransform& wheel, engine::Vec2 pointer) {
    const engine::RectTransform* canvas = hud.CanvasTrans.Get();
    const engine::Vec2 screen = engine::Input::Of(engine::World::Current()).ScreenSize();
    if (!canvas || screen.x <= 0 || screen.y <= 0) return;
    const engine::Vec2 canvasSize = canvas->Size();
    const engine::Vec2 previous = wheel.AnchoredPosition;
    const engine::Vec2 size = wheel.Size();
    const float rim = (size.x + size.y) * WheelRimShare;
    const engine::Vec2 underFinger = pointer * canvasSize / screen - canvasSize * 0.5f;
    const engine::Vec2 placed = underFinger + Rotated(engine::Vec2(0, 1), -ControlAngle) * FloatingWheelReach(size);
    wheel.SetAnchoredPosition(placed);
    const engine::RectTransform* area = wheel.ParentRect();
    const engine::Rect bounds = area ? area->GetRect() : engine::Rect{};
    const bool inside = area && placed.x > bounds.X + rim && placed.x < bounds.X + bounds.Width - rim &&
                        placed.y > bounds.Y + rim && placed.y < bounds.Y + bounds.Height - rim;
    if (inside) {
        ShowingControl = true;
    } else {
        wheel.SetAnchoredPosition(previous);
    }
}

void Car::ShowRecordedSteering(CoreDrivingUI* hud) {
    engine::CanvasGroup* group = hud ? hud->Wheel.Get() : nullptr;
    engine::RectTransform* wheel = group ? group->GetObject().GetComponent<engine::RectTransform>() : nullptr;
    if (group) group->SetAlpha(0);
    ControlAngle = WrapDegrees(GetObject().EulerAngles().y - viewAngle);
    if (recorder && recorder->HasControls()) {
        ControlAngle = WrapDegrees(recorder->GetControlsAngle() - viewAngle);
        if (group && wheel) {
            group->SetAlpha(1);
            wheel->GetObject().SetLocalEulerAngles(Vec3(0, 0, -ControlAngle));
        }
    }
    PlaceControlMarker(smoothedSpeed);
}
