#pragma once

#include <string>

/// How a car class's tuning departs from the street car's: the factors on its push and frictions, and the drift,
/// boost and terrain values it has of its own. Design data of the tuning assets ("settings/cars/factors/Offroad");
/// no rule of the game reads it while playing.
class CarSettingsFactorProfile {
public:
    std::string Name; ///< Not stored: the asset name.
    float ForceFactor = 1;
    float SideFrictionFactor = 1;
    float ThrottleSideFrictionLossFactor = 1;
    float BrakesSideFrictionFactor = 1;
    float DriftBoostTime = 0.5f;
    float DriftBoostModifier = 1.2f;
    float DriftBoostModifierMaxSpeed = 1.2f;
    float IgnoreEnvSlowDown = 0;
    float IgnoreEnvGripLoss = 0;
    float OversteercurveMaximum = 1; ///< The top value of the oversteer curve.
};
