/*
 * Maps tween progress from 0..1 to an eased value. EaseProgress clamps the time and picks a curve;
 * most shapes are written once as an "In" function, from which Out and InOut derive the other
 * forms by mirroring. That works because each such function runs from 0 to 1. BackInOut and
 * ElasticInOut have their own formulas, as their constants differ from the "In" forms.
 */
#include "engine/math/Easing.h"

#include "engine/math/Scalar.h"

namespace engine {
namespace {

constexpr float backOvershoot = 1.70158f;
constexpr float backInOutOvershoot = backOvershoot * 1.525f;
// Used as a factor on the sine's argument: with the 10 * t in ElasticIn, one wave takes 0.3 of the
// tween.
constexpr float elasticPeriod = 2.0f * Pi / 3.0f;
constexpr float elasticInOutPeriod = 2.0f * Pi / 4.5f;

float Cube(float t) {
    return t * t * t;
}

float BounceOut(float t) {
    // Four parabolic hops, each a quarter as high as the last; 2.75 = 1 + 1/2 + 1/4 + 1/2 (hop widths).
    constexpr float steepness = 7.5625f;
    constexpr float widths = 2.75f;
    // This piece rises from 0 and reaches 1 at t = 1 / 2.75, because 2.75 squared is 7.5625.
    if (t < 1.0f / widths) return steepness * t * t;
    if (t < 2.0f / widths) {
        // Centres the parabola on its low point: 0.75 in the middle, and 0.25 + 0.75 = 1 at both
        // edges, so it joins its neighbours.
        t -= 1.5f / widths;
        return steepness * t * t + 0.75f;
    }
    if (t < 2.5f / widths) {
        t -= 2.25f / widths;
        return steepness * t * t + 0.9375f;
    }
    t -= 2.625f / widths;
    return steepness * t * t + 0.984375f;
}

// Plays the curve at double speed and half height, then the same turned around. Both halves give
// 0.5 in the middle; QuadIn at 0.75 gives 1 - 0.25 * 0.5 = 0.875.
float InOut(float (*in)(float), float t) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float SineIn(float t) {
    return 1.0f - std::cos(t * Pi * 0.5f);
}
float QuadIn(float t) {
    return t * t;
}
float CubicIn(float t) {
    return Cube(t);
}
float ExpoIn(float t) {
    // The power alone would give about 0.001 at t = 0, a visible jump off the start value.
    return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
}
float BackIn(float t) {
    // Dips to about -0.1 near t = 0.42, so BackOut peaks near 1.1.
    return (backOvershoot + 1.0f) * Cube(t) - backOvershoot * t * t;
}
float ElasticIn(float t) {
    // Pins both ends, since the damped sine is not quite 0 at t = 0.
    if (t <= 0.0f || t >= 1.0f) return t;
    return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * elasticPeriod);
}
float BounceIn(float t) {
    return 1.0f - BounceOut(1.0f - t);
}

float Out(float (*in)(float), float t) {
    return 1.0f - in(1.0f - t);
}

float BackInOut(float t) {
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((backInOutOvershoot + 1.0f) * u - backInOutOvershoot) * 0.5f;
    }
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((backInOutOvershoot + 1.0f) * u + backInOutOvershoot) + 2.0f) * 0.5f;
}

float ElasticInOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t;
    const float wave = std::sin((20.0f * t - 11.125f) * elasticInOutPeriod);
    if (t < 0.5f) return -std::exp2(20.0f * t - 10.0f) * wave * 0.5f;
    return std::exp2(-20.0f * t + 10.0f) * wave * 0.5f + 1.0f;
}

} // namespace

float EaseProgress(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::SineIn:
        return SineIn(t);
    case Ease::SineOut:
        return Out(SineIn, t);
    case Ease::SineInOut:
        return InOut(SineIn, t);
    case Ease::QuadIn:
        return QuadIn(t);
    case Ease::QuadOut:
        return Out(QuadIn, t);
    case Ease::QuadInOut:
        return InOut(QuadIn, t);
    case Ease::CubicIn:
        return CubicIn(t);
    case Ease::CubicOut:
        return Out(CubicIn, t);
    case Ease::CubicInOut:
        return InOut(CubicIn, t);
    case Ease::ExpoIn:
        return ExpoIn(t);
    case Ease::ExpoOut:
        return Out(ExpoIn, t);
    case Ease::ExpoInOut:
        return InOut(ExpoIn, t);
    case Ease::BackIn:
        return BackIn(t);
    case Ease::BackOut:
        return Out(BackIn, t);
    case Ease::BackInOut:
        return BackInOut(t);
    case Ease::ElasticIn:
        return ElasticIn(t);
    case Ease::ElasticOut:
        return Out(ElasticIn, t);
    case Ease::ElasticInOut:
        return ElasticInOut(t);
    case Ease::BounceIn:
        return BounceIn(t);
    case Ease::BounceOut:
        return BounceOut(t);
    case Ease::BounceInOut:
        return t < 0.5f ? BounceIn(2.0f * t) * 0.5f : 0.5f + BounceOut(2.0f * t - 1.0f) * 0.5f;
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

// Back and Elastic can leave the range: BackOut from 0 to 100 peaks near 110.
float EaseValue(Ease ease, float from, float to, float t) {
    return from + (to - from) * EaseProgress(ease, t);
}

} // namespace engine
