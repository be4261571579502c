/*
 * Builds and evaluates a uniform Catmull-Rom curve: ControlPoints pads the recorded run, and
 * PointAt expects that padded list, not the raw points.
 */
#include "race/replay/ReplayPath.h"

#include "engine/math/Scalar.h"

#include <algorithm>
#include <cmath>

std::vector<engine::Vec3> ReplayPath::ControlPoints(const std::vector<engine::Vec3>& points) {
    if (points.empty()) return {};
    if (points.size() == 1) return std::vector<engine::Vec3>(4, points.front());
    std::vector<engine::Vec3> control;
    control.reserve(points.size() + 2);
    const engine::Vec3 first = points.front();
    const engine::Vec3 last = points.back();
    // Exact equality decides whether the path closes. Points A B C A become C A B C A B; open
    // points at 0, 1, 3 on a line become -1, 0, 1, 3, 5.
    const bool closed = first == last;
    control.push_back(closed ? points[points.size() - 2] : first + (first - points[1]));
    control.insert(control.end(), points.begin(), points.end());
    control.push_back(closed ? points[1] : last + (last - points[points.size() - 2]));
    return control;
}

engine::Vec3 ReplayPath::PointAt(const std::vector<engine::Vec3>& controlPoints, float p) {
    if (controlPoints.size() < 4) return engine::Vec3(0.0f);
    p = engine::Clamp01(p);
    const int sections = int(controlPoints.size()) - 3;
    // Six control points make 3 sections, so p 0.5 gives section 1 with u 0.5. At p 1 the floor
    // gives 3, past the end; the cap keeps section 2 with u 1, which lands exactly on the last
    // recorded point.
    const int section = std::min(int(std::floor(p * float(sections))), sections - 1);
    const float u = p * float(sections) - float(section);
    const engine::Vec3 a = controlPoints[std::size_t(section)];
    const engine::Vec3 b = controlPoints[std::size_t(section) + 1];
    const engine::Vec3 c = controlPoints[std::size_t(section) + 2];
    const engine::Vec3 d = controlPoints[std::size_t(section) + 3];
    return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) +
                   (-a + c) * u + 2.0f * b);
}
