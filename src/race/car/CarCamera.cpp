// The race camera: the player's car carries the scene's main camera on a rig of its own ("CameraParent") that
// follows the car from high and far, leans toward the road ahead, zooms and turns by the track's per-waypoint
// camera values, and near the end of a course glides to a finishing shot that watches the car drive past. The rig
// never turns with the car except on open-ride tracks. Only the car in slot 0 drives it.

#include "race/car/Car.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Slider.h"
#include "engine/graphics/components/Camera.h"
#include "engine/input/Input.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/math/Smoothing.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/CarLevelSettings.h"
#include "race/ZoneRace.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "render/CameraEffects.h"
#include "render/SkyboxSetter.h"
#include "render/TrackLighting.h"
#include "ui/CanvasSafeAreas.h"
#include "ui/Multiton.h"
#include "ui/widgets/AssignUICamera.h"

#include <cmath>
#include <limits>

namespace {

/// A point the track never reaches: `nearestCurvePoint` holds it until the first path point is known.
const engine::Vec3 NotSetPoint{10000.0f, 10000.0f, 10000.0f};
/// Metres the rig moves back along the view on screens with a notch, so the car stays clear of it.
constexpr float SafeAreaPullBack = 7.5f;
constexpr float ZoomSpeedLimit = 120.0f;
constexpr float TurnSpeedLimit = 120.0f;
constexpr float SpeedSmoothingLimit = 10.0f;
/// The progress bar's distance from its end at which a looping or winding course fades its music.
constexpr float MusicFadeProgress = 0.05f;
constexpr float MusicFadeSeconds = 1.5f;
constexpr float SurfaceShakeScale = 0.0001f;
/// Open ride: the sideways offset reaches its maximum at this heading difference (degrees), and the rig follows
/// the car's heading this slowly (seconds).
constexpr float OpenRideFullLeanAngle = -60.0f;
constexpr float OpenRideLeanSmoothing = 1.0f;
constexpr float OpenRideHeadingSmoothing = 7.0f;
/// The first frame presets the yaw this far toward its target, so the rig does not swing in from zero.
constexpr float FirstYawPreset = 0.8f;

float SpeedOf(const Car& car) {
    const engine::Rigidbody* body = car.body.Get();
    return body ? glm::length(body->Velocity()) : 0.0f;
}

bool KeyHeld(engine::Key key) {
    return engine::Input::Of(engine::World::Current()).KeyHeld(key);
}

float ZoomTarget(float distanceOffset) {
    return CanvasSafeAreas::HasSafeAreas() ? distanceOffset - SafeAreaPullBack : distanceOffset;
}

} // namespace

void Car::SetupCamera() {
    TrackLighting* lighting = ui::Singleton<TrackLighting>::Instance().Get();
    SkyboxSetter* alternative = lighting ? lighting->Current.Get() : nullptr;
    if (!alternative) return;
    if (!IsReplayControlled && idx == 0) {
        engine::Camera* mainCamera = Game::MainCamera();
        cam = mainCamera;
        baseCameraAngles = alternative->BaseCameraRotation();
        baseCameraOffset = alternative->cameraPosition;
        if (mainCamera) {
            engine::Object& cameraObject = mainCamera->GetObject();
            engine::Object* rig = engine::World::Current().CreateObject("CameraParent");
            rig->SetWorldPosition(GetObject().WorldPosition());
            rig->SetWorldRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
            cameraParent = rig;
            // The local pose is the alternative's offset from the car; the world pose is the rig's business.
            cameraObject.SetParent(rig, false);
            // The race is heard from where it is seen.
            if (!cameraObject.GetComponent<engine::AudioListener>()) cameraObject.AddComponent<engine::AudioListener>();
            // Cameras here carry no shadow-volume settings: the shadow culling follows the main camera by itself.
            shadowVolume = nullptr;
            ui::Multiton<AssignUICamera>::DoIfNotNull([mainCamera](AssignUICamera& canvas) { canvas.Set(mainCamera); });
        }
    }
    CameraSetupDone = true;
}

void Car::ComputeCamera() {
    if (Game::isDebugBuild() && KeyHeld(engine::Key::C)) return;
    if (idx != 0 || !CameraSetupDone) return;
    // The main camera went out of view (another lighting alternative took over): take the one in charge now.
    const engine::Camera* mainCamera = Game::MainCamera();
    if (!mainCamera || !mainCamera->GetObject().ActiveInHierarchy()) SetupCamera();
    engine::Camera* camera = cam.Get();
    engine::Object* rig = cameraParent.Get();
    Track* course = track.Get();
    if (!camera || !rig || !course || !settings) return;

    const GameSettings& tuning = Game::settings();
    const float delta = engine::Time::DeltaTime();
    const float maxSpeed = settings->MaxSpeed > 0 ? settings->MaxSpeed : 1.0f;

    if (prevSfx != sfx) {
        if (CameraEffects* effects = ui::Singleton<CameraEffects>::Instance().Get()) {
            if (started)
                effects->Shake(engine::Vec3(0, 1, 0),
                               tuning.fxChangeEnvironmentShake * SurfaceShakeScale * SpeedOf(*this) / maxSpeed);
            prevSfx = sfx;
        }
    }

    if (course->OpenRide) {
        OpenRideCamera();
        return;
    }

    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    ZoneTrackProps* props = race ? race->Props.Get() : nullptr;
    const engine::Object* trackEnd = props ? props->TrackEnd.Get() : nullptr;
    const engine::Vec3 endPosition = trackEnd ? trackEnd->WorldPosition() : engine::Vec3(0.0f);
    const bool followsWholeCourse = course->Loop || course->HasStrongCameraRotation;

    if (est.idx != -1) {
        engine::Vec3 reached = course->GetPathPoint(est, 0);
        const engine::Vec3 toEnd = reached - endPosition;
        const float squared = glm::dot(toEnd, toEnd);
        if (squared < MinDistanceToEnd) {
            MinDistanceToEnd = squared;
            MinDistanceToEndPoint = reached;
        } else {
            reached = MinDistanceToEndPoint;
        }
        if (nearestCurvePoint == NotSetPoint)
            nearestCurvePoint = reached;
        else
            nearestCurvePoint =
                engine::SmoothDamp(nearestCurvePoint, reached, nearestCurvePointSpeed, tuning.smoothTime, delta);
        const float target =
            engine::Clamp01(tuning.DistanceToEndCurve.Evaluate(glm::length(nearestCurvePoint - endPosition)));
        if (course->Loop)
            DistanceToEnd = 1;
        else
            DistanceToEnd =
                engine::SmoothDamp(DistanceToEnd, target, DistanceToEndSpeed, 0.5f * tuning.smoothTime, delta);
    }
    if (!started || followsWholeCourse) DistanceToEnd = 1;

    if (!fadedMusic) {
        bool fade = DistanceToEnd < 1;
        if (!fade && followsWholeCourse) {
            CoreDrivingUI* hud = CoreDrivingUI::Instance();
            const engine::Slider* progress = hud ? hud->PlayerProgress.Get() : nullptr;
            fade = progress && progress->Value >= progress->MaxValue - MusicFadeProgress;
        }
        if (fade) {
            if (auto* audio = engine::World::Current().Get<engine::AudioSystem>())
                audio->Music().FadeAll(0.0f, MusicFadeSeconds);
            fadedMusic = true;
        }
    }

    smoothedSpeed = engine::SmoothDamp(smoothedSpeed, SpeedOf(*this) / maxSpeed, smoothSpeedVelocity, tuning.smoothTime,
                                       delta, SpeedSmoothingLimit);

    const float lean = course->GetCameraOffset(
        tuning.maxCameraOffset + tuning.maxCameraOffset * smoothedSpeed * tuning.maxCameraOffsetScale, flippedControls,
        tuning.maxCameraLookahead * smoothedSpeed, tuning.maxCameraLookahead, *rig);
    if (started) {
        const float reaction =
            followsWholeCourse ? engine::Lerp(2.5f, 1.5f, smoothedSpeed) : engine::Lerp(4.0f, 2.0f, smoothedSpeed);
        const float leanTarget = Game::isDebugBuild() && KeyHeld(engine::Key::G) ? -lean : lean;
        cameraOffset = engine::SmoothDamp(cameraOffset, leanTarget, cameraOffsetVelocity, reaction * tuning.smoothTime,
                                          delta, 3 * tuning.maxCameraOffset);
        const engine::Vec3 speedOffset =
            flippedControls ? tuning.cameraFlippedOffset +
                                  tuning.cameraFlippedOffset * smoothedSpeed * tuning.camerDynamicOffsetScale
                            : tuning.cameraDynamicOffset * smoothedSpeed * tuning.camerDynamicOffsetScale;
        flippedOffset = engine::SmoothDamp(flippedOffset, speedOffset, flOffsetVelocity, tuning.smoothTime, delta);
    }

    const engine::Object* visuals = Visuals.Get();
    const engine::Vec3 carPoint = visuals ? visuals->WorldPosition() : GetObject().WorldPosition();
    const engine::Vec3 endAnchor = nearestCurvePoint + tuning.endCameraOffset;
    // The rig's orientation of the previous frame: the lean and the speed offset live in it.
    const engine::Vec3 followAnchor = carPoint - rig->Right() * cameraOffset + rig->WorldRotation() * flippedOffset;
    const engine::Vec3 anchor = glm::mix(endAnchor, followAnchor, engine::Clamp01(DistanceToEnd));

    camera->GetObject().SetLocalEulerAngles(baseCameraAngles + tuning.endCameraAngleOffset * (1 - DistanceToEnd));
    fixingAngle = engine::Lerp(props ? props->EndAngleFix : 0.0f, 0.0f, DistanceToEnd);

    const engine::Vec3 special = est.idx != -1 ? course->GetPathPointSpecial(est, 0) : engine::Vec3(0.0f);
    cameraDistanceOffset = engine::SmoothDamp(cameraDistanceOffset, ZoomTarget(special.x), cameraDistanceOffsetVelocity,
                                              tuning.smoothTime, delta, ZoomSpeedLimit);
    if (!CamAngleInitialized) {
        cameraAngleOffset = engine::LerpAngle(cameraAngleOffset, special.y, FirstYawPreset);
        CamAngleInitialized = true;
    }
    cameraAngleOffset =
        engine::SmoothDampAngle(cameraAngleOffset, engine::DeltaAngle(0.0f, special.y), cameraAngleOffsetVelocity,
                                1.5f * tuning.smoothTime, delta, TurnSpeedLimit);

    rig->SetEulerAngles(engine::Vec3(0.0f, cameraAngleOffset + fixingAngle, 0.0f));
    rig->SetWorldPosition(anchor + camera->GetObject().Forward() * cameraDistanceOffset);
}

void Car::OpenRideCamera() {
    engine::Camera* camera = cam.Get();
    engine::Object* rig = cameraParent.Get();
    Track* course = track.Get();
    const engine::Object* steering = controlIndicator.Get();
    if (!camera || !rig || !course || !steering) return;
    const GameSettings& tuning = Game::settings();
    const float delta = engine::Time::DeltaTime();
    engine::Object& cameraObject = camera->GetObject();

    const engine::Quat turn = engine::FromToRotation(-cameraObject.Forward(), steering->Forward());
    float heading = engine::ToEuler(turn).y;
    if (heading > 180.0f) heading -= 360.0f;
    if (heading < -180.0f) heading += 360.0f;
    ORCamOffset = engine::SmoothDamp(ORCamOffset,
                                     std::clamp(heading / OpenRideFullLeanAngle, -1.0f, 1.0f) * tuning.maxCameraOffset,
                                     ORCamOffsetSpeed, OpenRideLeanSmoothing, delta);
    const engine::Vec3 anchor = GetObject().WorldPosition() + cameraObject.Right() * ORCamOffset;

    const engine::Vec3 special = course->GetPathPointSpecial(ZPathPoint(0, 0), 0);
    if (!ORAngleIntited) {
        ORAngle = special.y;
        ORAngleIntited = true;
    } else {
        ORAngle = engine::SmoothDampAngle(ORAngle, GetObject().EulerAngles().y, ORAngleSpeed, OpenRideHeadingSmoothing,
                                          delta);
    }
    const float carHeading = ORAngle;

    cameraDistanceOffset = engine::SmoothDamp(cameraDistanceOffset, ZoomTarget(special.x), cameraDistanceOffsetVelocity,
                                              tuning.smoothTime, delta, ZoomSpeedLimit);
    if (!CamAngleInitialized) cameraAngleOffset = engine::LerpAngle(cameraAngleOffset, carHeading, FirstYawPreset);
    cameraAngleOffset =
        engine::SmoothDampAngle(cameraAngleOffset, engine::DeltaAngle(0.0f, carHeading), cameraAngleOffsetVelocity,
                                1.5f * tuning.smoothTime, delta, TurnSpeedLimit);
    rig->SetEulerAngles(engine::Vec3(0.0f, cameraAngleOffset + fixingAngle, 0.0f));
    rig->SetWorldPosition(anchor + cameraObject.Forward() * cameraDistanceOffset);
}

void Car::OnRemoved() {
    if (!Inited || idx != 0) return;
    if (engine::Camera* camera = cam.Get()) {
        camera->GetObject().SetLocalEulerAngles(baseCameraAngles);
        camera->GetObject().SetLocalPosition(baseCameraOffset);
    }
}
