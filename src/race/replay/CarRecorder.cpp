/*
 * Turns a driven run into timed centre and nose points, and turns such points back into the motion
 * of a car. While recording, `OnPhysicsStep` reads the car and `TakeSample` decides whether a
 * sample is due; `GetRecord` packs the result. Playback needs `SetRecord` before `StartPlayback`,
 * which copies the points out of `record`. Each `OnLateFrame` then shifts the replay clock, finds
 * the path point for the current progress and smooths the car towards it. Both jobs share the
 * point lists, `startTime` and `recordedLenght`, so a recording must be fetched before playback is
 * prepared.
 */
#include "race/replay/CarRecorder.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/math/Smoothing.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "race/car/Car.h"
#include "race/replay/CarRecordSave.h"
#include "race/replay/ReplayPath.h"

#include <algorithm>
#include <cmath>

COMPONENT(CarRecorder, BASE(ui::MPBehaviour<>), FIELDS(IsForDebug, sampling, collisionTimerMax));

namespace {

constexpr const char* LogCategory = "replay";
/// Seconds of racing the sample lists hold from the start, so that the physics steps never grow them: longer than
/// the longest league race and the slowest challenge run.
constexpr float ReservedSeconds = 180.0f;

/// Speed cap of the smoothing that follows the paths: none in practice.
constexpr float MaxFollowSpeed = 100000.0f;

} // namespace

void CarRecorder::StartRecording() {
    recording = false;
    playing = false;
    startTime = engine::Time::GameTime();
    recordCenter.clear();
    recordNose.clear();
    // An absent list, not an empty one, marks a car without steering: `TakeSample` and
    // `EncodeControls` test for it.
    recordControls.reset();
    // Steering is recorded for the player's car only.
    if (Car* sampled = recordCar.Get(); sampled && sampled->idx == 0) recordControls.emplace();
    // At 0.3 s per sample this is 600 samples plus 2 spare. A `sampling` of 0 or less reserves
    // nothing, which also avoids the division by zero.
    const size_t samples = sampling > 0 ? size_t(ReservedSeconds / sampling) + 2 : 0;
    recordCenter.reserve(samples);
    recordNose.reserve(samples);
    if (recordControls) recordControls->reserve(samples);
    recording = true;
    recordedLenght = 0.0f;
    hasRecord = true;
    if (Invalid) engine::Log::Warning(LogCategory, "Error replay invalid from start");
}

void CarRecorder::Stop() {
    recording = false;
    playing = false;
}

CarRecord CarRecorder::GetRecord() const {
    return CarRecord(recordCenter, recordNose, recordedLenght, StartBoost, BoostTime);
}

bool CarRecorder::SetRecord(const CarRecordSave& cr, float difficultyControl) {
    CarRecord decoded;
    try {
        // Decoded into a local first, so a replay that fails leaves the recorder and the car as
        // they were. Only `ReplayFormatError` is turned into false.
        decoded = cr.DecodeChecked();
    } catch (const ReplayFormatError& error) {
        engine::Log::Warning(LogCategory, "replay not played: {}", error.what());
        return false;
    }
    RecordResultTime = cr.time;
    record = std::move(decoded);
    if (!cr.controlsData.empty()) SetControls(cr.controlsData);
    // The same points are spread over the new length. A 60 s replay with a control of 3 lasts 63
    // s, so its midpoint is reached after 31.5 s instead of 30.
    recordedLenght = cr.recordTime + difficultyControl;
    if (Car* driven = car.Get()) {
        driven->playerName = cr.playerName;
        driven->playerPlate = cr.plate;
    }
    StartBoost = record.startBoost;
    BoostTime = record.boostTime;
    return true;
}

void CarRecorder::StartPlayback() {
    recording = false;
    playing = false;
    recordCenter = record.pos;
    recordNose = record.nosePos;
    startTime = engine::Time::GameTime();
    playing = true;
    if (Car* driven = car.Get()) {
        driven->IsReplayControlled = true;
        if (driven->body) driven->body->SetInterpolate(false);
    }
    // Makes the first frame start from the car's own position and seed the nose, instead of
    // deriving a velocity from a position of an earlier playback.
    hasPrevPosition = false;
}

void CarRecorder::AddCollision(float amount) {
    amount = std::clamp(amount, -1.0f, 1.0f);
    // The timer holds the shift still to come, so a new bump is compared with what is left, not
    // with the earlier bump's full strength. With a maximum of 0.5, an amount of 0.6 asks for 0.3
    // s and is ignored while 0.4 s remain; -1 asks for -0.5 s and replaces them, direction
    // included.
    if (std::abs(collisionTimer) < std::abs(amount * collisionTimerMax)) collisionTimer = amount * collisionTimerMax;
}

uint8_t CarRecorder::EncodeControlAngle(float degrees) {
    // An infinite angle would keep the loops below from ending, since subtracting 360 does not
    // change it.
    if (!std::isfinite(degrees)) return 0;
    while (degrees > 360.0f)
        degrees -= 360.0f;
    while (degrees < 0.0f)
        degrees += 360.0f;
    // 90 degrees gives 64. Angles just under 360 can round up to 256, and the mask wraps that to
    // 0, the same direction.
    return uint8_t(int32_t(std::nearbyint(degrees * 256.0f / 360.0f)) & 0xFF);
}

float CarRecorder::DecodeControlAngle(uint8_t value) {
    // One step is 1.40625 degrees, so 64 gives 90 and the highest byte, 255, gives about 358.6.
    return float(value) * 360.0f / 256.0f;
}

std::vector<uint8_t> CarRecorder::EncodeControls() const {
    std::vector<uint8_t> bytes;
    if (!recordControls) return bytes;
    bytes.reserve(recordControls->size());
    for (float angle : *recordControls)
        bytes.push_back(EncodeControlAngle(angle));
    return bytes;
}

void CarRecorder::SetControls(const std::vector<uint8_t>& data) {
    if (data.empty()) return;
    std::vector<float> angles;
    angles.reserve(data.size());
    for (uint8_t value : data)
        angles.push_back(DecodeControlAngle(value));
    recordControls = std::move(angles);
}

bool CarRecorder::HasControls() const {
    return recordControls && !recordControls->empty();
}

float CarRecorder::PlaybackTime() const {
    // A positive `collisionTime` is subtracted, so it delays the replay; a negative one advances
    // it. The floor keeps a bump right after the start from asking for a time before the first
    // point.
    return std::max(0.0f, engine::Time::GameTime() - startTime - collisionTime);
}

float CarRecorder::PlaybackProgress() const {
    // A length that is not above 0 never reaches playback (see `SetRecord`); it would stand at the end.
    if (!(recordedLenght > 0.0f)) return 1.0f;
    return engine::Clamp01(PlaybackTime() / recordedLenght);
}

float CarRecorder::GetControlsAngle() const {
    if (!HasControls() || !recordControls) return 0.0f;
    const std::vector<float>& angles = *recordControls;
    const float n = float(angles.size());
    // Scaled by the count, not by the last index. With 4 angles, progress 0.6 gives 2.4, so angles
    // 2 and 3 are blended by 0.4. At progress 1 it gives 4, and both indices clamp to 3.
    const float scaled = PlaybackProgress() * n;
    const int32_t last = int32_t(angles.size()) - 1;
    const int32_t i0 = std::clamp(int32_t(std::floor(scaled)), 0, last);
    const int32_t i1 = std::clamp(int32_t(std::ceil(scaled)), 0, last);
    return engine::LerpAngle(angles[std::size_t(i0)], angles[std::size_t(i1)], scaled - std::floor(scaled));
}

void CarRecorder::StepTimeShift(float deltaTime) {
    // Challenge ghosts and the other modes keep their pace whatever hits them.
    if (LoadingUI::Mode != LoadingUI::GameMode::NORMAL && LoadingUI::Mode != LoadingUI::GameMode::RACEREPLAY) return;
    if (collisionTimer != 0.0f) {
        // The share of a full bump still left. It scales each step, so the shift begins fast and
        // fades out.
        const float k = std::abs(collisionTimer) / collisionTimerMax;
        if (collisionTime == 0.0f)
            engine::Log::Info(LogCategory, "Replay {} by a bump of {:.2f}",
                              collisionTimer > 0.0f ? "held back" : "pushed ahead", k);
        // Each branch moves the same amount from the timer to `collisionTime`. For a full bump and
        // a 0.02 s frame that is 0.01 s when held back, but 0.04 s when pushed ahead, four times
        // as fast.
        if (collisionTimer > 0.0f) {
            collisionTimer -= k * deltaTime * 0.5f;
            collisionTime += k * deltaTime * 0.5f;
        } else {
            collisionTimer += k * deltaTime * 2.0f;
            collisionTime -= k * deltaTime * 2.0f;
        }
        // The steps shrink with the timer, so it would only creep towards 0. Dropping the last
        // hundredth of a second lets the catch-up below begin.
        if (std::abs(collisionTimer) < 0.01f) collisionTimer = 0.0f;
        return;
    }
    const float catchUp = Game::ReplayCatchUp * deltaTime;
    // A remainder no larger than one step is set to exactly 0; subtracting a full step would
    // overshoot and make the shift flip sign from frame to frame.
    if (std::abs(collisionTime) <= catchUp) {
        if (collisionTime != 0.0f) engine::Log::Info(LogCategory, "Replay back on its recorded time");
        collisionTime = 0.0f;
    } else {
        collisionTime -= std::copysign(catchUp, collisionTime);
    }
}

void CarRecorder::TakeSample(float now, float stepLength, engine::Vec3 centre, engine::Vec3 nose, float steeringYaw) {
    if (now - lastRecordedTime < sampling) return;
    // The samples keep a 0.3 s grid; only a delay of more than one step starts the grid again at now.
    lastRecordedTime = now - lastRecordedTime >= sampling + stepLength ? now : lastRecordedTime + sampling;
    recordCenter.push_back(centre);
    recordNose.push_back(nose);
    // Uses the real time of the sample, not its grid slot.
    recordedLenght = now - startTime;
    if (recordControls) recordControls->push_back(steeringYaw);
}

void CarRecorder::BuildPaths() {
    // Both paths are built together, so testing the centre path covers the nose path too.
    if (rc) return;
    rc = ReplayPath::ControlPoints(recordCenter);
    rnc = ReplayPath::ControlPoints(recordNose);
}

engine::Vec3 CarRecorder::FollowCentre(engine::Vec3 from, float frameTime) {
    BuildPaths();
    // Without a centre path the car stays where it is.
    if (!rc) return from;
    const engine::Vec3 target = ReplayPath::PointAt(*rc, PlaybackProgress());
    return engine::SmoothDamp(from, target, smoothing, engine::Time::FixedDeltaTime(), frameTime, MaxFollowSpeed);
}

void CarRecorder::FollowNose(float frameTime) {
    BuildPaths();
    if (!rnc) return;
    const engine::Vec3 target = ReplayPath::PointAt(*rnc, PlaybackProgress());
    nosePosition = engine::SmoothDamp(nosePosition, target, noseSmoothing, engine::Time::FixedDeltaTime(), frameTime,
                                      MaxFollowSpeed);
}

void CarRecorder::OnPhysicsStep() {
    if (!recording) return;
    Car* sampled = recordCar.Get();
    if (!sampled) return;
    const engine::Vec3 centre =
        sampled->AntiStutter ? sampled->AntiStutter->WorldPosition() : sampled->GetObject().WorldPosition();
    // A car without a nose point records its centre twice, which keeps both lists the same length.
    const engine::Vec3 nose = sampled->CarNose ? sampled->CarNose->WorldPosition() : centre;
    const float yaw = sampled->Control ? sampled->Control->EulerAngles().y : 0.0f;
    TakeSample(engine::Time::GameTime(), engine::Time::FixedDeltaTime(), centre, nose, yaw);
}

void CarRecorder::OnLateFrame() {
    if (!playing) return;
    // Comes first so that this frame's position already uses the new shift, and before the car
    // test so that the replay clock shifts even without a car.
    StepTimeShift(engine::Time::DeltaTime());
    BuildPaths();
    Car* driven = car.Get();
    if (!driven) return;
    engine::Object& object = driven->GetObject();
    const float frameTime = engine::Time::SmoothDeltaTime();

    // Continues from the position this method stored last, not from where the object stands now,
    // so other moves between frames do not enter the smoothing.
    engine::Vec3 position = FollowCentre(hasPrevPosition ? prevPosition : object.WorldPosition(), frameTime);
    object.SetWorldPosition(position);
    if (driven->body) {
        driven->body->SetPosition(position);
        if (driven->CarNose) driven->MatchRoad();
        // Read back because `MatchRoad` may have moved the body; the object, the velocity and the
        // next frame all use the corrected position.
        position = driven->body->Position();
        object.SetWorldPosition(position);
    }

    if (hasPrevPosition) {
        const engine::Vec3 velocity = (position - prevPosition) / frameTime;
        // Old minus new velocity, so it must be taken before the next line overwrites the old one.
        // Slowing from 30 to 28 along an axis gives +2.
        driven->kinematicVelocityDelta = driven->kinematicVelocity - velocity;
        driven->kinematicVelocity = velocity;
        FollowNose(frameTime);
        const engine::Vec3 forward = nosePosition - position;
        // When nose and centre nearly coincide there is no direction to face, and the car keeps
        // its rotation.
        if (engine::Magnitude(forward) > engine::ZeroLength) object.SetWorldRotation(engine::LookRotation(forward));
    } else {
        driven->kinematicVelocity = engine::Vec3(0.0f);
        nosePosition = driven->CarNose ? driven->CarNose->WorldPosition() : position;
    }
    prevPosition = position;
    hasPrevPosition = true;
}
