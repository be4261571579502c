#pragma once

#include "engine/math/Curve.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CarSettings;
class PartInstance;
class PartsConfig;

/// A car's tuning at one card level, for one race: every value and curve lies between the lowest-level and the
/// highest-level assets in proportion to the level, and the parts installed on the car add their modifiers.
/// It owns copies of the curves, so changing it never changes the assets.
class CarLevelSettings {
public:
    /// A curve between the two assets' curves at the car's level, plus the curves parts add.
    class CarLevelCurve {
    public:
        engine::Curve min, max;
        float level = 0; ///< The interpolation factor.
        std::vector<engine::Curve> additional;

        float Evaluate(float x) const;
        static engine::Curve Copy(const engine::Curve& curve) { return curve; }
    };

    float StuckTime = 0;
    float SuspensionAngle = 0;
    float SuspensionAngleFB = 0;
    float force = 0;
    float MaxSpeed = 0;
    float SideFriction = 0;
    float ThrottleSideFrictionLoss = 0;
    float BrakesSideFriction = 0;
    float PoseVsFullDriftSideFriction = 0;
    float GripLooseTime = 0;
    float GripGainTime = 0;
    float RotationDriftModifier = 0;
    float PoseRotationModifier = 0;
    float NoobilitySpeedLoss = 0;
    float DriftBoostTime = 0;
    float DriftBoostModifier = 0;
    float DriftBoostModifierMaxSpeed = 0;
    float OverdriveBoostDuration = 0;
    float Mass = 0;
    float Drag = 0;
    float AngularDrag = 0;
    float IgnoreEnvSlowDown = 0;
    float IgnoreEnvGripLoss = 0;
    CarLevelCurve DriftAmountCurve;
    CarLevelCurve OverSteerCurve;
    CarLevelCurve OverSteerSlowdown;
    CarLevelCurve SpeedToRotationCurveGrip;
    CarLevelCurve SpeedToRotationCurveDrift;
    CarLevelCurve SpeedToSpeedRotationCurveGrip;
    CarLevelCurve FrontAssistTimeToAssist;
    CarLevelCurve Noobility;
    CarLevelCurve Acceleration;

    /// The tuning at `level` of `maxLevel`: level 1 is `min`, maxLevel and above `max`; a car of one level
    /// gets `min`.
    CarLevelSettings(const CarSettings& min, const CarSettings& max, int64_t level, int64_t maxLevel);
    /// The same with the modifiers of the installed `parts`, looked up in `config` and applied in order; ids it
    /// does not hold are skipped. `speedConversion` is the settings' conversion of car speed into display units.
    CarLevelSettings(const CarSettings& min, const CarSettings& max, int64_t level, int64_t maxLevel,
                     const std::vector<std::shared_ptr<PartInstance>>& parts, const PartsConfig& config,
                     float speedConversion);

    /// The factor between the two assets.
    float Level() const { return level; }

    /// "[time,value]," for each key, for the debug log.
    static std::string PrintCurve(const engine::Curve& curve);

private:
    float level = 0;
};
