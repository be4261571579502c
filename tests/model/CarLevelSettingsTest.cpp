/*
 * Checks how a car's driving values come from its lowest-level and highest-level assets and its
 * installed parts. CarLevelSettings does all the work in its constructor: the level picks a point
 * between the assets, and the modifiers named by the parts are looked up in a PartsConfig and
 * added. Extra top speed also stretches the acceleration curves, which stay separate for the two
 * assets.
 */
#include "PartFixtures.h"

#include "model/CarLevelSettings.h"
#include "model/CarSettings.h"
#include "model/PartInstance.h"
#include "support/ExpectedErrors.h"

#include <gtest/gtest.h>

#include <cmath>

using schema::MetaGame;
using namespace modeltest;

namespace {

/// A car whose every value doubles from its lowest to its highest level.
struct TwoAssets {
    CarSettings min, max;

    TwoAssets() {
        min.Name = "TESTCAR_Min";
        min.MaxSpeed = 20;
        min.force = 1;
        min.IgnoreEnvSlowDown = 0.9f;
        // The last key sits at time 20, the top speed, and the first stretch falls from 10 to 6
        // over 10 units, a slope of 0.4. The stretching tests rely on both numbers.
        min.Acceleration = engine::Curve({{0, 10}, {10, 6}, {20, 1}});
        min.SpeedToRotationCurveDrift = engine::Curve::Constant(0, 1, 10);
        // Copied only once min is complete. The acceleration curve and IgnoreEnvSlowDown are not
        // changed afterwards, so they are the same at both ends and do not depend on the level.
        max = min;
        max.Name = "TESTCAR_Max";
        max.MaxSpeed = 40;
        max.force = 2;
        max.SpeedToRotationCurveDrift = engine::Curve::Constant(0, 1, 20);
    }
};

// DefID has to match the definition that the tests put into the config. Parts made here share slot
// 0, and the tuning still counts each one it is handed.
std::shared_ptr<PartInstance> Installed(std::vector<std::string> modifiers) {
    auto part = std::make_shared<PartInstance>();
    part->DefID = "TURBO_2";
    part->ModIDs = std::move(modifiers);
    part->Slot = 0;
    return part;
}

// Divides a modifier's shown speed into car units: +4 shown adds 4 / 2 = 2 to MaxSpeed.
constexpr float SpeedConversion = 2.0f;

} // namespace

TEST(CarTuning, LiesBetweenTheTwoAssetsInProportionToTheCardLevel) {
    TwoAssets car;
    struct Case {
        int64_t level, maxLevel;
        float topSpeed;
    };
    // A car of one level (or none) has nothing to interpolate and drives as its lowest-level asset.
    const Case cases[] = {{1, 5, 20}, {3, 5, 30}, {5, 5, 40}, {9, 5, 40}, {1, 1, 20}, {4, 1, 20}, {0, 0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " of " << c.maxLevel);
        // Level 3 of 5 lies (3 - 1) / (5 - 1) = 0.5 of the way, so the top speed is 20 + 0.5 x 20
        // = 30. Level 9 of 5 is held at the upper end.
        CarLevelSettings tuning(car.min, car.max, c.level, c.maxLevel);
        EXPECT_FLOAT_EQ(tuning.MaxSpeed, c.topSpeed);
        EXPECT_FLOAT_EQ(tuning.force, c.topSpeed / 20);
        EXPECT_FLOAT_EQ(tuning.SpeedToRotationCurveDrift.Evaluate(0.5f), c.topSpeed / 2);
        EXPECT_TRUE(tuning.SpeedToRotationCurveDrift.additional.empty());
        // With one level the same formula would be 0 / 0, which is NaN in floating point and would
        // spread to every interpolated value.
        EXPECT_FALSE(std::isnan(tuning.Level()));
    }
}

TEST(CarTuning, TopSpeedPartsStretchTheAccelerationRampKeepingItsSlope) {
    TwoAssets car;
    PartsConfig config;
    // Only TS2 is defined. The second part also names GONE7, which must add nothing and not
    // disturb its TS2.
    config.Set = {Definition("TURBO_2", MetaGame::Tier2, PartType::Any, {{1, Modifier("TS2", 2, 4.0f)}})};
    // Two parts of +4 shown (+2 each in car units): 20 -> 22 -> 24, stretch factors 1.1 and 24/22.
    CarLevelSettings tuning(car.min, car.max, 1, 5, {Installed({"TS2"}), Installed({"TS2", "GONE7"})}, config,
                            SpeedConversion);
    EXPECT_FLOAT_EQ(tuning.MaxSpeed, 24);
    for (const engine::Curve* curve : {&tuning.Acceleration.min, &tuning.Acceleration.max}) {
        ASSERT_EQ(curve->KeyCount(), 3);
        EXPECT_FLOAT_EQ(curve->Key(1).Time, 12);
        EXPECT_FLOAT_EQ(curve->Key(2).Time, 24);
        EXPECT_FLOAT_EQ(curve->Key(0).Time, 0);
        EXPECT_FLOAT_EQ(curve->Key(1).Value, 6);
        // The ramp keeps falling 0.4 a unit, so it starts 0.4 x 12 above the second key.
        EXPECT_NEAR(curve->Key(0).Value, 10.8f, 1e-5f);
    }
    EXPECT_EQ(car.min.Acceleration.Key(1).Time, 10) << "the asset itself is never changed";
}

TEST(CarTuning, AnAccelerationCurveOfOtherThanThreeKeysStretchesEveryKeyAndSaysSo) {
    TwoAssets car;
    car.min.Acceleration = car.max.Acceleration = engine::Curve({{0, 10}, {5, 8}, {10, 6}, {20, 1}});
    PartsConfig config;
    config.Set = {Definition("TURBO_2", MetaGame::Tier2, PartType::Any, {{1, Modifier("TS2", 2, 40.0f)}})};
    // Has to exist before the tuning is built, because the constructor is what reports the errors.
    testsupport::ExpectedErrors errors;
    CarLevelSettings tuning(car.min, car.max, 1, 5, {Installed({"TS2"})}, config, SpeedConversion);
    EXPECT_EQ(errors.Messages().size(), 2u) << "once for the lowest-level and once for the highest-level curve";
    EXPECT_TRUE(errors.Contains("Acceleration curve does not have 3 points, scaling linearly"));
    // +40 shown is +20 in car units, so 20 becomes 40 and each key time doubles. Unlike with three
    // keys, the first value stays as it was.
    EXPECT_FLOAT_EQ(tuning.Acceleration.min.Key(3).Time, 40);
    EXPECT_FLOAT_EQ(tuning.Acceleration.min.Key(0).Value, 10);
}

TEST(CarTuning, ModifiersAddToTheInterpolatedValuesAndKeepImmunitiesWithinOne) {
    TwoAssets car;
    auto modifier = std::make_shared<PartModifier>();
    modifier->Name = "MIXED1";
    modifier->AdditionalForce = 0.5f;
    modifier->AccelerationCurveOffset = 2;
    modifier->AdditionalIgnoreEnvSlowDown = 0.3f;
    modifier->AdditionalIgnoreEnvGripLoss = -0.2f;
    modifier->AdditionalSpeedToRotationCurveDrift = engine::Curve::Constant(0, 1, 1.5f);
    PartsConfig config;
    config.Set = {Definition("TURBO_2", MetaGame::Tier2, PartType::Any, {{1, {"MIXED1", modifier}}})};
    CarLevelSettings tuning(car.min, car.max, 3, 5, {Installed({"MIXED1"})}, config, SpeedConversion);
    EXPECT_FLOAT_EQ(tuning.force, 2.0f);
    // 0.9 + 0.3 = 1.2 is cut to 1, and the grip value's -0.2 is cut to 0 in the next check.
    EXPECT_FLOAT_EQ(tuning.IgnoreEnvSlowDown, 1.0f);
    EXPECT_FLOAT_EQ(tuning.IgnoreEnvGripLoss, 0.0f);
    EXPECT_FLOAT_EQ(tuning.Acceleration.min.Key(0).Value, 12);
    EXPECT_FLOAT_EQ(tuning.Acceleration.min.Key(2).Value, 1) << "the last key keeps its value";
    EXPECT_FLOAT_EQ(tuning.SpeedToRotationCurveDrift.Evaluate(0.5f), 15 + 1.5f);
    // Each key prints as time and value. The offset of 2 lifts 10 and 6 to 12 and 8, and the times
    // stay put because this modifier adds no top speed.
    EXPECT_EQ(CarLevelSettings::PrintCurve(tuning.Acceleration.max), "[0,12],[10,8],[20,1],");
}
