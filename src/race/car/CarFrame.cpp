// The car's frame step: race start, bookkeeping, steering, engine and the stuck reset, in a fixed order.

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/input/Input.h"
#include "engine/math/Scalar.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/CarLevelSettings.h"
#include "race/ZoneRace.h"
#include "race/audio/CarAudio.h"
#include "race/car/Car.h"
#include "race/replay/CarRecorder.h"
#include "race/track/Track.h"
#include "raceui/CoreDrivingUI.h"

namespace {

/// Per second, the share of the way the engine force eases toward the tuning's force.
constexpr float EngineEaseRate = 1.5f;
/// m/s under which a car counts as standing.
constexpr float StuckSpeed = 1;

} // namespace

void Car::RunDebugKeys() {
    if (!Game::isDebugBuild()) return;
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    if (input.KeyUp(engine::Key::Tab)) AI = !AI;
    if (input.KeyUp(engine::Key::Return)) Restart();
}

void Car::StartRaceWhenReady() {
    const CoreDrivingUI* hud = CoreDrivingUI::Instance();
    if (!hud || !hud->IsReadyToStartRace()) return;
    started = true;
    SetTrailRenderers(true);
    RaceStartTime = engine::Time::GameTime();
    if (recorder) {
        if (recorder->recordCar.Get() == this)
            recorder->StartRecording();
        else if (recorder->car.Get() == this)
            recorder->StartPlayback();
    }
    if (opponentRecorder) opponentRecorder->StartRecording();
}

void Car::EaseEngineAndCheckStuck() {
    const float dt = engine::Time::DeltaTime();
    engineTorque = engine::Lerp(engineTorque, settings->force, dt * EngineEaseRate);
    if (Game::isDebugBuild() && idx == 0) {
        const engine::Input& input = engine::Input::Of(engine::World::Current());
        if (input.KeyHeld(engine::Key::LeftControl) || input.KeyHeld(engine::Key::Up))
            driftEndBoostTimer = settings->DriftBoostTime;
    }
    if (track && track->OpenRide) return;
    const engine::Vec3 velocity = body->Velocity();
    if (glm::dot(velocity, velocity) >= StuckSpeed * StuckSpeed) {
        stuckTimer = 0;
        return;
    }
    stuckTimer += dt;
    if (stuckTimer > settings->StuckTime) {
        stuckTimer = 0;
        ResetPosition();
    }
}

void Car::OnLateFrame() {
    RunDebugKeys();
    auto& physics = engine::PhysicsSystem::Of(engine::World::Current());
    if (!Inited || !LevelApplied) {
        if (idx == 0) physics.SyncTransforms();
        return;
    }
    UpdateViewAngle();
    const engine::Vec3 velocity = IsReplayControlled ? kinematicVelocity : body->Velocity();
    normalizedSpeed = engine::Magnitude(velocity) / settings->MaxSpeed;
    if (idx == 0) PlaceControlMarker(normalizedSpeed);
    prevSpeed = body->Velocity();

    if (track) {
        est = track->EstimatePoint(body->Position());
        if (est.idx == 0) CurvePos = est.t;
    }

    if (started && Audio) Audio->SetDrifitng(sideDrift);

    if (IsReplayControlled) {
        ProcessEffects(engine::Magnitude(kinematicVelocity) / settings->MaxSpeed);
        if (LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY && idx == 0) ComputeCamera();
        ProcessWheels();
    } else {
        FollowTrackDirection();
        ComputeCamera();
        if (started) {
            SteerTarget();
            ProcessWheels();
            ProcessEffects(normalizedSpeed);
            if (finished <= 0) EaseEngineAndCheckStuck();
        } else {
            StartRaceWhenReady();
            ProcessEffects(normalizedSpeed);
        }
    }
    if (idx == 0) physics.SyncTransforms();
}
