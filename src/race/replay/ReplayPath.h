#pragma once

#include "engine/math/Vector.h"

#include <vector>

/// The smooth path a replay is played along: uniform Catmull-Rom through the recorded points, one section per sample
/// interval, so the samples are spread evenly over the replay's length. The same rule as the track paths: one
/// control point is added at each end, extending the first and last steps, or, when the first and last points
/// coincide, wrapping round to close the path.
class ReplayPath {
public:
    /// The control points of a run of recorded points. A single point gives four copies of itself, a path of one
    /// section on which the car holds that point; no points give none.
    static std::vector<engine::Vec3> ControlPoints(const std::vector<engine::Vec3>& points);
    /// The point at p (0 at the first recorded point, 1 at the last; clamped) of a path of control points; zero for
    /// fewer than four.
    static engine::Vec3 PointAt(const std::vector<engine::Vec3>& controlPoints, float p);
};
