// The driving model: once per physics step the body turns toward the steering target, the direction of travel
// follows the heading with a lag that grows as grip is lost, the engine pushes along a drive direction and the
// speed is capped by a limit that grows along the acceleration curve.

#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/math/Smoothing.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "model/CarLevelSettings.h"
#include "race/car/Car.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float Largest = std::numeric_limits<float>::max();
/// What the probe ray reports when it meets nothing; half the largest float, as the tuning of the rate was made.
constexpr float NoRayHit = 1.7014117e38f;

constexpr float FrontProbeReach = 100;
constexpr float ForwardRayReach = 11;
constexpr float TravelProbeReach = 50;
constexpr float PushProbeReach = 11;
/// Seconds to the obstacle ahead below which the front assist takes over the throttle.
constexpr float FrontAssistHorizon = 10;
/// Degrees of slack under `trackAngleLimit` at which a car facing backwards loses its throttle.
constexpr float BackwardsMargin = 5;
/// Metres within which a push wall slows the car down to a standstill.
constexpr float PushWallReach = 20;
/// Metres of a push wall that the wall assist ignores.
constexpr float PushWallAssistIgnore = 8;
constexpr float MaxThrottle = 10;
constexpr float RoadRayLift = 6;
constexpr float RoadRayReach = 100;
/// Share of `MaxSpeed` under which an open-ride car neither turns fully nor brakes fully for a trigger ahead.
constexpr float OpenRideSlowShare = 0.3f;
/// Share of `MaxSpeed` from which the slope pull starts, reaching full strength at twice that.
constexpr float SlopePullSpeedShare = 0.2f;
/// m/s per second a finished car loses while sliding out, and the extra loss once it faces away from the road.
constexpr float FinishSlowdown = 1;
constexpr float FinishTurnedSlowdown = 1.5f;
/// Degrees per second a finished car at `MaxSpeed` turns away from the track direction.
constexpr float FinishTurnRate = 90;
constexpr float FinishHeadingSpeed = 30;

/// Max as the tuning was made with it: a value that is not a number loses.
float MaxOf(float a, float b) {
    return a > b ? a : b;
}

bool IsZero(Vec3 v) {
    return engine::Magnitude(v) < engine::ZeroLength;
}

/// The car's collider as a capsule lying along the heading, for the probes.
struct ProbeCapsule {
    Vec3 back{0.0f};
    Vec3 front{0.0f};
    float radius = 0;
};

/// What the probes found this step.
struct Probes {
    float frontDist = Largest;
    float timeToFront = Largest;
    bool frontTrigger = false;
    float rayDist = NoRayHit;
    float velDist = Largest;
    bool pushed = false;
};

/// One step's working values: the heading axes and the velocity that is written back at the end.
struct Step {
    Vec3 fwd{0.0f};
    Vec3 right{0.0f};
    Vec3 velocity{0.0f};
    float dt = 0;
    float boost = 1;
    float brake = 0;
    float friction = 0; ///< Share of full side friction, read again by the slope pull.
};

ProbeCapsule CapsuleOf(const engine::Collider& collider, Vec3 fwd) {
    const engine::Bounds bounds = collider.WorldBounds();
    ProbeCapsule capsule;
    capsule.radius = bounds.Extents.y;
    const Vec3 half = fwd * (bounds.Extents.z - capsule.radius);
    capsule.back = bounds.Center - half;
    capsule.front = bounds.Center + half;
    return capsule;
}

bool IsPushWall(const engine::Collider* collider) {
    return collider && collider->GetObject().Tag == "ColliderPush";
}

} // namespace

float Car::ProcessDriftAngle(float value) {
    return engine::Clamp01(value);
}

float Car::SmoothElastic(float current, float target, float& velocity, float smoothTime, float spring) {
    const float dt = engine::Time::DeltaTime();
    const float omega = 2.0f / std::max(0.0001f, smoothTime);
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (omega * change + spring * velocity) * dt;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

Quat Car::SmoothDampRotation(Vec3& velocity, Quat current, Quat target, float time) {
    const float dt = engine::Time::DeltaTime();
    const Vec3 from = engine::ToEuler(current);
    const Vec3 to = engine::ToEuler(target);
    Vec3 result;
    for (int axis = 0; axis < 3; ++axis)
        result[axis] = engine::SmoothDampAngle(from[axis], to[axis], velocity[axis], time, dt);
    return engine::Euler(result);
}

void Car::MatchRoad() {
    auto& physics = engine::PhysicsSystem::Of(engine::World::Current());
    const Vec3 position = body->Position();
    const Vec3 up = engine::Up(body->Rotation());
    const auto centre = physics.CastRay(position + up * RoadRayLift, -engine::Axis::Up, RoadRayReach, GroundLayerMask);
    if (!centre) return;
    const auto nose =
        physics.CastRay(CarNose->WorldPosition() + up * RoadRayLift, -engine::Axis::Up, RoadRayReach, GroundLayerMask);
    if (!nose) return;
    if (Visuals) Visuals->SetWorldRotation(engine::LookRotation(nose->Point - centre->Point, centre->Normal));
    body->SetPosition(Vec3(position.x, centre->Point.y, position.z));
}

void Car::TiremarksCheck() {
    if (std::abs(sideDrift) > 0.05f)
        showingTireMarks = true;
    else if (std::abs(sideDrift) < 0.01f)
        showingTireMarks = false;
}

void Car::DistanceCounting() {
    const Vec3 position = body->Position();
    if (prevPosition) DistanceTraveled += glm::distance(*prevPosition, position);
    prevPosition = position;
}

namespace {

/// The driving model's steps for a car that is not replayed.
class DrivingStep {
public:
    DrivingStep(Car& car, Step& step) : car(car), tuning(*car.settings), step(step) {}

    void Run() {
        const float frictionCap = FrictionCap();
        TakeBoost();
        NoDrivingBackwards();
        const Probes probes = Probe();
        AssistFront(probes);
        WallAssist(probes);
        car.throtle = engine::Clamp(car.throtle, 0.0f, MaxThrottle);
        Turn(probes);
        Drive();
        CapSpeed();
        SideFriction(frictionCap);
        SlopePull();
    }

private:
    float Speed() const { return engine::Magnitude(step.velocity); }
    Vec3 Direction() const { return engine::Normalized(step.velocity); }
    Vec3 ForcePoint() const { return car.CenterOfMass->WorldPosition(); }
    bool OpenRide() const { return car.track && car.track->OpenRide; }

    /// The force that would take half the speed away in one step: no friction may exceed it.
    float FrictionCap() const {
        const float speed = Speed();
        if (speed < engine::ZeroLength) return 0;
        return 0.5f * car.body->Mass * speed * speed / (speed * step.dt);
    }

    void TakeBoost() {
        car.throtle = car.baseThrotle;
        if (car.driftEndBoostTimer > 0) {
            car.driftEndBoostTimer -= step.dt;
            car.overdriveTimer -= step.dt;
            car.TimeInBoost += step.dt;
            step.boost = tuning.DriftBoostModifier *
                         std::sqrt(engine::Clamp01(std::abs(car.driftEndBoostTimer / tuning.DriftBoostTime)));
        } else {
            car.TimeInBoost = 0;
            step.boost = 1;
        }
    }

    void NoDrivingBackwards() {
        if (OpenRide()) return;
        if (engine::Angle(car.trackFront, step.fwd) > car.trackAngleLimit - BackwardsMargin &&
            engine::Angle(car.trackFront, step.velocity) > 90)
            car.throtle = 0;
    }

    Probes Probe() const {
        auto& physics = engine::PhysicsSystem::Of(engine::World::Current());
        const ProbeCapsule capsule = CapsuleOf(*car.CarCollider, step.fwd);
        Probes probes;
        if (const auto hit = physics.CastCapsule(capsule.back, capsule.front, capsule.radius, car.smoothForward,
                                                 FrontProbeReach, car.SideLayerMask, true)) {
            probes.frontDist = glm::distance(hit->Point, car.CarCollider->ClosestPoint(hit->Point));
            probes.timeToFront =
                probes.frontDist / engine::Magnitude(engine::Project(step.velocity, car.smoothForward));
            probes.frontTrigger = hit->Collider && hit->Collider->Trigger;
        }
        const Vec3 rayOrigin = car.controlIndicator->WorldPosition();
        if (const auto hit = physics.CastRay(rayOrigin, step.fwd, ForwardRayReach, car.SideLayerMask, true))
            probes.rayDist = hit->Distance;
        if (IsZero(step.velocity)) return probes;
        const auto hit = physics.CastCapsule(capsule.back, capsule.front, capsule.radius, Direction(), TravelProbeReach,
                                             car.SideLayerMask, true);
        if (!hit) return probes;
        const Vec3 toWall = hit->Point - car.CarCollider->ClosestPoint(hit->Point);
        probes.velDist = engine::Magnitude(toWall);
        if (IsPushWall(hit->Collider)) {
            const float nearest = NearestPushWall(physics, capsule, rayOrigin, engine::Magnitude(toWall));
            const float cap = std::min(1.0f, std::pow(nearest / PushWallReach, 1.5f)) * tuning.MaxSpeed;
            step.velocity = Direction() * std::min(Speed(), cap);
            probes.pushed = true;
        }
        return probes;
    }

    /// Distance to the nearest push wall beside the car or along its travel.
    float NearestPushWall(const engine::PhysicsSystem& physics, const ProbeCapsule& capsule, Vec3 origin,
                          float alongTravel) const {
        float nearest = alongTravel;
        const Vec3 side = glm::cross(engine::Axis::Up, step.fwd);
        for (const Vec3 direction : {side, -side}) {
            const auto hit = physics.CastCapsule(capsule.back, capsule.front, capsule.radius, direction, PushProbeReach,
                                                 car.SideLayerMask, true);
            if (hit && IsPushWall(hit->Collider)) nearest = std::min(nearest, glm::distance(hit->Point, origin));
        }
        return nearest;
    }

    void AssistFront(const Probes& probes) {
        float throttle = car.throtle;
        step.brake = 0;
        if (probes.timeToFront < FrontAssistHorizon) {
            float assist = tuning.FrontAssistTimeToAssist.Evaluate(probes.timeToFront);
            if (assist < 0) {
                step.brake = std::abs(assist);
                assist = 0;
            }
            throttle = assist * car.throtle;
        }
        if (OpenRide() && probes.frontTrigger) {
            const float crawl =
                engine::Clamp01(std::sqrt(1 - engine::Clamp01(car.normalizedSpeed / OpenRideSlowShare)));
            throttle = engine::Clamp01(MaxOf(throttle, crawl));
            step.brake = step.brake / MaxOf(1, 5 * crawl);
        }
        car.throtle = throttle;
    }

    /// Turns part of the speed heading at a wall toward the car's heading, the nearer the wall the more.
    void WallAssist(Probes probes) {
        if (probes.pushed) probes.velDist = MaxOf(0.1f, probes.velDist - PushWallAssistIgnore);
        if (car.EnvGripSource == 0) car.EnvGrip = 1;
        if (!(probes.velDist / probes.frontDist < 1)) return;
        const float speed = Speed();
        const float untilWall = engine::Clamp(probes.velDist / speed, 0.001f, 10.0f);
        const float moved = std::min(tuning.Noobility.Evaluate(untilWall), speed) * step.dt;
        step.velocity -= Direction() * moved;
        step.velocity += engine::Normalized(step.fwd) * moved * (1 - tuning.NoobilitySpeedLoss);
    }

    /// Turns the body toward the steering target with the faster of the grip and the drift damper, lets the
    /// direction of travel follow and updates the drift amount.
    void Turn(const Probes& probes) {
        const bool moving = !IsZero(step.velocity);
        const Quat current = car.body->Rotation();
        const Quat target = car.controlIndicator->WorldRotation();
        const float steer = moving ? engine::Clamp01(engine::Angle(car.controlIndicator->Forward(), step.fwd) / 90) : 0;

        const float wallNear = std::min(2.0f, 4.0f / MaxOf(0.1f, probes.rayDist));
        const float openRideGrip = OpenRide() ? engine::Clamp01(car.normalizedSpeed / OpenRideSlowShare) : 1;
        const float gripRate = wallNear * wallNear +
                               tuning.SpeedToRotationCurveGrip.Evaluate(car.smoothedSpeed) * car.EnvGrip * openRideGrip;
        const Quat gripRot = Car::SmoothDampRotation(car.rotVelocity1, current, target, 1 / gripRate);
        const float driftRate =
            MaxOf(0.001f, tuning.SpeedToRotationCurveDrift.Evaluate(car.smoothedSpeed) * car.EnvGrip *
                              (1 - std::sqrt(car.sideDrift) * tuning.PoseRotationModifier));
        const Quat driftRot = Car::SmoothDampRotation(car.rotVelocity2, current, target, 1 / driftRate);
        const Quat chosen = driftRate < gripRate ? gripRot : driftRot;

        if (moving) {
            const float rate = MaxOf(0.001f, tuning.SpeedToSpeedRotationCurveGrip.Evaluate(car.smoothedSpeed) *
                                                 car.EnvGrip * (1 - car.drift));
            const Quat travel =
                Car::SmoothDampRotation(car.rotVelocity3, engine::LookRotation(step.velocity), chosen, 1 / rate);
            step.velocity = engine::Forward(travel) * Speed();
        }

        // A power of a negative base gives no number, and the slide alone then sets the target.
        const float pose = std::pow(steer * (driftRate / MaxOf(0.0001f, gripRate) - 1), tuning.RotationDriftModifier);
        const float driftTarget = engine::Clamp01(MaxOf(pose, car.sideDrift * car.sideDrift));
        const float smoothing = driftTarget > car.drift ? tuning.GripLooseTime : tuning.GripGainTime;
        car.drift = engine::SmoothDamp(car.drift, driftTarget, car.driftVelocity, smoothing, step.dt);
        if (car.finished <= 0) car.body->MoveRotation(chosen);
    }

    void Drive() {
        const float gripDrive = engine::Lerp(car.EnvGrip, 1, 0.25f);
        const float slow = MaxOf(0, 1 - tuning.OverSteerSlowdown.Evaluate(car.drift));
        car.smoothForward =
            engine::Normalized(engine::Slerp(step.fwd, Direction(), tuning.OverSteerCurve.Evaluate(car.drift)));
        const float drive = step.boost * gripDrive * car.throtle * slow;
        car.body->AddForceAt(car.smoothForward * MaxOf(0, drive * car.engineTorque), ForcePoint());
    }

    /// The cap grows along the acceleration curve (also without throttle); a boost lifts it above `MaxSpeed`.
    void CapSpeed() {
        const float growth = MaxOf(1, step.boost * car.throtle);
        car.currentMaxSpeed = std::min(car.currentMaxSpeed, Speed());
        for (int half = 0; half < 2; ++half)
            car.currentMaxSpeed += growth * tuning.Acceleration.Evaluate(car.currentMaxSpeed) * step.dt * 0.5f;
        if (growth > 1)
            car.currentMaxSpeed = engine::Lerp(car.currentMaxSpeed, tuning.MaxSpeed * tuning.DriftBoostModifierMaxSpeed,
                                               car.driftEndBoostTimer / tuning.DriftBoostTime);
        car.currentMaxSpeed = std::min(car.currentMaxSpeed, growth * tuning.MaxSpeed);
        step.velocity = Direction() * std::min(Speed(), car.currentMaxSpeed);
    }

    void SideFriction(float frictionCap) {
        step.friction = tuning.DriftAmountCurve.Evaluate(
            engine::Lerp(car.sideDrift, car.drift, tuning.PoseVsFullDriftSideFriction));
        const float braking = engine::Clamp01(step.brake * (1 - step.friction));
        const float strength =
            MaxOf(0, step.friction * MaxOf(0, tuning.SideFriction) * car.EnvGrip -
                         tuning.ThrottleSideFrictionLoss * car.throtle + braking * tuning.BrakesSideFriction);
        const Vec3 force = -Direction() * std::min(strength, frictionCap);
        car.body->AddForceAt(force, ForcePoint());
    }

    void SlopePull() {
        if (!car.track || car.track->Gravity <= 0) return;
        const Vec3 downhill = engine::ProjectOnPlane(-engine::Axis::Up, car.Visuals->Up());
        const float forwardSpeed = Speed() * MaxOf(0, glm::dot(Direction(), step.fwd));
        const float start = SlopePullSpeedShare * tuning.MaxSpeed;
        const float speedShare = engine::Clamp01((forwardSpeed - start) / start);
        const float steepness = std::sqrt(engine::Clamp01(engine::Magnitude(downhill)));
        const float alignment = engine::Clamp01(
            step.friction + std::abs(glm::dot(car.CenterOfMass->Forward(), engine::Normalized(downhill))));
        const float pull = MaxOf(0, speedShare * steepness * alignment * car.track->Gravity);
        car.body->AddForceAt(engine::Normalized(downhill) * pull, ForcePoint());
    }

    Car& car;
    const CarLevelSettings& tuning;
    Step& step;
};

/// A finished car slides to rest, turning away from the road while it is still roughly aligned with it.
void SlideOut(Car& car, Step& step) {
    car.engineTorque = 0;
    Vec3 euler = engine::ToEuler(car.body->Rotation());
    float speed = engine::MoveTowards(engine::Magnitude(step.velocity), 0, FinishSlowdown * step.dt);
    step.velocity = engine::Normalized(step.velocity) * speed;
    const float headingShare = engine::Lerp(0.1f, 1, std::pow(speed / FinishHeadingSpeed, 4.0f));
    car.trackAngleLimit = engine::Lerp(car.minTrackControlAngle, car.maxTrackControlAngle, headingShare);
    if (engine::Angle(car.trackFront, step.fwd) < std::min(90.0f, car.trackAngleLimit)) {
        const float turn = FinishTurnRate * car.normalizedSpeed * step.dt;
        const bool roadOnRight = engine::Angle(car.trackFront, step.right) < engine::Angle(car.trackFront, -step.right);
        euler.y += roadOnRight ? -turn : turn;
    } else {
        speed = engine::MoveTowards(speed, 0, FinishTurnedSlowdown * step.dt);
        step.velocity = engine::Normalized(step.velocity) * speed;
    }
    car.body->MoveRotation(engine::Euler(euler));
}

} // namespace

void Car::OnPhysicsStep() {
    if (!Inited) return;
    if (IsReplayControlled) body->SetVelocity(kinematicVelocity);
    Step step;
    const Quat rotation = body->Rotation();
    step.fwd = engine::Forward(rotation);
    step.right = engine::Right(rotation);
    step.velocity = body->Velocity();
    step.dt = engine::Time::DeltaTime();
    MatchRoad();

    sideDrift =
        IsZero(step.velocity) ? 0 : engine::Clamp01(engine::Angle(step.fwd, engine::Normalized(step.velocity)) / 90);
    driftingLeft = engine::Angle(step.right, step.velocity) > engine::Angle(-step.right, step.velocity);

    if (IsReplayControlled) {
        currentMaxSpeed = settings->MaxSpeed;
        if (driftEndBoostTimer > 0) {
            driftEndBoostTimer -= step.dt;
            overdriveTimer -= step.dt;
        }
    } else {
        DrivingStep(*this, step).Run();
    }
    TiremarksCheck();
    DistanceCounting();
    if (finished >= 1) SlideOut(*this, step);
    body->SetVelocity(step.velocity);
}
