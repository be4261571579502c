#pragma once

#include "engine/math/Curve.h"
#include "engine/math/Gradient.h"

#include <utility>
#include <vector>

namespace engine {

class Value;

/// Straight segments through the points: each key's tangents follow its neighbouring segments.
Curve LinearCurve(const std::vector<std::pair<float, float>>& points);
/// Each point's value held until the next point's time, for flags that must not pass through values between keys.
Curve SteppedCurve(const std::vector<std::pair<float, float>>& points);

/// Reads a curve from asset data: a number (a constant) or a list of keys, each `[time, value]` (straight segments)
/// or `[time, value, in tangent, out tangent]`. Throws `DataError` naming the line on bad data or keys out of order.
Curve ReadCurve(const Value& data);
/// Reads a gradient from a list of `[position 0..1, colour]`, a colour being "#RRGGBB(AA)" or [r, g, b, a].
Gradient ReadGradient(const Value& data);

/// The data form of a curve: every key as `[time, value, in tangent, out tangent]`; an empty curve is an empty list.
Value WriteCurve(const Curve& curve);
/// The data form of a gradient: `[position, colour]` per colour key, the alpha taken from the alpha keys.
Value WriteGradient(const Gradient& gradient);

} // namespace engine
