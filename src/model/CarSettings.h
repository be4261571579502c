#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Curve.h"

#include <string>

class CarPerformanceProfile;
class CarSettingsFactorProfile;

/// The tuning of one car at its lowest or its highest card level: the numbers and curves its driving model reads.
/// A settings asset ("settings/cars/ROOKIE_Min", "settings/cars/ROOKIE_Max"); the race builds the tuning of a
/// card level between the two (`CarLevelSettings`).
class CarSettings {
public:
    std::string Name; ///< Not stored: the asset name.
    float StuckTime = 5;
    float SuspensionAngle = 15;
    float SuspensionAngleFB = 5;
    float force = 1;
    float MaxSpeed = 30;
    float SideFriction = 30;
    float ThrottleSideFrictionLoss = 50;
    float BrakesSideFriction = 0;
    float PoseVsFullDriftSideFriction = 1;
    float GripLooseTime = 0.1f;
    float GripGainTime = 0.5f;
    engine::Curve DriftAmountCurve;
    engine::Curve OverSteerCurve;
    engine::Curve OverSteerSlowdown;
    engine::Curve SpeedToRotationCurveGrip;
    engine::Curve SpeedToRotationCurveDrift;
    engine::Curve SpeedToSpeedRotationCurveGrip;
    engine::Curve FrontAssistTimeToAssist;
    float RotationDriftModifier = 1;
    float PoseRotationModifier = 0;
    engine::Curve Noobility;
    float NoobilitySpeedLoss = 0;
    engine::Curve Acceleration; ///< Three keys, so that parts keep the slope of its start.
    float DriftBoostTime = 0.5f;
    float DriftBoostModifier = 1.2f;
    float DriftBoostModifierMaxSpeed = 1.2f;
    float OverdriveBoostDuration = 0;
    float Mass = 10;
    float Drag = 0.1f;
    float AngularDrag = 5;
    float IgnoreEnvSlowDown = 0;
    float IgnoreEnvGripLoss = 0;
    /// Design-time only: the performance and class profiles the tuning was made from, and the car's own offsets
    /// from that performance.
    engine::Asset<CarPerformanceProfile> PerformanceProfile;
    float PerformanceAccelerationOffset = 0;
    float PerfromanceMaxSpeedOffset = 0; ///< Asset files depend on this spelling.
    engine::Asset<CarSettingsFactorProfile> FactorProfile;

    /// The asset name of a car's tuning at its lowest or highest level.
    static std::string ResourceName(const std::string& carName, bool highest);
};
