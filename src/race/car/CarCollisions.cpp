// Contacts of a car with walls and with the other car, putting a car back on the track, and the boosts.

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/math/Rotation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "model/CarLevelSettings.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/audio/CarAudio.h"
#include "race/car/Car.h"
#include "race/replay/CarRecorder.h"
#include "race/track/Track.h"
#include "render/CameraEffects.h"

using engine::Vec3;

namespace {

constexpr const char* LogCategory = "race";
/// A contact straight ahead holds a replayed opponent back by this share of the recorder's largest shift.
constexpr float HeadOnContactAmount = 0.95f;
constexpr float RestartDelay = 0.2f;
/// Path parameter far before any start: the path point there is the path's first.
constexpr float PathStart = -100;
/// Path parameter a little ahead, for the heading along the path.
constexpr float HeadingLookAhead = 0.001f;
constexpr int HardHitVibration = 1;
/// Seconds of boost a boost patch adds per second of standing on it.
constexpr float PatchBoostRate = 4;

bool IsChallenge(LoadingUI::GameSubmode subMode) {
    return LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE && LoadingUI::SubMode == subMode;
}

/// How squarely the contact meets the car's direction of travel: 0.95 head-on, 0 beside or behind.
float ContactAmount(const Car& car, const engine::Contact& contact) {
    Vec3 direction = car.body->Velocity();
    if (engine::Magnitude(direction) < engine::ZeroLength) direction = car.GetObject().Forward();
    const float angle = engine::Angle(contact.Points.front().Point - car.CenterOfMass->WorldPosition(), direction);
    return HeadOnContactAmount * (1 - std::min(90.0f, angle) / 90);
}

bool Counts(const Car& car, const engine::Contact& contact) {
    const engine::Object& other = contact.OtherObject();
    if (other.Layer != car.SideLayer && other.Layer != car.CarLayer) return false;
    return other.Tag != "ColliderPush";
}

void ShowHitEffect(Car& car, const engine::Contact& contact) {
    engine::Object* effect = car.HitEffectInstance.Get();
    if (!effect || contact.Points.empty()) return;
    const Vec3 point = contact.Points.front().Point;
    effect->SetActive(true);
    engine::Log::Info(LogCategory, "Sparks fly where car {} hits", car.idx);
    effect->SetWorldPosition(point);
    effect->SetWorldRotation(engine::WithRight(effect->WorldRotation(), point - car.body->Position()));
    for (engine::ParticleSystem* particles : effect->GetComponentsInChildren<engine::ParticleSystem>()) {
        particles->Stop();
        particles->Clear();
        particles->Play();
    }
    if (CarAudio* audio = car.Audio.Get()) audio->PlayCarImpact();
}

float SpeedOf(const Car& car) {
    return engine::Magnitude(car.IsReplayControlled ? car.kinematicVelocity : car.body->Velocity());
}

/// The opponent holds a replay back when hit and remembers the touch; touching the replay spoils the player's own
/// recording for upload unless the race slows replays down anyway.
void KeepReplayBookkeeping(Car& car, const engine::Contact& contact, bool otherIsCar) {
    if (!car.recorder || !otherIsCar || car.idx == 0 || contact.Points.empty()) return;
    if (car.IsReplayControlled) {
        car.recorder->AddCollision(ContactAmount(car, contact));
        CarRecorder* otherRecorder = contact.OtherObject().GetComponentInParent<CarRecorder>();
        const engine::Ref<ZoneRace> race = ui::Singleton<ZoneRace>::Instance();
        if (otherRecorder && !otherRecorder->IsForDebug && race && !race->DifficultyControl) {
            otherRecorder->Invalid = true;
            engine::Log::Warning(LogCategory, "Invalidating replay 1!");
        }
    }
    car.LastHitToBackTime = engine::Time::GameTime();
}

/// A hard hit on the other car: the player's car takes the speed of the faster of the two, but never more than
/// its own before the contact.
void MatchSpeedAfterCarHit(Car& car, const engine::Contact& contact) {
    Car* other = contact.OtherObject().GetComponentInParent<Car>();
    if (!other) return;
    const Vec3 velocity = car.body->Velocity();
    const float speed =
        std::min(engine::Magnitude(car.prevSpeed), std::max(SpeedOf(*other), engine::Magnitude(velocity)));
    car.body->SetVelocity(engine::Normalized(velocity) * speed);
    if (car.recorder && !car.recorder->IsForDebug) {
        car.recorder->Invalid = true;
        engine::Log::Warning(LogCategory, "Invalidating replay 2!");
    }
}

void ChargeDurability(Car& car, const engine::Contact& contact, bool otherIsCar) {
    std::shared_ptr<Card> card = car.AssignedTo();
    if (!card || !Game::gamePlayer || !Game::metaGame) return;
    if (card->CheckDurability(*Game::metaGame, GamePlayer::Now(false)))
        card->fixingSince = GamePlayer::Now(false).ToBinary();
    if (otherIsCar) MatchSpeedAfterCarHit(car, contact);
    if (card->durability < 1) return;
    card->durability -= 1;
    ui::MPBehaviour<>::NotifyChange(card);
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
    Game::NotifyFixingCars();
}

} // namespace

void Car::OnHit(const engine::Contact& contact) {
    if (!Inited || finished > 0 || !started) return;
    if (LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY) ShowHitEffect(*this, contact);
    if (!Counts(*this, contact)) return;

    const Vec3 velocity = body->Velocity();
    const float loss =
        IsReplayControlled
            ? std::max(0.0f, engine::Magnitude(kinematicVelocityDelta) / settings->MaxSpeed)
            : std::max(0.0f, (engine::Magnitude(prevSpeed) - engine::Magnitude(velocity)) / settings->MaxSpeed);
    const float turn = engine::Angle(prevSpeed, velocity);
    const bool otherIsCar = contact.OtherObject().Layer == CarLayer;
    KeepReplayBookkeeping(*this, contact, otherIsCar);

    const float now = engine::Time::GameTime();
    const bool hard = loss > durabilitySpeedImpactLimit || turn > durabilityAngleImpactLimit;
    if (now - lastHit <= durabilityProtectTime || !hard) return;
    CorrectDriftTime = 0;
    styleFailed = true;
    LastHitTime = lastHit = now;
    ShowHitEffect(*this, contact);
    if (IsChallenge(LoadingUI::GameSubmode::DEADLINE)) StartRoutine(DelayedRestart());
    if (idx != 0) return;
    const float change = std::abs(engine::Magnitude(velocity) - engine::Magnitude(prevSpeed)) / settings->MaxSpeed;
    ui::Singleton<CameraEffects>::DoIfNotNull([&](CameraEffects& effects) { effects.Shake(prevSpeed, change); });
    if (!CloudKit::IsLowPowerMode(true) && Game::gamePlayer && Game::gamePlayer->VibrationOn)
        CloudKit::Vibrate(HardHitVibration);
    ChargeDurability(*this, contact, otherIsCar);
}

void Car::OnHitStay(const engine::Contact& contact) {
    if (!IsReplayControlled || !Inited || !started || finished > 0) return;
    if (!Counts(*this, contact)) return;
    if (!recorder || contact.OtherObject().Layer != CarLayer || idx == 0 || contact.Points.empty()) return;
    recorder->AddCollision(ContactAmount(*this, contact));
}

engine::Routine Car::DelayedRestart() {
    co_await engine::Seconds(RestartDelay);
    // A run that crossed the line meanwhile is being finished: restarting would take the car from its finish.
    if (finished > 0) co_return;
    Restart();
}

void Car::ResetPosition() {
    showingTireMarks = false;
    body->SetVelocity(Vec3(0.0f));
    engineTorque = 0;
    if (!track) return;
    const Vec3 onPath = track->GetPathPoint(track->EstimatePoint(body->Position()), 0);
    const Vec3 ahead = track->GetPathPoint(track->EstimatePoint(onPath), HeadingLookAhead) - onPath;
    // At the very end of a path the point ahead is the point itself: the car then keeps its heading.
    const engine::Quat heading = engine::WithForward(body->Rotation(), engine::Normalized(ahead));
    body->Teleport(onPath, heading, false);
}

void Car::RestartPosition() {
    showingTireMarks = false;
    body->SetVelocity(Vec3(0.0f));
    engineTorque = 0;
    if (track) {
        const Vec3 start = track->GetPathPoint(track->EstimatePoint(body->Position()), PathStart);
        body->Teleport(start, engine::LookRotation(engine::Axis::Forward), false);
    }
    started = false;
    if (recorder) recorder->Stop();
}

void Car::Boost() {
    driftEndBoostTimer = std::max(driftEndBoostTimer, settings->DriftBoostTime);
}

void Car::OverDriveBoost() {
    OverdriveBoosted = true;
    driftEndBoostTimer = overdriveTimer = settings->OverdriveBoostDuration;
    if (recorder && recorder->IsRecording()) {
        recorder->StartBoost = engine::Time::GameTime() - RaceStartTime;
        recorder->BoostTime = settings->OverdriveBoostDuration;
    }
}

void Car::BoostContinuos() {
    driftEndBoostTimer = std::min(driftEndBoostTimer + PatchBoostRate * engine::Time::DeltaTime(),
                                  std::max(driftEndBoostTimer, settings->DriftBoostTime));
}
