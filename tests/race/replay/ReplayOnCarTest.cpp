/*
 * Records a computer-driven car on a course with corners, then plays that replay on another car on
 * the same course and compares the finishing times. The two halves use separate fixtures, and only
 * the CarRecordSave passes between them, as encoded bytes, a length, a result time, a name and a
 * plate. In both, AddRecorder hangs a recorder on the car; `recordCar` then marks the car to
 * record and `car` the one to move.
 */
#include "../car/CarTrackFixture.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "race/car/Car.h"
#include "race/replay/CarRecord.h"
#include "race/replay/CarRecordSave.h"
#include "race/replay/CarRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float FinishT = 0.95f;

void LayCorners(CarTrackFixture& fixture) {
    fixture.LayCourse({90, -90, 60}, 40, 200);
}

CarRecorder& AddRecorder(Car& car) {
    CarRecorder& recorder = *car.GetObject().AddComponent<CarRecorder>();
    // The link is needed in both directions: the car reaches its recorder through this, while the
    // tests set the recorder's own reference to the car.
    car.recorder = engine::Ref<CarRecorder>(&recorder);
    return recorder;
}

} // namespace

TEST(ReplayOnCar, ARecordedRunPlayedBackOnACarFinishesWithinATenthOfItsTime) {
    CarRecordSave replay;
    {
        CarTrackFixture fixture;
        LayCorners(fixture);
        Car& driver = fixture.AddCar("ROOKIE", 1, 1, true);
        CarRecorder& recorder = AddRecorder(driver);
        recorder.recordCar = engine::Ref<Car>(&driver);
        replay.time = fixture.RunUntilPast(driver, FinishT, 90);
        // RunUntilPast is given 90 s; a time near that would mean the car ran out of time without
        // finishing.
        ASSERT_LT(replay.time, 89.0f) << "the computer car finishes";
        fixture.Run(100); // the recording runs on past the line
        recorder.Stop();
        ASSERT_TRUE(recorder.hasRecord);
        replay.data = recorder.GetRecord().Encode();
        replay.recordTime = recorder.recordedLenght;
        replay.playerName = "Ann";
        replay.plate = "21_Flames";
    }

    CarTrackFixture fixture;
    LayCorners(fixture);
    Car& ghost = fixture.AddCar("ROOKIE", 1, 1, false);
    CarRecorder& player = AddRecorder(ghost);
    player.car = engine::Ref<Car>(&ghost);
    // The reference to the car must be set before this call, which hands the name and plate on to
    // it.
    ASSERT_TRUE(player.SetRecord(replay, 0.0f));
    EXPECT_EQ(ghost.playerName, "Ann");
    EXPECT_EQ(ghost.playerPlate, "21_Flames");
    float widest = 0.0f;
    const float played = [&] {
        float elapsed = 0;
        while (elapsed < 90 && !(ghost.est.idx == 0 && ghost.est.t >= FinishT)) {
            fixture.Run(1);
            elapsed += CarTrackFixture::Step;
            const engine::Vec3 at = ghost.GetObject().WorldPosition();
            // A single infinite or NaN coordinate makes the sum non-finite, so one check covers
            // all three.
            EXPECT_TRUE(std::isfinite(at.x + at.y + at.z));
            widest = std::max(widest, std::abs(at.y));
        }
        // A ghost that does not finish comes out at about 90 s, and the comparison of times below
        // then fails.
        return elapsed;
    }();
    EXPECT_TRUE(ghost.IsReplayControlled);
    EXPECT_NEAR(played, replay.time, 0.1f);
    EXPECT_LT(widest, 0.05f) << "the replayed car keeps to the road's height";
    EXPECT_GT(engine::Magnitude(ghost.kinematicVelocity), 5.0f) << "effects see the replayed car move";
}
