#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/UserAdditionalData.h"
#include "race/track/Track.h"
#include "ui/MPBehaviour.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Collider;
class MeshRenderer;
class Object;
class ParticleSystem;
class RectTransform;
class Slider;
class Rigidbody;
struct Contact;
} // namespace engine

class BetterTrail;
class CarAudio;
class CarLevelSettings;
class CarRecorder;
class CarSettings;
class CarToRoadEffects;
class CoreDrivingUI;
class CoreTrackSFX;
class SpotLightHelper;
class TireSmoke;
class Track;
class ZoneRace;

/// One racing car of a race scene, bound to the card it drives. Slot 0 is the player's car, slot 1 the opponent.
/// A car is steered by the player's touch on the wheel, by the computer driver (`AI`) or by a stored replay
/// (`IsReplayControlled`); whatever drives it, it runs the same driving model once per physics step and the same
/// frame step (race start, bookkeeping, steering, camera, effects) once per frame.
///
/// The driving model simulates no wheels: it turns the body toward the rotation of `controlIndicator`, lets the
/// direction of travel lag behind the heading by an amount that depends on grip (that lag is the drift), pushes
/// the body with the engine force and caps the speed along an acceleration curve.
///
/// The methods are split by topic: CarSetup, CarDriving, CarSteering, CarCollisions and CarFrame (the car and its
/// driving), CarCamera, CarEffects and CarSound (the presentation), CarScoring (style and bowling) and CarFinish.
class Car : public ui::MPBehaviour<Card> {
public:
    // ---- Statics ----

    static bool DebugBars;                   ///< Debug drawing of the drive force. Default off.
    static float durabilityProtectTime;      ///< Seconds after a hard hit in which further hits cost nothing. 2.
    static float durabilitySpeedImpactLimit; ///< Share of `MaxSpeed` lost in one contact that makes it hard. 0.05.
    static float durabilityAngleImpactLimit; ///< Degrees the velocity turns in one contact that make it hard. 20.

    // ---- Set on the car template ----

    engine::Asset<CarSettings> carSettingsMin; ///< Tuning at the lowest card level.
    engine::Asset<CarSettings> carSettingsMax; ///< Tuning at the highest card level.
    engine::Ref<engine::Rigidbody> body;
    /// Direct child whose rotation is the steering target; its position is the origin of the forward probe ray.
    engine::Ref<engine::Object> controlIndicator;
    /// Its local position is the body's centre of mass; driving forces act at its world position.
    engine::Ref<engine::Object> CenterOfMass;
    engine::Ref<engine::Object> Visuals;     ///< Visual root, tilted to the road.
    engine::Ref<engine::Object> AntiStutter; ///< Visual anchor at the origin: trails, replays, surfaces, emoji.
    engine::Ref<engine::Object> CarNose;     ///< On the centre line at the front: road alignment and replays.
    engine::Ref<engine::Object> CarBody;     ///< Body mesh tilted by the effects.
    std::vector<engine::Ref<engine::Object>> CarFrontWheels; ///< 0 left, 1 right.
    std::vector<engine::Ref<engine::Object>> CarBackWheels;
    engine::Ref<CarAudio> Audio;
    /// The car's collider on the layer "Car"; its half height is the radius of the probe capsule.
    engine::Ref<engine::Collider> CarCollider;
    engine::Ref<engine::Object> HitEffect; ///< Impact effect, copied once per race into `HitEffectInstance`.
    engine::Ref<engine::MeshRenderer> MainBodyRenderer;
    engine::Ref<SpotLightHelper> HeadLights; ///< Optional.
    std::vector<engine::Ref<BetterTrail>> trails;
    std::vector<engine::Ref<engine::ParticleSystem>> BoostParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> OverDriveParticles; ///< May be empty.
    engine::Ref<CarToRoadEffects> SSR;                                   ///< Road reflection box under the car.
    float CarView3DCameraDistModifier = 1;                               ///< Framing of the car in the garage preview.
    float CarView3DHeightModifier = 0;                                   ///< Framing of the car in the garage preview.
    std::vector<engine::Ref<TireSmoke>> LeftDriftParticles;
    std::vector<engine::Ref<TireSmoke>> RightDriftParticles;
    std::vector<engine::Ref<TireSmoke>> BackDriftParticles;
    /// World marker of the player's steering target; the race controller gives it to the player's car.
    engine::Ref<engine::Object> Control;

    // ---- Tuning and identity ----

    /// The tuning at the card's level with the installed parts; built once by `Assign`.
    std::shared_ptr<CarLevelSettings> settings;
    bool LevelApplied = false;
    schema::MetaGame::League league{};         ///< The profile's league at assignment.
    int32_t race = 0;                          ///< The profile's race number at assignment.
    engine::Ref<Track> track;                  ///< Set by the race controller before `Init`.
    int32_t idx = -1;                          ///< 0 player, 1 opponent; -1 before `Init` and after `Restart`.
    int32_t side = 0;                          ///< Start side.
    bool AI = false;                           ///< Driven by the computer driver.
    bool IsReplayControlled = false;           ///< Driven by replay playback; set by the recorder.
    bool IsGhost = false;                      ///< Shown as a transparent ghost.
    engine::Ref<CarRecorder> recorder;         ///< Records this car, or plays a replay on it.
    engine::Ref<CarRecorder> opponentRecorder; ///< Records the opponent for race pairs.
    engine::Ref<Car> OtherCar;                 ///< The other car of the race; linked both ways by `Init`.
    std::string playerName;
    std::string playerPlate;
    UserAdditionalData uad;     ///< Appearance: skin, smoke, emoji, parts.
    float maxControlAngle = 90; ///< Degrees: largest steering-target yaw relative to the car.
    /// Degrees: range of the heading limit after the finish, from near `min` at rest to `max` at 30 m/s.
    float minTrackControlAngle = 60;
    float maxTrackControlAngle = 110;
    float trackAngleLimit = 120; ///< Degrees: the heading stays within this of the track direction.

    // ---- Race state ----

    bool Inited = false;  ///< `Init` has run; the physics step and the contacts do nothing before.
    bool started = false; ///< The race has started for this car.
    int32_t finished = 0; ///< 0 while racing, then the finishing place (1, 2).
    bool FinishCompleted = false;
    float RaceStartTime = 0;                  ///< Game clock at the start.
    float RaceEndTime = 0;                    ///< Game clock at the finish.
    float RequirementTime = 0;                ///< Seconds: time limit of a bowling challenge.
    float DistanceTraveled = 0;               ///< Metres moved since `Init`.
    std::optional<engine::Vec3> prevPosition; ///< Position at the previous physics step; empty after `Init`.
    ZPathPoint est;                           ///< Nearest point on the track's paths, every frame.
    float CurvePos = 0;                       ///< Path parameter of `est` when it lies on the main path.
    // Approach to the finish, for the camera.
    float DistanceToEnd = 1;
    float MinDistanceToEnd = std::numeric_limits<float>::max();
    engine::Vec3 MinDistanceToEndPoint{0.0f};
    engine::Vec3 nearestCurvePoint{10000.0f, 10000.0f, 10000.0f};
    engine::Vec3 nearestCurvePointSpeed{0.0f};
    float DistanceToEndSpeed = 0;
    int32_t Overtakes = 0;      ///< Changes of the lead either way, counted on the player's car.
    int32_t overtakingPos = -1; ///< Last leader state: -1 none, 0 behind, 1 ahead.
    float overtakingLast = 0;   ///< Game clock of the last counted overtake.
    float LeadingTime = 0;      ///< Seconds led without interruption.
    float InSmokeTime = 0;      ///< Seconds trailed within 20 m of the other car.
    float LastHitTime = std::numeric_limits<float>::lowest();       ///< Game clock of the last hard hit.
    float LastHitToBackTime = std::numeric_limits<float>::lowest(); ///< Game clock the opponent was last touched.
    float lastHit = 0; ///< Game clock of the last hard hit, for the protection window.
    float CollectedGem = std::numeric_limits<float>::lowest(); ///< Game clock a gem was last collected.
    float CorrectDriftTime = 0;                    ///< Seconds in the ideal drift band; a hard hit clears it.
    float StartDriftVelocity = 0;                  ///< Speed when the car last drove without drifting.
    uint32_t EnvGripSource = 0;                    ///< Bit set of the surface areas acting on grip now.
    float EnvGrip = 1;                             ///< Grip factor of the surface, 1 = full.
    float EnvSlowdownTime = 0;                     ///< Seconds the surface has been slowing the car.
    uint32_t DisabledTiremarks = 0;                ///< Bit set of the areas that suppress trails.
    engine::Ref<CoreTrackSFX> sfx;                 ///< Surface area the car is in.
    engine::Ref<CoreTrackSFX> prevSfx;             ///< Surface area the camera last saw the car in.
    engine::Ref<engine::Object> HitEffectInstance; ///< This race's copy of `HitEffect`.

    // ---- Driving state ----

    float engineTorque = 0;                    ///< Drive force; eases toward the tuning's `force` while racing.
    float throtle = 1;                         ///< Throttle of this step, 0..10.
    float baseThrotle = 1;                     ///< Throttle before the obstacle assistance.
    engine::Vec3 kinematicVelocity{0.0f};      ///< Velocity of a replayed car between frames.
    engine::Vec3 kinematicVelocityDelta{0.0f}; ///< Its last change.
    float sideDrift = 0;                       ///< 0..1: angle between heading and velocity over 90 degrees.
    bool driftingLeft = false;                 ///< The velocity points to the car's left.
    float drift = 0;                           ///< Smoothed drift amount 0..1.
    float driftVelocity = 0;
    float driftEndBoostTimer = 0;  ///< Seconds of boost left.
    float overdriveTimer = 0;      ///< Seconds of overdrive left; counts down with the boost.
    bool OverdriveBoosted = false; ///< The overdrive was used in this race.
    float TimeInBoost = 0;         ///< Seconds of the current boost.
    float currentMaxSpeed = 0;     ///< m/s: the speed cap that grows along the acceleration curve.
    float normalizedSpeed = 0;     ///< Speed over the tuning's `MaxSpeed`, every frame.
    float smoothedSpeed = 0;       ///< `normalizedSpeed` smoothed by the camera; player's car only, else 0.
    float smoothSpeedVelocity = 0;
    engine::Vec3 smoothForward{0.0f, 0.0f, 1.0f}; ///< Direction of the drive force.
    engine::Vec3 rotVelocity1{0.0f};              ///< Grip rotation damper.
    engine::Vec3 rotVelocity2{0.0f};              ///< Drift rotation damper.
    engine::Vec3 rotVelocity3{0.0f};              ///< Travel-direction damper.
    engine::Vec3 trackFront{0.0f, 0.0f, 1.0f};    ///< Smoothed track direction at the car.
    engine::Vec3 currentTrackFrontVelocity{0.0f};
    float angle = 0;                 ///< Degrees: steering yaw target.
    float prevAIAngle = 0;           ///< Degrees: the computer driver's smoothed yaw.
    engine::Vec3 computerAim{0};     ///< The point on the course the computer driver last aimed at.
    float ControlAngle = 0;          ///< Degrees: steering-wheel angle relative to the view.
    float viewAngle = 0;             ///< Degrees: yaw of the camera rig, -180..180.
    engine::Vec3 currentMouse{0.0f}; ///< Screen pixels: the touch point the wheel follows.
    bool ShowingControl = false;
    /// Whether a held pointer steers the wheel through a touch point that trails the finger (a fixed wheel, or a
    /// floating one already shown), rather than placing the wheel under it.
    bool WheelTrailsFinger() const;
    /// The share of the way to the finger the trailing touch point covers in a frame of `seconds`; it grows with
    /// the screen's width in pixels.
    static float TouchFollowShare(float seconds);
    /// How far from a floating wheel's centre, in the units of `wheelSize`, a finger that places it lands.
    static float FloatingWheelReach(engine::Vec2 wheelSize);
    /// The seconds the speed-chest race being driven allows: its league's time, a second less for each speed chest
    /// already opened there. None outside such a race.
    static std::optional<float> SpeedChestLimit();
    /// The wheel angles (degrees, relative to the view) the wheel turns to now: a finger pulled beyond them is held
    /// at the nearer end, and a floating wheel slides up after it.
    engine::Vec2 WheelAngleRange() const;
    /// Degrees the steering target may stand off the car's heading at its speed now, either way: the full
    /// `maxControlAngle` at a standstill and from 30 m/s, a tenth of it at a crawl.
    float SteeringReach() const;
    bool staticControlsInited = false;
    bool touchedAlready = false;
    float FingerTutorial = 0;     ///< Phase of the tutorial finger.
    float stuckTimer = 0;         ///< Seconds spent almost standing still.
    engine::Vec3 prevSpeed{0.0f}; ///< Body velocity as the last frame step read it.
    bool showingTireMarks = false;
    bool flippedControls = false;        ///< The track's `CarFlippedControls`, copied at set-up.
    std::vector<std::string> speedTable; ///< Texts of 0 to 1023 for the speed display; player's car only.
    int topShownSpeed = 0;               ///< The highest number the speed display showed this race.
    std::array<float, 60> fps{};         ///< Recent frame rates (debug builds).

    // ---- Scores ----

    float currentStyleScore = 0;    ///< Points of the running style combo.
    float currentStyleDuration = 0; ///< Seconds the combo has lasted, capped by speed.
    float comboTime = 0;            ///< Grace seconds left before the combo ends.
    bool styleFailed = false;       ///< A hard hit broke the combo.
    bool BowlingProcessed = false;

    // ---- Presentation state: camera ----

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Object> cameraParent; ///< The "CameraParent" object carrying the camera.
    float cameraOffset = 0;
    float cameraOffsetVelocity = 0;
    engine::Vec3 baseCameraAngles{0.0f}; ///< Degrees: local Euler angles of the camera's base pose.
    engine::Vec3 baseCameraOffset{0.0f}; ///< Local position of the camera's base pose.
    bool CameraSetupDone = false;
    bool CamAngleInitialized = false;
    float fixingAngle = 0; ///< Degrees: extra yaw toward the finishing shot.
    engine::Vec3 flippedOffset{0.0f};
    engine::Vec3 flOffsetVelocity{0.0f};
    float cameraDistanceOffset = 0;
    float cameraAngleOffset = 0;
    float cameraDistanceOffsetVelocity = 0;
    float cameraAngleOffsetVelocity = 0;
    bool fadedMusic = false;
    bool ORAngleIntited = false; ///< Open ride: the heading has been taken once.
    float ORAngle = 0;
    float ORAngleSpeed = 0;
    float ORCamOffset = 0;
    float ORCamOffsetSpeed = 0;
    engine::Vec3 ORDir{0.0f};
    engine::Vec3 ORDirSpeed{0.0f};
    engine::Ref<engine::Component> shadowVolume; ///< Shadow-volume settings on the camera, when there are any.

    // ---- Presentation state: effects ----

    float wheelForwardRotation = 0; ///< Degrees of accumulated wheel roll.
    float currentTilt = 0;
    float currentTiltVelocity = 0;
    float prevVeclocity = 0;                      ///< Speed of the previous frame.
    std::vector<float> BoostParticleEmission;     ///< Authored emission rates, saved at creation.
    std::vector<float> OverDriveParticleEmission; ///< Authored emission rates, saved at creation.
    std::string puffingSmoke;                     ///< Smoke being puffed; empty when none.
    int32_t puffingSmokeNumber = 0;
    engine::Color SSRParams{1.0f, 1.0f, 1.0f, 0.0f}; ///< Reflection colour sent to `SSR`.

    // ---- Layers, looked up at creation ----

    uint32_t GroundLayerMask = 0;
    uint32_t SideLayerMask = 0;
    int32_t CarLayer = 0;
    int32_t SideLayer = 0;

    Car();
    ~Car() override;

    // ---- Set-up (CarSetup) ----

    /// Per-race set-up for slot `idx`; the race controller sets `track` first.
    void Init(int32_t idx);
    /// Binds the car to its card and builds `settings` once; later assignments only rebind.
    void Assign(std::shared_ptr<Card> conf) override;
    /// Looks up the physics layers the probes and contacts use. The effects' own set-up joins it.
    void OnCreate() override;
    // `OnRemoved` and `OnDeactivate` are declared with the effects that they restore.
    /// Restarts the run of the race scene: the start sequence places and initialises the car again.
    void Restart();
    void SetTrackSFX(engine::Ref<CoreTrackSFX> surface);
    float IndividualChallengeScore() const { return individualChallengeScore; }
    /// Ignored after the finish; shows the score on the driving HUD.
    void SetIndividualChallengeScore(float value);

    // ---- Driving model (CarDriving) ----

    void OnPhysicsStep() override;
    /// Keeps the body at ground height and tilts the visuals to the road.
    void MatchRoad();
    /// Smooths each Euler angle of `current` toward `target`'s along the shorter arc.
    static glm::quat SmoothDampRotation(engine::Vec3& velocity, glm::quat current, glm::quat target, float time);
    /// A smooth-damp whose velocity term is weighted by `spring`; with 1 it is the plain smooth-damp.
    static float SmoothElastic(float current, float target, float& velocity, float smoothTime, float spring);
    static float ProcessDriftAngle(float value);
    float GetSideDrift() const { return sideDrift; }
    void TiremarksCheck();
    void DistanceCounting();

    // ---- Collisions, resets and boosts (CarCollisions) ----

    void OnHit(const engine::Contact& contact) override;
    void OnHitStay(const engine::Contact& contact) override;
    /// Waits 0.2 s of game time, then restarts the run.
    engine::Routine DelayedRestart();
    /// Puts the car on the nearest path point, heading along the path.
    void ResetPosition();
    /// Puts the car at the start of its path, not started.
    void RestartPosition();
    /// Bonus boost: fills the boost timer to at least `DriftBoostTime`.
    void Boost();
    void OverDriveBoost();
    /// Called every frame the car stands on a boost patch.
    void BoostContinuos();

    // ---- Frame step (CarFrame, CarSteering) ----

    /// Race start, bookkeeping, steering, camera, effects and scoring, in that order.
    void OnLateFrame() override;

    // ---- Style and bowling (CarScoring) ----

    void ProcessStyle();
    void ProcessBowling();

    // ---- Presentation hooks (CarEffects, CarCamera); added by the effects' owner ----

    /// The effects' part of creation: saves the boost and overdrive particles' authored rates (and mutes them) and
    /// switches the trails off. `OnCreate` calls it after the layers are looked up.
    void CreateEffects();
    /// Ends a garage smoke puff that is running.
    void OnDeactivate() override;
    /// Puts the race camera back to its base pose under its rig.
    void OnRemoved() override;

    // ---- Camera (CarCamera) ----

    void SetupCamera();
    void ComputeCamera();
    void OpenRideCamera();

    // ---- Effects (CarEffects, CarSound) ----

    void SetTrailRenderers(bool enable);
    void ProcessEffects(float normalizedSpeed);
    void ProcessWheels();
    void SetGhostLayer();
    void SetAdditionalData(UserAdditionalData appearance);
    engine::Routine SetSmokeCo(std::string smoke, bool preview);
    void PuffSmoke(std::string smoke);
    engine::Routine PuffSmokeCo(std::string smoke);
    engine::Routine EngineScreaming();
    void OptimizeShadow();
    static void OptimizeMeshes(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, engine::Object& parent);

    // ---- Finish (CarFinish) ----

    /// The finish line reached: `place` is 1 or 2. Starts the finish routine on the hub.
    void SetFinished(int32_t place);
    engine::Routine FinishedCo();
    /// A test race of the makers' tools: a car that recorded its run in a race scene started straight away (no
    /// profile, not the tutorial), with the developer switch on. Its finish keeps the run in "DebugReplays".
    bool KeepsTestRace() const;
    /// Started by the finish when `KeepsTestRace` holds: a second later, if it still holds, keeps the run as
    /// "Zone" + zone + "_" + car + "_LVL" + level.
    engine::Routine DebugSaveReplay();

private:
    // Steps of the frame (CarSteering).
    void UpdateViewAngle();
    /// Smooths `trackFront` toward the path's direction and, once racing, holds the heading within the limit.
    void FollowTrackDirection();
    /// Turns `controlIndicator` toward the computer driver's look-ahead point or the player's marker, within
    /// the limits of the car's speed and the track direction.
    void SteerTarget();
    void SteerByComputer();
    /// Puts the `Control` marker ahead of the car along the wheel's angle, farther the faster the car goes.
    void PlaceControlMarker(float speedShare);
    /// The player's on-screen wheel: follows the touch, or rests showing the last angle.
    void SteerWheel(CoreDrivingUI& hud);
    void SteerByWheelAngle(CoreDrivingUI& hud, engine::RectTransform& wheel, bool floating);
    /// Turns the wheel to show the car's heading, with the touch point just off its centre in that direction.
    void CentreWheel(engine::RectTransform& wheel);
    /// In the replay viewer the wheel shows the recorded steering, when the replay holds it.
    void ShowRecordedSteering(CoreDrivingUI* hud);
    /// Puts a floating wheel under the finger that just touched, rim first, if it fits inside its area.
    void PlaceFloatingWheel(CoreDrivingUI& hud, engine::RectTransform& wheel, engine::Vec2 pointer);
    void LimitSteeringTarget();

    // Steps of the frame (CarFrame).
    /// Progress, overtakes, leading and trailing times and the challenge time, on the HUD.
    void KeepRaceStatistics(CoreDrivingUI& hud, ZoneRace& race);
    void ShowRaceClock(CoreDrivingUI& hud, float elapsed);
    float Progress(const engine::Slider& slider, ZoneRace& race) const;
    void ShowSpeed(CoreDrivingUI& hud);
    void StartRaceWhenReady();
    /// Arms the finish line for this car once it is on the far half of a loop course.
    void ArmLoopFinish();
    void EaseEngineAndCheckStuck();
    void RunDebugKeys();

    float individualChallengeScore = 0;
};
