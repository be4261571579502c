#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "race/replay/CarRecord.h"
#include "ui/MPBehaviour.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Car;
class CarRecordSave;

/// A racing car's recorder. It does one of two jobs in a race:
/// - recording: every `sampling` seconds of game time, in the physics steps, it samples `recordCar`'s centre
///   (`AntiStutter`) and nose (`CarNose`) points, and for the player's car the steering target's yaw, for the finish
///   routine to turn into a replay;
/// - playback: it drives `car` along a spline through a stored replay's points at the replay's pace, held back when
///   the car is bumped and catching up afterwards, and runs the traffic on the same clock.
/// Starting one job ends the other. Not bound to any data.
class CarRecorder : public ui::MPBehaviour<> {
public:
    engine::Ref<Car> car;                   ///< The car that playback drives.
    engine::Ref<Car> recordCar;             ///< The car that recording samples.
    bool IsForDebug = false;                ///< Collisions never mark this recording invalid.
    float startTime = 0.0f;                 ///< Game time at which recording or playback started.
    float sampling = 0.3f;                  ///< Seconds between samples.
    bool hasRecord = false;                 ///< Recording has started; the finish routine uploads nothing without it.
    std::vector<engine::Vec3> recordCenter; ///< Centre samples, or the replay's centre points.
    std::vector<engine::Vec3> recordNose;   ///< Nose samples, or the replay's nose points.
    /// Steering angles in degrees, one per sample: the player's car and race-pair replays only.
    std::optional<std::vector<float>> recordControls;
    float recordedLenght = 0.0f; ///< Seconds from the start of recording to the last sample; in playback the
                                 ///< length over which the points are spread.
    bool Invalid = false;        ///< The run may not be uploaded (a collision said so).
    CarRecord record;            ///< The decoded replay in playback.
    float StartBoost = 0.0f;     ///< Seconds after the race start at which the overdrive boost fired.
    float BoostTime = 0.0f;      ///< Duration of that boost.
    bool recording = false;
    float RecordResultTime = 0.0f; ///< Race time of the replay being played.
    bool playing = false;
    float lastRecordedTime = 0.0f; ///< Game time of the last sample slot.
    engine::Vec3 prevPosition{0.0f};
    /// Spline control points of the centre and nose points, built on the first playback frame.
    std::optional<std::vector<engine::Vec3>> rc, rnc;
    float collisionTime = 0.0f;     ///< Seconds by which playback is held back (positive) or pushed ahead.
    float collisionTimer = 0.0f;    ///< Time shift still to be applied; its sign gives the direction.
    float collisionTimerMax = 0.5f; ///< Seconds of shift for a full-strength bump.
    engine::Vec3 smoothing{0.0f}, noseSmoothing{0.0f}; ///< Velocity states of the two smoothing filters.
    engine::Vec3 nosePosition{0.0f};                   ///< Smoothed nose point.
    bool hasPrevPosition = false;

    bool IsRecording() const { return recording; }

    /// Starts sampling `recordCar` from now, with fresh sample lists (steering too for the player's car).
    void StartRecording();
    /// Ends recording and playback.
    void Stop();
    /// A record of the samples taken so far.
    CarRecord GetRecord() const;
    /// Prepares playback of a stored replay, stretched by difficultyControl seconds (positive: the opponent drives
    /// slower), and gives `car` the replay's name and plate. Answers false, logging why and changing nothing, when
    /// the replay does not decode or cannot be played.
    bool SetRecord(const CarRecordSave& cr, float difficultyControl);
    /// Starts driving `car` along the prepared replay from now.
    void StartPlayback();
    /// Bumps the replay in time: amount clamped to -1..1, positive holds it back, negative pushes it ahead; a
    /// weaker bump during a stronger one changes nothing.
    void AddCollision(float amount);

    /// One byte per steering angle; empty without steering.
    std::vector<uint8_t> EncodeControls() const;
    /// Steering angles from their bytes; nothing for no bytes.
    void SetControls(const std::vector<uint8_t>& data);
    bool HasControls() const;
    /// The steering angle at the current playback time, in degrees; 0 without steering.
    float GetControlsAngle() const;

    /// A steering angle in degrees as its byte: brought into 0..360, then round(a x 256 / 360) with halves to even,
    /// low 8 bits.
    static uint8_t EncodeControlAngle(float degrees);
    static float DecodeControlAngle(uint8_t value);

    /// Playback time in seconds after the shift: max(0, now - `startTime` - `collisionTime`).
    float PlaybackTime() const;
    /// How far along the replay playback is now, 0 to 1.
    float PlaybackProgress() const;
    /// One frame's time shift of bumps and the catch-up after them; only league races and the replay viewer shift.
    void StepTimeShift(float deltaTime);

    // The steps of the hooks that need no car, so that the hooks only read and move the cars.

    /// One physics step of sampling at game time `now`: takes the sample of the next 0.3 s slot when it is due.
    /// `steeringYaw` is kept only while steering is recorded.
    void TakeSample(float now, float stepLength, engine::Vec3 centre, engine::Vec3 nose, float steeringYaw);
    /// Builds the paths through the replay's points, once per playback.
    void BuildPaths();
    /// The smoothed position of one playback frame, moving from `from` towards the centre path at the current
    /// progress over `frameTime` seconds.
    engine::Vec3 FollowCentre(engine::Vec3 from, float frameTime);
    /// Moves `nosePosition` the same way towards the nose path.
    void FollowNose(float frameTime);

    void OnPhysicsStep() override;
    void OnLateFrame() override;
};
