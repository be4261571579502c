#pragma once

#include "engine/math/Curve.h"

#include <cstdint>
#include <string>

class CarLevelSettings;

/// One rolled effect of a car part: what it adds to the tuning of the car it is installed on. A settings asset
/// whose asset name is the modifier id stored in saved parts.
class PartModifier {
public:
    std::string Name;                  ///< Not stored: the asset name, the id.
    std::string TypeID;                ///< Kind: names its icon among the part-modifier sprites and groups equal kinds.
    int32_t Value = 0;                 ///< Strength; a fused legendary never rolls weaker than the parts fused into it.
    float AccelerationCurveOffset = 0; ///< Added to the acceleration curve's key values but the last.
    float AdditionalForce = 0;
    float AdditionalMaxSpeed = 0; ///< In display units (`SpeedConversion`).
    float AdditionalSideFriction = 0;
    float AdditionalBrakesSideFriction = 0;
    float AdditionalGripGainTime = 0;
    engine::Curve AdditionalSpeedToRotationCurveDrift;
    engine::Curve AdditionalOverSteerSlowdown;
    engine::Curve AdditionalSpeedToRotationCurveGrip;
    engine::Curve AdditionalSpeedToSpeedRotationCurveGrip;
    float AdditionalDriftBoostTime = 0;
    float AdditionalDriftBoostModifier = 0;
    float AdditionalDriftBoostModifierMaxSpeed = 0;
    float AdditionalOverdriveBoostDuration = 0;
    float AdditionalIgnoreEnvSlowDown = 0; ///< The result stays within 0..1.
    float AdditionalIgnoreEnvGripLoss = 0; ///< The result stays within 0..1.

    /// Adds this modifier to a car's tuning, on top of the modifiers applied before it. `speedConversion` turns the
    /// car's speed into display units.
    void Apply(CarLevelSettings& settings, float speedConversion) const;
};
