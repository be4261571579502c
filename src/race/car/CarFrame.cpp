// The car's frame step: race start, bookkeeping, steering, engine and the stuck reset, in a fixed order.

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/math/Scalar.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/CarLevelSettings.h"
#include "model/Chest.h"
#include "model/DeadlineState.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/audio/CarAudio.h"
#include "race/car/Autodrive.h"
#include "race/car/Car.h"
#include "race/finish/RaceEndTrigger.h"
#include "race/replay/CarRecorder.h"
#include "race/track/Track.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreVSUI.h"
#include "raceui/debug/DDCarSelection.h"
#include "ui/LHelp.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

/// Per second, the share of the way the engine force eases toward the tuning's force.
constexpr float EngineEaseRate = 1.5f;
/// m/s under which a car counts as standing.
constexpr float StuckSpeed = 1;

/// Seconds after the start before a change of the lead counts as an overtake.
constexpr float OvertakeQuietStart = 3;
/// Seconds within which a second change of the lead is the same overtake.
constexpr float OvertakeDebounce = 0.25f;
/// Metres behind the other car within which a trailing car is in its smoke.
constexpr float SmokeDistance = 20;
/// Largest step of a loop's progress bar within a lap: a jump of the estimate across the start is not progress.
constexpr float LoopProgressStep = 0.1f;
constexpr int SpeedTableLast = 1023;
constexpr float KilometresPerMile = 1.609344f;

bool IsChallenge(LoadingUI::GameSubmode subMode) {
    return LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE && LoadingUI::SubMode == subMode;
}

/// A Deadline run whose time is used up is finished by the finish line wherever the car is.
void FinishDeadlineOnTime(Car& car) {
    if (car.finished > 0 || !IsChallenge(LoadingUI::GameSubmode::DEADLINE)) return;
    const GamePlayer* player = Game::gamePlayer.get();
    if (!player || player->Deadlines.empty() || !player->Deadlines.front()) return;
    if (engine::Time::GameTime() - car.RaceStartTime < player->Deadlines.front()->TimeLeft) return;
    ui::Singleton<ZoneRace>::DoIfNotNull([&car](ZoneRace& race) {
        if (ZoneTrackProps* props = race.Props.Get())
            if (RaceEndTrigger* line = props->TrackEndTrigger.Get()) line->Finished(&car);
    });
}

} // namespace

float Car::Progress(const engine::Slider& slider, ZoneRace& race) const {
    if (track->Loop) {
        // Completed laps come from the finish line's count of laps left; a line that counts none leaves the car
        // on its first lap.
        const int32_t laps = race.LapCount;
        int32_t left = laps;
        if (const RaceEndTrigger* line = race.Props ? race.Props->TrackEndTrigger.Get() : nullptr)
            if (idx >= 0 && size_t(idx) < line->LapsLeft.size()) left = line->LapsLeft[size_t(idx)];
        const float done = float(std::max(0, laps - left));
        const float current = slider.GetValue();
        const float estimate = CurvePos + done;
        return std::max(current, std::max(done, estimate - current <= LoopProgressStep ? estimate : current));
    }
    if (track->HasStrongCameraRotation) return (CurvePos - track->StartT) / (track->EndT - track->StartT);
    const engine::Object* start = race.Props ? race.Props->TrackStart.Get() : nullptr;
    return start ? glm::distance(start->WorldPosition(), GetObject().WorldPosition()) : 0;
}

void Car::KeepRaceStatistics(CoreDrivingUI& hud, ZoneRace& race) {
    // A restarted run waits for the start routine to place the cars again: the HUD keeps what it showed, and a
    // Deadline clock stands at the time left, from which the failed attempt is already taken.
    if (idx < 0) {
        ShowRaceClock(hud, 0);
        return;
    }
    engine::Slider* own = (idx == 0 ? hud.PlayerProgress : hud.OpponentProgress).Get();
    engine::Slider* other = (idx == 0 ? hud.OpponentProgress : hud.PlayerProgress).Get();
    if (!own || !track) return;
    const float progress = Progress(*own, race);
    own->SetValue(progress);
    const float now = engine::Time::GameTime();
    const float elapsed = now - RaceStartTime;
    const float dt = engine::Time::DeltaTime();
    if (idx == 0 && OtherCar && other && elapsed > OvertakeQuietStart) {
        const int ahead = own->GetValue() > other->GetValue() ? 1 : 0;
        if (overtakingPos != -1 && overtakingPos != ahead && now - overtakingLast > OvertakeDebounce) {
            ++Overtakes;
            overtakingLast = now;
        }
        overtakingPos = ahead;
    }
    if (OtherCar && other) {
        LeadingTime = started && progress > other->GetValue() ? LeadingTime + dt : 0;
        const float gap = glm::distance(OtherCar->GetObject().WorldPosition(), GetObject().WorldPosition());
        InSmokeTime = started && LeadingTime <= 0 && gap < SmokeDistance ? InSmokeTime + dt : 0;
    }
    ShowRaceClock(hud, elapsed);
}

void Car::ShowRaceClock(CoreDrivingUI& hud, float elapsed) {
    engine::Text* time = hud.TimeText.Get();
    if (!time || finished > 0) return;
    // A speed chest counts down the time its league allows, a second less for each one already won there.
    if (LoadingUI::Mode == LoadingUI::GameMode::SPEEDCHEST) {
        if (const std::optional<float> limit = SpeedChestLimit())
            time->SetText(LHelp::FormatRaceTime(started ? *limit - elapsed : *limit));
        return;
    }
    if (LoadingUI::Mode != LoadingUI::GameMode::CHALLENGE) return;
    if (IsChallenge(LoadingUI::GameSubmode::DEADLINE)) {
        const std::shared_ptr<GamePlayer>& player = Game::gamePlayer;
        if (!player || player->Deadlines.empty() || !player->Deadlines.front()) return;
        const float left = player->Deadlines.front()->TimeLeft;
        time->SetText(LHelp::FormatRaceTime(started && idx >= 0 ? left - elapsed : left));
    } else if (IsChallenge(LoadingUI::GameSubmode::BOWLINGCHALLENGE))
        time->SetText(LHelp::FormatRaceTime(started ? RequirementTime - elapsed : RequirementTime));
    else if (IsChallenge(LoadingUI::GameSubmode::VSCHALLENGE) || IsChallenge(LoadingUI::GameSubmode::DAILYCHALLENGE) ||
             IsChallenge(LoadingUI::GameSubmode::MAPCHALLENGE))
        time->SetText(LHelp::FormatRaceTime(started ? elapsed : 0));
}

std::optional<float> Car::SpeedChestLimit() {
    if (LoadingUI::Mode != LoadingUI::GameMode::SPEEDCHEST || !LoadingUI::SpeedChest || !Game::metaGame ||
        !Game::metaGame->_Cards || !Game::gamePlayer)
        return std::nullopt;
    return float(Game::metaGame->_Cards->GetSpeedChestTime(LoadingUI::SpeedChest->league) -
                 double(Game::gamePlayer->SpeedChestsInLeauge));
}

void Car::ShowSpeed(CoreDrivingUI& hud) {
    engine::Text* text = hud.SpeedText.Get();
    if (!text || speedTable.empty()) return;
    const bool metric = Game::gamePlayer && Game::gamePlayer->IsMetric();
    const float shown =
        (metric ? KilometresPerMile : 1) * normalizedSpeed * settings->MaxSpeed * Game::settings().SpeedConversion;
    const int value = engine::Clamp(int(engine::RoundHalfEven(shown)), 0, SpeedTableLast);
    text->SetText(speedTable[size_t(value)]);
    if (started && finished == 0) topShownSpeed = std::max(topShownSpeed, value);
}

void Car::RunDebugKeys() {
    if (!Game::isDebugBuild()) return;
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    if (input.KeyUp(engine::Key::Tab)) AI = !AI;
    if (input.KeyUp(engine::Key::Return)) Restart();
}

void Car::ArmLoopFinish() {
    // On a loop the line counts a lap only after the car has been round the far half of the course.
    if (!track->Loop || est.idx != 0) return;
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    ZoneTrackProps* props = race ? race->Props.Get() : nullptr;
    RaceEndTrigger* line = props ? props->TrackEndTrigger.Get() : nullptr;
    if (!line) return;
    const float length = track->EndT - track->StartT;
    if (est.t > track->StartT + 0.25f * length && est.t < track->StartT + 0.75f * length) line->SetReadyToFinish(*this);
}

void Car::StartRaceWhenReady() {
    CoreDrivingUI* hud = CoreDrivingUI::Instance();
    if (!hud || !hud->IsReadyToStartRace()) return;
    started = true;
    // The HUD refreshes its overdrive controls for a started car, and the versus screen gives way to the road.
    hud->ReAssign();
    ui::Singleton<CoreVSUI>::DoIfNotNull([](CoreVSUI& versus) { versus.Hide(); });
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
    float target = settings->force;
    bool eased = true;
    if (Game::isDebugBuild()) {
        // Test drives: left Control or the up arrow hold the boost; the down arrow backs the car up.
        const engine::Input& input = engine::Input::Of(engine::World::Current());
        if (input.KeyHeld(engine::Key::LeftControl)) driftEndBoostTimer = settings->DriftBoostTime;
        if (idx == 0 && input.KeyHeld(engine::Key::Up)) {
            driftEndBoostTimer = settings->DriftBoostTime;
            eased = false;
        } else if (idx == 0 && input.KeyHeld(engine::Key::Down)) {
            target = -settings->force;
        }
    }
    if (eased) engineTorque = engine::Lerp(engineTorque, target, dt * EngineEaseRate);
    if (track && track->OpenRide) return;
    const engine::Vec3 velocity = body->Velocity();
    if (glm::dot(velocity, velocity) >= StuckSpeed * StuckSpeed) {
        stuckTimer = 0;
        return;
    }
    stuckTimer += dt;
    if (stuckTimer > settings->StuckTime) {
        stuckTimer = 0;
        engine::Log::Info("race", "Car {} stood still for {:.1f} s and is put back on the road", idx,
                          settings->StuckTime);
        ResetPosition();
    }
}

void Car::OnLateFrame() {
    RunDebugKeys();
    auto& physics = engine::PhysicsSystem::Of(engine::World::Current());
    CoreDrivingUI* hud = CoreDrivingUI::Instance();
    if (!Inited || !LevelApplied) {
        if (idx == 0) {
            if (hud && hud->Wheel) hud->Wheel->SetAlpha(0);
            physics.SyncTransforms();
        }
        return;
    }
    if (ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get(); race && hud) KeepRaceStatistics(*hud, *race);
    UpdateViewAngle();
    const engine::Vec3 velocity = IsReplayControlled ? kinematicVelocity : body->Velocity();
    normalizedSpeed = engine::Magnitude(velocity) / settings->MaxSpeed;
    if (idx == 0) {
        if (hud && !IsReplayControlled) {
            SteerWheel(*hud);
            if (Autodrive::IsOn() && !AI) Autodrive::Steer(*this, *hud);
        }
        if (!IsReplayControlled) PlaceControlMarker(normalizedSpeed);
    }
    prevSpeed = body->Velocity();

    if (track) {
        est = track->EstimatePoint(body->Position());
        if (est.idx == 0) CurvePos = est.t;
        ArmLoopFinish();
    }

    if (started && Audio) Audio->SetDrifitng(sideDrift);

    if (IsReplayControlled) {
        ProcessEffects(engine::Magnitude(kinematicVelocity) / settings->MaxSpeed);
        if (idx == 0 && LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY) {
            ShowRecordedSteering(hud);
            ComputeCamera();
            if (hud && hud->SpeedText) {
                const float shown = smoothedSpeed * settings->MaxSpeed * Game::settings().SpeedConversion;
                hud->SpeedText->SetText(fmt::format("{}", int(engine::RoundHalfEven(shown))));
            }
        }
        ProcessWheels();
    } else {
        FollowTrackDirection();
        ComputeCamera();
        if (idx == 0 && hud) ShowSpeed(*hud);
        if (started) {
            SteerTarget();
            ProcessWheels();
            ProcessEffects(normalizedSpeed);
            if (finished <= 0) EaseEngineAndCheckStuck();
            if (idx == 0 && Game::isDebugBuild() &&
                engine::Input::Of(engine::World::Current()).KeyUp(engine::Key::Space))
                ResetPosition();
            if (idx == 0 && Game::isDebugBuild() && !Game::gamePlayer &&
                engine::Input::Of(engine::World::Current()).KeyUp(engine::Key::Backspace))
                ui::Singleton<DDCarSelection>::DoIfNotNull(
                    [](DDCarSelection& picker) { picker.GetObject().SetActive(true); });
            ProcessStyle();
            ProcessBowling();
            FinishDeadlineOnTime(*this);
        } else {
            StartRaceWhenReady();
            ProcessEffects(normalizedSpeed);
        }
    }
    if (idx == 0) physics.SyncTransforms();
}
