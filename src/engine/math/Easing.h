#pragma once

#include <boost/describe/enum.hpp>

namespace engine {

/// The shape of a tween. "In" starts slowly, "Out" ends slowly, "InOut" does both.
/// Back overshoots by about 10%, Elastic rings around the end, Bounce lands in shrinking hops.
enum class Ease {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};
BOOST_DESCRIBE_ENUM(Ease, Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, CubicIn, CubicOut, CubicInOut,
                    ExpoIn, ExpoOut, ExpoInOut, BackIn, BackOut, BackInOut, ElasticIn, ElasticOut, ElasticInOut,
                    BounceIn, BounceOut, BounceInOut)

/// Progress along the ease at t in [0, 1] (clamped): 0 at t = 0 and 1 at t = 1 for every ease.
float EaseProgress(Ease ease, float t);
/// from + (to - from) * EaseProgress(ease, t).
float EaseValue(Ease ease, float from, float to, float t);

} // namespace engine
