/*
 * Turns race events into camera motion: the public calls mostly store amounts and start times, and
 * OnLateFrame spends them on the camera once a frame. Apply has to come first, since the effects
 * return early until it has captured a camera and its resting pose. Each late frame starts from
 * the resting position, lets a replay viewpoint override it, then adds the one-shot shake and the
 * boost jitter. ProcessDrift writes the yaw itself instead of waiting for the late frame.
 */
#include "render/CameraEffects.h"

#include "core/LoadingUI.h"
#include "engine/animation/CurveFields.h"
#include "engine/base/Log.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/math/Smoothing.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneTraits.h"
#include "engine/scene/Time.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "raceui/RaceRecordingUI.h"

#include <algorithm>
#include <cmath>

COMPONENT(CameraEffects, BASE(ui::MPBehaviour<>),
          FIELDS(ShakeCurve, ShakeStrength, OPTIONAL(WindLines), BoostShakeDist, BoostShakeSpeed, OPTIONAL(CameraFlash),
                 CameraFlashTime, CameraFlashCurve));

namespace {

constexpr const char* LogCategory = "camera";
constexpr float DriftSwingDegrees = 5.0f;
constexpr float DriftSmoothTime = 0.5f;
constexpr float BoostSmoothTime = 0.01f;
constexpr float ContinuousShakeDecay = 4.0f; ///< Per second.
// The fourth root lifts weak amounts: 0.0625 still gives 0.5 of ShakeStrength, and 1 gives all of
// it.
constexpr float ShakeAmountExponent = 0.25f;
constexpr int ReplayCleanMode = 4;
constexpr float ReplayTurnDegreesPerSecond = 45.0f;
constexpr engine::Color ReplaySkyColour{0.37890625f, 0.73046875f, 0.86328125f, 1.0f};

/// One fixed viewpoint of the replay viewer.
struct Viewpoint {
    float FieldOfView;
    glm::vec3 Position;
    glm::vec3 Euler;
    float FarClip; ///< 0 keeps the camera's own.
};

// Indexed by CamMode - 1, so the order of the rows matters, and the range check in
// PlaceReplayViewpoint must match their number.
constexpr Viewpoint ReplayViewpoints[] = {
    {50.0f, {0.0f, 30.0f, 55.0f}, {35.0f, 180.0f, 0.0f}, 0.0f},
    {60.0f, {0.0f, 35.0f, -45.0f}, {35.0f, 0.0f, 0.0f}, 500.0f},
    {60.0f, {0.0f, 40.0f, 50.0f}, {35.0f, 180.0f, 0.0f}, 500.0f},
    {50.0f, {0.0f, 30.0f, 55.0f}, {35.0f, 180.0f, 0.0f}, 0.0f},
    {60.0f, {0.0f, 30.0f, 55.0f}, {35.0f, 180.0f, 0.0f}, 0.0f},
};

// A curve without keys gives 0, and a shake of that length never starts, because RunShake returns
// at once.
float LastKeyTime(const engine::Curve& curve) {
    const auto keys = curve.Keys();
    return keys.empty() ? 0.0f : keys.back().Time;
}

} // namespace

// Captures the camera as it stands. If PlaceReplayViewpoint has changed the lens since the last
// call, the changed values become the originals unless RecoverCameraSecondaries runs first.
void CameraEffects::Apply(engine::Camera& camera) {
    main = engine::Ref<engine::Camera>(&camera);
    const engine::Object& object = camera.GetObject();
    OriginalRot = object.LocalEulerAngles().y;
    OriginalNear = camera.NearClip;
    OriginalFar = camera.FarClip;
    OriginalFOV = camera.FieldOfView;
    OriginalPos = object.LocalPosition();
    if (engine::ParticleSystem* lines = WindLines.Get()) {
        // Only the first capture is the authored rate: later ones would read the muted 0 and never show lines.
        if (!windLinesRateCaptured) {
            OriginalWindLinesEmissionRate = lines->RateMultiplier();
            windLinesRateCaptured = true;
        }
        lines->SetRateMultiplier(0.0f);
    }
    Applied = true;
}

void CameraEffects::RecoverCameraSecondaries() {
    engine::Camera* camera = main.Get();
    if (!camera) return;
    camera->FieldOfView = OriginalFOV;
    camera->NearClip = OriginalNear;
    camera->FarClip = OriginalFar;
}

void CameraEffects::Shake(glm::vec3 direction, float amount) {
    // A running shake is neither restarted nor strengthened: calls made during it are dropped.
    if (!Applied || shakeTime > 0.0f) return;
    // The starting value of -1 means "not read yet"; the length is taken from the curve once and
    // kept for later shakes.
    if (totalShakeTime < 0.0f) totalShakeTime = LastKeyTime(ShakeCurve);
    shakeTime = totalShakeTime;
    shakeTotalTime = totalShakeTime;
    // Normalizing a zero vector would give NaN, which would end up in the camera's position.
    shakeDir = glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0.0f);
    shakeAmount = std::pow(std::max(amount, 0.0f), ShakeAmountExponent);
    engine::Log::Info(LogCategory, "The view shakes: {:.2f} m at its strongest", ShakeStrength * shakeAmount);
}

void CameraEffects::ShakeContinuos(float amount) {
    if (Applied) ContinuosShake = amount;
}

void CameraEffects::ProcessBoost(glm::vec3 direction, float amount) {
    if (!Applied) return;
    if (engine::ParticleSystem* lines = WindLines.Get()) {
        if (glm::length(direction) > 0.0f) {
            const glm::vec3 forward = glm::normalize(direction);
            lines->GetObject().SetWorldRotation(engine::LookRotation(forward));
        }
        lines->SetRateMultiplier(OriginalWindLinesEmissionRate * amount);
        if (!linesStreaming && amount > 0.25f) {
            linesStreaming = true;
            engine::Log::Info(LogCategory, "Speed lines stream past the view");
        } else if (linesStreaming && amount <= 0.0f) {
            linesStreaming = false;
        }
    }
    boostShakeAmount = amount;
}

void CameraEffects::ProcessDrift(float sideDrift, float speed, bool driftingLeft, bool finished) {
    if (!Applied) return;
    float target = 0.0f;
    if (!finished) {
        // The root makes small slides visible: a product of 0.25 gives 0.5, hence 2.5 of the 5
        // degrees. The clamp keeps negative products out of the root and caps the swing.
        target = DriftSwingDegrees * std::sqrt(std::clamp(sideDrift * speed, 0.0f, 1.0f));
        if (driftingLeft) target = -target;
    }
    currentRot = engine::SmoothDamp(currentRot, target, currentRotVelocity, DriftSmoothTime, engine::Time::DeltaTime());
    if (!swungIntoDrift && std::abs(currentRot) > DriftSwingDegrees / 4.0f) {
        swungIntoDrift = true;
        engine::Log::Info(LogCategory, "The view swings {} into a drift", currentRot < 0.0f ? "left" : "right");
    } else if (swungIntoDrift && std::abs(currentRot) < DriftSwingDegrees / 10.0f) {
        swungIntoDrift = false;
    }
    engine::Camera* camera = main.Get();
    if (!camera) return;
    engine::Object& object = camera->GetObject();
    const glm::vec3 euler = object.LocalEulerAngles();
    // The swing is added to the captured yaw; adding it to the current yaw would pile it up call
    // after call.
    object.SetLocalEulerAngles({euler.x, OriginalRot + currentRot, euler.z});
}

void CameraEffects::Flash() {
    if (!Applied) return;
    engine::MeshRenderer* flash = CameraFlash.Get();
    engine::Camera* camera = main.Get();
    if (!flash) return;
    cameraFlashStartTime = engine::Time::GameTime();
    engine::Log::Info(LogCategory, "The view flashes");
    engine::Object& quad = flash->GetObject();
    quad.SetActive(true);
    if (camera) quad.SetParent(&camera->GetObject(), false);
}

void CameraEffects::OnLateFrame() {
    if (!Applied) return;
    // Stands before the camera check, so a flash still fades out when the camera is gone.
    FadeFlash();
    engine::Camera* camera = main.Get();
    if (!camera) return;
    // Clears last frame's offsets, which would otherwise add up and walk the camera away. The
    // shakes come after the viewpoint because it sets the position outright and would wipe them.
    camera->GetObject().SetLocalPosition(OriginalPos);
    if (LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY) {
        PlaceReplayViewpoint(*camera);
        if (RaceRecordingUI::SpecialMode == ReplayCleanMode) camera->Background = ReplaySkyColour;
    }
    RunShake(*camera);
    RunBoostShake();
    engine::Object& object = camera->GetObject();
    object.SetLocalPosition(object.LocalPosition() + boostOffset);
}

void CameraEffects::FadeFlash() {
    engine::MeshRenderer* flash = CameraFlash.Get();
    if (!flash || !flash->GetObject().ActiveSelf()) return;
    const std::shared_ptr<engine::Material>& material =
        flash->SharedMaterials().empty() ? std::shared_ptr<engine::Material>() : flash->SharedMaterials().front();
    if (!material) return;
    glm::vec4 tint = material->GetVector("_Tint");
    // The floor of 0.0001 keeps a CameraFlashTime of 0 from dividing by zero. With 0.5 s, a flash
    // that began 0.2 s ago gives t = 0.4.
    const float t = (engine::Time::GameTime() - cameraFlashStartTime) / std::max(CameraFlashTime, 1e-4f);
    if (t < 1.0f) {
        tint.a = CameraFlashCurve.Evaluate(t);
    } else {
        flash->GetObject().SetActive(false);
        tint.a = 0.0f;
    }
    material->SetVector("_Tint", tint);
}

void CameraEffects::PlaceReplayViewpoint(engine::Camera& camera) {
    const int mode = RaceRecordingUI::CamMode;
    if (mode < 1 || mode > 5) return;
    const Viewpoint& viewpoint = ReplayViewpoints[mode - 1];
    camera.FieldOfView = viewpoint.FieldOfView;
    camera.GetObject().SetLocalPosition(viewpoint.Position);
    camera.GetObject().SetLocalEulerAngles(viewpoint.Euler);
    if (viewpoint.FarClip > 0.0f) camera.FarClip = viewpoint.FarClip;
    // The other viewpoints also move the rig the player's car built for the camera, once the race runs.
    engine::Object* rig = camera.GetObject().Parent();
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    Car* player = race ? race->playerCar.Get() : nullptr;
    // The lens and local pose are already set here, so they hold before the start too; only the
    // rig waits for it.
    if (!rig || !player || !player->started) return;
    Car* opponent = race->opponentCar.Get();
    const glm::vec3 playerAt = player->GetObject().WorldPosition();
    if (mode == 3) {
        // At 45 degrees a second the rig goes round once in 8 s; 2 s after the start it has turned
        // 90 degrees.
        const float turned = ReplayTurnDegreesPerSecond * (engine::Time::GameTime() - player->RaceStartTime);
        rig->SetWorldRotation(glm::angleAxis(glm::radians(turned), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    // Viewpoint 4 follows the player, while 2, 3 and 5 follow the midpoint of the two cars and
    // keep the rig's position when there is no opponent. Viewpoint 1 leaves the rig alone.
    if (mode == 4) {
        rig->SetWorldPosition(playerAt);
    } else if (mode != 1 && opponent) {
        rig->SetWorldPosition((playerAt + opponent->GetObject().WorldPosition()) * 0.5f);
    }
}

void CameraEffects::RunShake(engine::Camera& camera) {
    if (shakeTime <= 0.0f) return;
    engine::Object& object = camera.GetObject();
    // The curve is read from 0 towards 1 as the remaining time runs down: with 0.1 s left of 0.4 s
    // it is read at 0.75.
    const float envelope = ShakeCurve.Evaluate(1.0f - shakeTime / shakeTotalTime);
    object.SetWorldPosition(object.WorldPosition() + shakeDir * ShakeStrength * envelope * shakeAmount);
    shakeTime -= engine::Time::DeltaTime();
}

void CameraEffects::RunBoostShake() {
    const float now = engine::Time::GameTime();
    // At a BoostShakeSpeed of 20 a new target is picked once more than 0.05 s has passed; in
    // between, the offset eases towards the last one.
    if (now - lastBoostShakePosChance > 1.0f / BoostShakeSpeed) {
        const float x = engine::Random::Range(-1.0f, 1.0f);
        const float y = engine::Random::Range(-1.0f, 1.0f);
        const glm::vec3 direction(x, y, 0.0f);
        const glm::vec3 unit = glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0.0f);
        // The stronger source wins; the two don't add up. With both at 0 the next target is zero
        // and the jitter settles back to rest.
        boostShakeTargetOffset = unit * BoostShakeDist * std::max(boostShakeAmount, ContinuosShake);
        lastBoostShakePosChance = now;
    }
    boostOffset = engine::SmoothDamp(boostOffset, boostShakeTargetOffset, boostOffsetVelocity, BoostSmoothTime,
                                     engine::Time::DeltaTime());
    // At 4 a second an amount of 1 is gone in about 0.25 s. The last step can end slightly below
    // 0, which the max above hides as long as boostShakeAmount is not negative.
    if (ContinuosShake > 0.0f) ContinuosShake -= ContinuousShakeDecay * engine::Time::DeltaTime();
}
