/*
 * Drives a CarRecorder through recording, storing and playback with no physics, moving the game
 * clock by hand. Record feeds it a path given as a function of time, Stored turns the result into
 * a CarRecordSave, and PlayUntil plays that back frame by frame and times the car at a finish
 * line. The clock and the game mode are static state shared with the recorder, so each step sets
 * the time first and only then calls the recorder. The other tests check path points, bump delay,
 * steering bytes and refused replays directly.
 */
#include "race/replay/CarRecorder.h"

#include "../../support/MathExpect.h"

#include "core/LoadingUI.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "race/replay/CarRecord.h"
#include "race/replay/CarRecordSave.h"
#include "race/replay/ReplayPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using engine::Vec3;

namespace {

constexpr float Step = 0.02f;
constexpr float Frame = 1.0f / 60.0f;

void SetNow(double seconds) {
    engine::Time::Mutable().gameTime = seconds;
}

/// A recorder on an object of its own, on a clock the test moves by hand.
class Recorder : public ::testing::Test {
protected:
    engine::World world;
    CarRecorder* recorder = nullptr;

    void SetUp() override {
        // The clock and the mode outlive a test, so both are reset before and after it; otherwise
        // a mode of CHALLENGE left by one test would switch off the time shift in the next.
        engine::Time::Reset();
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        recorder = world.CreateObject("Car")->AddComponent<CarRecorder>();
    }
    void TearDown() override {
        engine::Time::Reset();
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
    }

    /// Records `drive` (centre at a time since the start; the nose 2 m ahead along z) from game time `start` for
    /// `seconds`, one sample per 0.3 s slot taken in physics steps.
    void Record(const std::function<Vec3(float)>& drive, double start, float seconds) {
        SetNow(start);
        recorder->StartRecording();
        // The small tolerance keeps the last step when step * Step rounds to just above `seconds`;
        // without it a sample at the very end could be lost.
        for (int step = 0; step * Step <= seconds + 1e-4f; ++step) {
            const double now = start + step * double(Step);
            SetNow(now);
            const Vec3 centre = drive(float(now - start));
            recorder->TakeSample(float(now), Step, centre, centre + Vec3(0, 0, 2), 0.0f);
        }
        recorder->Stop();
    }

    /// Plays `replay` from game time `start` in frames of 1/60 s and answers the playback time at which the car
    /// first passes z = finishZ; none if it never does within `seconds`.
    std::optional<float> PlayUntil(const CarRecordSave& replay, float difficulty, double start, float finishZ,
                                   float seconds) {
        // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
        // void and this one returns a value.
        EXPECT_TRUE(recorder->SetRecord(replay, difficulty));
        SetNow(start);
        recorder->StartPlayback();
        Vec3 position = recorder->recordCenter.front();
        for (int frame = 1; frame * Frame <= seconds; ++frame) {
            SetNow(start + frame * double(Frame));
            // The shift is stepped before the position, and both after the clock, so the position
            // follows the time of this frame. FollowCentre gets its own last answer back, which
            // makes the car's path depend on every frame before it.
            recorder->StepTimeShift(Frame);
            position = recorder->FollowCentre(position, Frame);
            if (position.z >= finishZ) return float(frame * Frame);
        }
        return std::nullopt;
    }

    // `time` is the result to beat, while the length comes from the recording itself and may be
    // longer, as with 22 s and 24 s below. Call it after Record, since it encodes what the
    // recorder holds at that moment.
    CarRecordSave Stored(float time) const {
        const CarRecord run = recorder->GetRecord();
        return CarRecordSave(schema::MetaGame::League1, 0, 1, 0, time, run.length, schema::MetaGame::ECard(2), "Ann",
                             "00_Default", 1, "", std::shared_ptr<UserAdditionalData>(), run.Encode());
    }
};

/// Pulls away, reaches 30 m/s after 4 s and weaves from side to side: the line a drifting car takes.
Vec3 Weave(float t) {
    // Both branches give 60 m at t = 4, and the slope of the first, 7.5 * 4, is 30 m/s there, so
    // neither place nor speed jumps where they meet.
    const float z = t < 4.0f ? 3.75f * t * t : 60.0f + 30.0f * (t - 4.0f);
    return {8.0f * std::sin(t * 0.9f), 0.0f, z};
}

} // namespace

TEST_F(Recorder, SamplesKeepTheirGridAndRestartItOnlyAfterALongGap) {
    recorder->lastRecordedTime = 0.0f;
    SetNow(10.0);
    recorder->StartRecording();
    std::vector<float> sampled;
    // Steps every 0.02 s from 10.0, a late one at 10.65 (slot 10.6), then none until 11.5.
    std::vector<double> steps;
    for (int i = 0; i < 30; ++i)
        steps.push_back(10.0 + 0.02 * i);
    // 10.67 must add nothing, as the late sample at 10.65 already filled slot 10.6. After the gap
    // 11.5 is sampled at once, but 11.52 is not: the slots missed in between are not made up, and
    // the next one falls 0.3 s later at 11.8.
    steps.insert(steps.end(), {10.65, 10.67, 11.5, 11.52, 11.8});
    for (double t : steps) {
        const std::size_t before = recorder->recordCenter.size();
        recorder->TakeSample(float(t), Step, {0, 0, float(t)}, {0, 0, float(t) + 2}, 5.0f);
        // A growing list is the sign that a sample was taken; start time plus recorded length then
        // gives the game time of that sample.
        if (recorder->recordCenter.size() > before) sampled.push_back(recorder->startTime + recorder->recordedLenght);
    }
    const std::vector<float> expected = {10.0f, 10.3f, 10.65f, 11.5f, 11.8f};
    ASSERT_EQ(sampled.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(sampled[i], expected[i], 1e-3f) << i;
    EXPECT_FALSE(recorder->recordControls) << "steering is recorded for the player's car only";
    EXPECT_EQ(recorder->recordNose.size(), expected.size());
}

TEST_F(Recorder, AReplayedRunFinishesWithinATenthOfItsRecordedTime) {
    const float finishZ = 600.0f;
    // The true run passes the line at t = 4 + (600 - 60) / 30 = 22 s; the recording runs on 2 s past it.
    Record(Weave, 3.0, 24.0f);
    // 24 s in slots of 0.3 s make 80 intervals, and the sample at the start is the 81st.
    ASSERT_EQ(recorder->recordCenter.size(), 81u);
    const CarRecordSave replay = Stored(22.0f);

    // Played from game time 50 although recorded from 3: playback depends on the time since its
    // own start, not on the clock of the recording.
    const std::optional<float> finished = PlayUntil(replay, 0.0f, 50.0, finishZ, 30.0f);
    ASSERT_TRUE(finished);
    EXPECT_NEAR(*finished, 22.0f, 0.1f);

    // Stretched by 2 s, the same line is driven more slowly: 24 s over 26.
    const std::optional<float> slower = PlayUntil(replay, 2.0f, 100.0, finishZ, 30.0f);
    ASSERT_TRUE(slower);
    // The whole 24 s recording is spread over 26 s, so the line is due at 22 * 26 / 24, about
    // 23.83 s.
    EXPECT_NEAR(*slower, 22.0f * 26.0f / 24.0f, 0.1f);
}

TEST_F(Recorder, APlayedCarFollowsTheLineAndComesToRestAtItsEnd) {
    Record(Weave, 5.0, 12.0f);
    const CarRecordSave replay = Stored(12.0f);
    ASSERT_TRUE(recorder->SetRecord(replay, 0.0f));
    SetNow(0.0);
    recorder->StartPlayback();
    Vec3 position = recorder->recordCenter.front();
    float worst = 0.0f;
    for (int frame = 1; frame <= 60 * 20; ++frame) {
        SetNow(frame * double(Frame));
        position = recorder->FollowCentre(position, Frame);
        // Weave goes on past the recording while the car stops at its last point, so the distance
        // is compared only within the recorded length. The remaining 8 of the 20 s let the car
        // settle there.
        if (frame * Frame < recorder->recordedLenght)
            worst = std::max(worst, engine::Magnitude(position - Weave(frame * Frame)));
    }
    EXPECT_LT(worst, 1.0f) << "within a metre of the recorded line at 30 m/s";
    testsupport::ExpectNear(position, recorder->recordCenter.back(), 1e-3f);
}

TEST_F(Recorder, PathsThroughOneOrAClosedRunOfPoints) {
    const std::vector<Vec3> one = ReplayPath::ControlPoints({{1, 2, 3}});
    for (float p : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(ReplayPath::PointAt(one, p), Vec3(1, 2, 3)) << "holds its point";

    const std::vector<Vec3> loop = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};
    // ControlPoints adds one point before and one after the given ones. When first and last point
    // coincide they come from the other end of the loop, so the curve runs on smoothly through the
    // join.
    const std::vector<Vec3> closed = ReplayPath::ControlPoints(loop);
    EXPECT_EQ(closed.front(), loop[3]);
    EXPECT_EQ(closed.back(), loop[1]);
    const std::vector<Vec3> open = ReplayPath::ControlPoints({{0, 0, 0}, {0, 0, 4}, {2, 0, 8}});
    // An open run has its end points mirrored outwards: 2 * (0, 0, 0) - (0, 0, 4) in front, and 2
    // * (2, 0, 8) - (0, 0, 4) = (4, 0, 12) behind.
    EXPECT_EQ(open.front(), Vec3(0, 0, -4));
    EXPECT_EQ(open.back(), Vec3(4, 0, 12));
    for (int i = 0; i <= 4; ++i)
        testsupport::ExpectNear(ReplayPath::PointAt(closed, float(i) / 4.0f), loop[i]);
}

TEST_F(Recorder, BumpsHoldTheReplayBackThenItCatchesUp) {
    recorder->AddCollision(0.95f);
    EXPECT_FLOAT_EQ(recorder->collisionTimer, 0.475f);
    int frames = 0;
    // The loop waits for exactly zero, which a pure decay would take far longer to reach, so the
    // timer has to be cut off when small. The limit of 10 s ends the test if that does not happen.
    while (recorder->collisionTimer != 0.0f && frames < 60 * 10) {
        recorder->StepTimeShift(Frame);
        ++frames;
    }
    // With a time constant of 1 s, 0.475 falls to 0.01 after ln(47.5), about 3.86 s. The shift
    // gathered by then is what left the timer: 0.475 - 0.01 = 0.465.
    EXPECT_NEAR(recorder->collisionTime, 0.465f, 0.01f);
    EXPECT_NEAR(frames * Frame, 3.9f, 0.2f) << "held back with a time constant of a second";
    const float held = recorder->collisionTime;
    for (int frame = 0; frame < 60; ++frame)
        recorder->StepTimeShift(Frame);
    EXPECT_NEAR(held - recorder->collisionTime, 0.1f, 1e-3f) << "catches up at 0.1 s a second";

    recorder->collisionTimer = 0.4f;
    // Half of 0.3 is 0.15, less than the 0.4 still running, so the timer stays as it is.
    recorder->AddCollision(0.3f);
    EXPECT_EQ(recorder->collisionTimer, 0.4f) << "a weaker bump during a stronger one";
    recorder->AddCollision(-3.0f);
    // Half of -3 would be -1.5, but the result is held to -0.5. It replaces 0.4 because sizes are
    // compared without the sign.
    EXPECT_EQ(recorder->collisionTimer, -0.5f);

    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    recorder->collisionTime = 0.2f;
    recorder->StepTimeShift(Frame);
    EXPECT_EQ(recorder->collisionTime, 0.2f) << "challenge ghosts are never shifted";
}

TEST_F(Recorder, SteeringTravelsAsOneBytePerSample) {
    const struct {
        float degrees;
        uint8_t byte;
    } cases[] = {{-90.0f, 192}, {359.5f, 0}, {180.0f, 128}, {360.0f, 0}, {720.0f, 0}, {0.7f, 0}, {0.71f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CarRecorder::EncodeControlAngle(c.degrees), c.byte) << c.degrees;
    EXPECT_EQ(CarRecorder::DecodeControlAngle(64), 90.0f);

    recorder->SetControls({});
    EXPECT_FALSE(recorder->HasControls());
    EXPECT_TRUE(recorder->EncodeControls().empty());
    EXPECT_EQ(recorder->GetControlsAngle(), 0.0f);
    recorder->SetControls({248, 8});
    EXPECT_EQ(recorder->EncodeControls(), (std::vector<uint8_t>{248, 8}));
    // Halfway between 348.75 and 11.25 the shorter way round is 0 degrees.
    recorder->recordedLenght = 4.0f;
    recorder->startTime = 0.0f;
    SetNow(1.0);
    const float angle = recorder->GetControlsAngle();
    // The remainder folds the angle into -180 to 180, so an answer just under 360 counts as near 0
    // too.
    EXPECT_NEAR(std::remainder(angle, 360.0f), 0.0f, 1e-3f);
}

TEST_F(Recorder, AReplayThatCannotBePlayedChangesNothing) {
    Record(Weave, 0.0, 3.0f);
    CarRecordSave broken = Stored(3.0f);
    broken.data.resize(30);
    EXPECT_FALSE(recorder->SetRecord(broken, 0.0f));
    CarRecordSave noLength = Stored(3.0f);
    noLength.recordTime = 0.0f;
    EXPECT_FALSE(recorder->SetRecord(noLength, 0.0f));
    // SetRecord has to check a replay before it takes over any of it; both refusals leave the
    // record empty and the result time at 0.
    EXPECT_TRUE(recorder->record.pos.empty());
    EXPECT_EQ(recorder->RecordResultTime, 0.0f);
}
