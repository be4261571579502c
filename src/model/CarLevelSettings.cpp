/*
 * Builds the tuning a car drives with at one card level from its lowest-level and highest-level
 * assets, then adds the modifiers of its installed parts. Numbers are blended once, in the
 * constructor; curves keep copies of both ends and are blended at each evaluation, so an edit of
 * keys has to be made on both ends. The constructor with parts runs the plain one first and then
 * passes the settings to each modifier in turn, which works on what the earlier ones left. The
 * asset types involved are registered here too, while the globals are initialised.
 */
#include "model/CarLevelSettings.h"

#include "engine/animation/CurveFields.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "model/CarPerformanceProfile.h"
#include "model/CarSettings.h"
#include "model/CarSettingsFactorProfile.h"
#include "model/NamedSettingsAsset.h"
#include "model/PartInstance.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"

#include <fmt/format.h>

#include <algorithm>

// Fields are listed by member name, so renaming a member also changes the name its stored value
// goes by.
RECORD(CarSettings, FIELDS(StuckTime, SuspensionAngle, SuspensionAngleFB, force, MaxSpeed, SideFriction,
                           ThrottleSideFrictionLoss, BrakesSideFriction, PoseVsFullDriftSideFriction, GripLooseTime,
                           GripGainTime, DriftAmountCurve, OverSteerCurve, OverSteerSlowdown, SpeedToRotationCurveGrip,
                           SpeedToRotationCurveDrift, SpeedToSpeedRotationCurveGrip, FrontAssistTimeToAssist,
                           RotationDriftModifier, PoseRotationModifier, Noobility, NoobilitySpeedLoss, Acceleration,
                           DriftBoostTime, DriftBoostModifier, DriftBoostModifierMaxSpeed, OverdriveBoostDuration, Mass,
                           Drag, AngularDrag, IgnoreEnvSlowDown, IgnoreEnvGripLoss, OPTIONAL(PerformanceProfile),
                           PerformanceAccelerationOffset, PerfromanceMaxSpeedOffset, OPTIONAL(FactorProfile)));
RECORD(CarPerformanceProfile, FIELDS(Acceleration, MaxSpeed));
RECORD(CarSettingsFactorProfile,
       FIELDS(ForceFactor, SideFrictionFactor, ThrottleSideFrictionLossFactor, BrakesSideFrictionFactor, DriftBoostTime,
              DriftBoostModifier, DriftBoostModifierMaxSpeed, IgnoreEnvSlowDown, IgnoreEnvGripLoss,
              OversteercurveMaximum));

namespace {

/// A three-key acceleration curve is a ramp and a plateau: stretching keeps the ramp's slope.
constexpr int RampCurveKeys = 3;

#ifdef SKARVOLE_DEBUG_BUILD
constexpr bool DebugBuild = true;
#else
// A constant rather than an #ifdef around the log call keeps LogModified compiling in both kinds
// of build.
constexpr bool DebugBuild = false;
#endif

// The lambda runs as the initialiser of a global, so the registrations need no call from
// elsewhere; the bool only gives it something to initialise.
const bool registered = [] {
    RegisterNamedSettingsAsset<CarSettings>();
    RegisterNamedSettingsAsset<CarPerformanceProfile>();
    RegisterNamedSettingsAsset<CarSettingsFactorProfile>();
    return true;
}();

// The clamp on `t` stops extrapolation: a level factor above 1 gives `to`, one below 0 gives
// `from`.
float Lerp(float from, float to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Blending is left to Evaluate, which mixes the two results and not the keys, so the two curves
// may differ in the number and times of their keys.
CarLevelSettings::CarLevelCurve Between(const engine::Curve& min, const engine::Curve& max, float t) {
    CarLevelSettings::CarLevelCurve curve;
    curve.min = CarLevelSettings::CarLevelCurve::Copy(min);
    curve.max = CarLevelSettings::CarLevelCurve::Copy(max);
    curve.level = t;
    return curve;
}

// A copy to edit: changes reach the curve only through SetKeys.
std::vector<engine::Keyframe> KeysOf(const engine::Curve& curve) {
    return {curve.Keys().begin(), curve.Keys().end()};
}

// Raises the curve but leaves its end point fixed: values 8, 4, 0 with an offset of 1 become 9, 5,
// 0. Both ramp keys of a three-key curve move alike, so its slope stays. A curve of one key or
// none is unchanged; `i + 1 < size` avoids the unsigned wrap that `size - 1` would have when
// empty.
void OffsetAllButLast(engine::Curve& curve, float offset) {
    std::vector<engine::Keyframe> keys = KeysOf(curve);
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        keys[i].Value += offset;
    curve.SetKeys(std::move(keys));
}

// Moves the later keys by `factor` and recomputes the start value, so that a longer ramp is as
// steep as before. The first two keys must lie at different times, since their distance is the
// divisor.
void StretchInTime(engine::Curve& curve, float factor) {
    std::vector<engine::Keyframe> keys = KeysOf(curve);
    if (keys.size() == RampCurveKeys) {
        const engine::Keyframe start = keys[0];
        const engine::Keyframe ramp = keys[1];
        float slope = (ramp.Value - start.Value) / (ramp.Time - start.Time);
        // Runs the old slope back from the moved ramp key to the unmoved start time. With keys (0,
        // 10) and (10, 5) the slope is -0.5; a factor of 1.2 moves the second key to 12, and the
        // start becomes 5 + 0.5 * 12 = 11.
        keys[0].Value = ramp.Value - slope * (ramp.Time * factor - start.Time);
        keys[1].Time *= factor;
        keys[2].Time *= factor;
    } else {
        // Without the three-key shape there is no known ramp to preserve, so every time is scaled
        // and the slopes change with it.
        engine::Log::Error("CarSettings", "Acceleration curve does not have 3 points, scaling linearly");
        for (engine::Keyframe& key : keys)
            key.Time *= factor;
    }
    curve.SetKeys(std::move(keys));
}

void LogModified(const CarSettings& min, const CarLevelSettings& settings) {
    if (!DebugBuild) return;
    engine::Log::Info("CarSettings",
                      "CarSettings {} modified to:\n\tForce: {}\n\tAcc min points: {}\n\tAcc max points: {}\n\t"
                      "Max Speed: {}\n\tSideFriction: {}\n\tBrakesSideFriction: {}\n\tGripGainTime: {}\n\t"
                      "DriftBoostTime: {}\n\tDriftBoostModifier: {}\n\tDriftBoostModifierMaxSpeed: {}\n\t"
                      "OverdriveBoostDuration: {}\n\tIgnoreEnvSlowDown: {}\n\tIgnoreEnvGripLoss: {}",
                      min.Name, settings.force, CarLevelSettings::PrintCurve(settings.Acceleration.min),
                      CarLevelSettings::PrintCurve(settings.Acceleration.max), settings.MaxSpeed, settings.SideFriction,
                      settings.BrakesSideFriction, settings.GripGainTime, settings.DriftBoostTime,
                      settings.DriftBoostModifier, settings.DriftBoostModifierMaxSpeed, settings.OverdriveBoostDuration,
                      settings.IgnoreEnvSlowDown, settings.IgnoreEnvGripLoss);
}

} // namespace

std::string CarSettings::ResourceName(const std::string& carName, bool highest) {
    return fmt::format("settings/cars/{}_{}", carName, highest ? "Max" : "Min");
}

// The level weighs only the two asset curves; curves from parts count in full at every level. With
// 2 and 4 at the ends, a level of 0.5 and one extra curve giving 0.3, the result is 3.3.
float CarLevelSettings::CarLevelCurve::Evaluate(float x) const {
    float value = Lerp(min.Evaluate(x), max.Evaluate(x), level);
    for (const engine::Curve& extra : additional)
        value += extra.Evaluate(x);
    return value;
}

CarLevelSettings::CarLevelSettings(const CarSettings& min, const CarSettings& max, int64_t cardLevel,
                                   int64_t maxLevel) {
    // A car of a single level has nothing to interpolate: it drives as its lowest-level asset.
    level = maxLevel > 1 ? float(cardLevel - 1) / float(maxLevel - 1) : 0.0f;
    // Level 5 of 13 gives 4 / 12 = 0.33. The factor is not clamped here: level 14 of 13 gives
    // 1.08, which Level() reports as it is, while the blends stop at the highest-level asset.
    const float t = level;
    auto value = [t](float from, float to) { return Lerp(from, to, t); };
    StuckTime = value(min.StuckTime, max.StuckTime);
    SuspensionAngle = value(min.SuspensionAngle, max.SuspensionAngle);
    SuspensionAngleFB = value(min.SuspensionAngleFB, max.SuspensionAngleFB);
    force = value(min.force, max.force);
    MaxSpeed = value(min.MaxSpeed, max.MaxSpeed);
    SideFriction = value(min.SideFriction, max.SideFriction);
    ThrottleSideFrictionLoss = value(min.ThrottleSideFrictionLoss, max.ThrottleSideFrictionLoss);
    BrakesSideFriction = value(min.BrakesSideFriction, max.BrakesSideFriction);
    PoseVsFullDriftSideFriction = value(min.PoseVsFullDriftSideFriction, max.PoseVsFullDriftSideFriction);
    GripLooseTime = value(min.GripLooseTime, max.GripLooseTime);
    GripGainTime = value(min.GripGainTime, max.GripGainTime);
    RotationDriftModifier = value(min.RotationDriftModifier, max.RotationDriftModifier);
    PoseRotationModifier = value(min.PoseRotationModifier, max.PoseRotationModifier);
    NoobilitySpeedLoss = value(min.NoobilitySpeedLoss, max.NoobilitySpeedLoss);
    DriftBoostTime = value(min.DriftBoostTime, max.DriftBoostTime);
    DriftBoostModifier = value(min.DriftBoostModifier, max.DriftBoostModifier);
    DriftBoostModifierMaxSpeed = value(min.DriftBoostModifierMaxSpeed, max.DriftBoostModifierMaxSpeed);
    OverdriveBoostDuration = value(min.OverdriveBoostDuration, max.OverdriveBoostDuration);
    Mass = value(min.Mass, max.Mass);
    Drag = value(min.Drag, max.Drag);
    AngularDrag = value(min.AngularDrag, max.AngularDrag);
    IgnoreEnvSlowDown = value(min.IgnoreEnvSlowDown, max.IgnoreEnvSlowDown);
    IgnoreEnvGripLoss = value(min.IgnoreEnvGripLoss, max.IgnoreEnvGripLoss);
    DriftAmountCurve = Between(min.DriftAmountCurve, max.DriftAmountCurve, t);
    OverSteerCurve = Between(min.OverSteerCurve, max.OverSteerCurve, t);
    OverSteerSlowdown = Between(min.OverSteerSlowdown, max.OverSteerSlowdown, t);
    SpeedToRotationCurveGrip = Between(min.SpeedToRotationCurveGrip, max.SpeedToRotationCurveGrip, t);
    SpeedToRotationCurveDrift = Between(min.SpeedToRotationCurveDrift, max.SpeedToRotationCurveDrift, t);
    SpeedToSpeedRotationCurveGrip = Between(min.SpeedToSpeedRotationCurveGrip, max.SpeedToSpeedRotationCurveGrip, t);
    FrontAssistTimeToAssist = Between(min.FrontAssistTimeToAssist, max.FrontAssistTimeToAssist, t);
    Noobility = Between(min.Noobility, max.Noobility, t);
    Acceleration = Between(min.Acceleration, max.Acceleration, t);
}

CarLevelSettings::CarLevelSettings(const CarSettings& min, const CarSettings& max, int64_t cardLevel, int64_t maxLevel,
                                   const std::vector<std::shared_ptr<PartInstance>>& parts, const PartsConfig& config,
                                   float speedConversion)
    : CarLevelSettings(min, max, cardLevel, maxLevel) {
    bool modified = false;
    // A modifier is applied once for each time its id occurs, so two parts with the same id add it
    // twice. The list must hold no null parts.
    for (const std::shared_ptr<PartInstance>& part : parts)
        for (const std::string& id : part->ModIDs)
            if (const PartModifier* modifier = config.GetModifier(id)) {
                modifier->Apply(*this, speedConversion);
                modified = true;
            }
    // Named after the lowest-level asset, since the blended settings carry no name of their own.
    if (modified) LogModified(min, *this);
}

std::string CarLevelSettings::PrintCurve(const engine::Curve& curve) {
    std::string text;
    for (const engine::Keyframe& key : curve.Keys())
        text += fmt::format("[{},{}],", key.Time, key.Value);
    return text;
}

// Changes the settings in place and keeps no record of it, so a second call adds everything again.
// Plain numbers are summed, the acceleration keys are rewritten, and the other curves are
// appended.
void PartModifier::Apply(CarLevelSettings& settings, float speedConversion) const {
    settings.force += AdditionalForce;
    OffsetAllButLast(settings.Acceleration.min, AccelerationCurveOffset);
    OffsetAllButLast(settings.Acceleration.max, AccelerationCurveOffset);

    float oldTopSpeed = settings.MaxSpeed;
    // The bonus is given in display units and divided back into car speed: 18 at a conversion of
    // 3.6 adds 5, so 30 becomes 35. Neither the conversion nor the old top speed may be 0, as both
    // are divisors.
    settings.MaxSpeed = oldTopSpeed + AdditionalMaxSpeed / speedConversion;
    // Measured against the speed left by earlier modifiers, so the factors multiply to the overall
    // ratio: 30 to 33 to 36 stretches by 1.1 and then 36 / 33, together 1.2.
    float stretch = settings.MaxSpeed / oldTopSpeed;
    StretchInTime(settings.Acceleration.min, stretch);
    StretchInTime(settings.Acceleration.max, stretch);

    settings.SideFriction += AdditionalSideFriction;
    // Appended, not merged into the keys, so the curve adds to the blended value at any level.
    settings.SpeedToRotationCurveDrift.additional.push_back(AdditionalSpeedToRotationCurveDrift);
    settings.BrakesSideFriction += AdditionalBrakesSideFriction;
    settings.GripGainTime += AdditionalGripGainTime;
    settings.OverSteerSlowdown.additional.push_back(AdditionalOverSteerSlowdown);
    settings.SpeedToRotationCurveGrip.additional.push_back(AdditionalSpeedToRotationCurveGrip);
    settings.SpeedToSpeedRotationCurveGrip.additional.push_back(AdditionalSpeedToSpeedRotationCurveGrip);

    settings.DriftBoostTime += AdditionalDriftBoostTime;
    settings.DriftBoostModifier += AdditionalDriftBoostModifier;
    settings.DriftBoostModifierMaxSpeed += AdditionalDriftBoostModifierMaxSpeed;
    settings.OverdriveBoostDuration += AdditionalOverdriveBoostDuration;
    // Clamped after each modifier, so order can matter: 0.9 + 0.3 stops at 1 and then - 0.2 gives
    // 0.8, while - 0.2 first and + 0.3 after gives 1.
    settings.IgnoreEnvSlowDown = Clamp01(settings.IgnoreEnvSlowDown + AdditionalIgnoreEnvSlowDown);
    settings.IgnoreEnvGripLoss = Clamp01(settings.IgnoreEnvGripLoss + AdditionalIgnoreEnvGripLoss);
}
