#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Curve.h"

class SpriteSet;

/// Timings and curves of the interface animation chains: the settings asset "settings/UIAnimationSettings".
/// Counting, punch, scale, lerp and offset curves are read at normalised times from 0 to 1; the lengths of the
/// two counting scale curves and of `FlyingOffsetCurve1` are phase lengths in seconds.
class UIAnimSettings {
public:
    /// Counting seconds by the absolute difference of the amounts.
    engine::Curve AmountDifferenceToTime;
    /// Counting progress over normalised time.
    engine::Curve AmountSpeedOverNormalizedTime;
    /// Seconds of a delay appended without a time.
    float DefaultAnimDelay = 0.2f;
    float PunchScaleTime = 0.3f;
    engine::Curve PunchScaleX;
    engine::Curve PunchScaleY;
    engine::Curve ScaleUpDuringCountingCurve;
    engine::Curve ScaleDownDuringCountingCurve;
    /// Progress of a flying icon from start to end.
    engine::Curve FlyingLerpCurve;
    /// Weight of the sideways offset in a flight's first phase, and in the rest.
    engine::Curve FlyingOffsetCurve1;
    engine::Curve FlyingOffsetCurve2;
    /// Sideways offset of a flight, in world units.
    float MinFlyingOffset = 0.5f;
    float MaxFlyingOffset = 1.5f;
    engine::Asset<SpriteSet> GemsAnim;
    engine::Asset<SpriteSet> CoinsAnim;
    engine::Asset<SpriteSet> RingsAnim;
    engine::Asset<SpriteSet> TrophyAnim;
    engine::Asset<SpriteSet> SpintokenAnim;
    /// The league widget's falling reward (race screens).
    engine::Curve FallingDistanceToTime;
    engine::Curve FallingX;
    engine::Curve FallingY;
    engine::Curve FallingScale;
    /// Vertical offset of a bouncing badge over time.
    engine::Curve BadgeYMovement;
};
