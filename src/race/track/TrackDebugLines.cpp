// The lines of a track that the makers' view draws.
#include "race/track/Track.h"

#include <algorithm>
#include <cmath>

// Builds its paths afresh from the waypoints, so LoadWaypoints is enough beforehand.
std::optional<std::vector<std::vector<engine::Vec3>>> Track::GetDebugLines() {
    if (waypoints.empty()) return std::nullopt;
    std::vector<std::vector<engine::Vec3>> lines;
    for (const PathArray& path : GetPaths(nullptr, false)) {
        if (!path || path->empty()) continue;
        const float points = float(path->size());
        // Six control points give about 60 samples; the last one lies just short of t = 1.
        const int count = int(std::floor(1.0f / (0.1f / points)));
        std::vector<engine::Vec3> line;
        line.reserve(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            line.push_back(PointOnPath(*path, float(i) / float(count)));
        // Going backwards continues from the curve's end, and includes the two extra end points.
        if (ShowLine) line.insert(line.end(), path->rbegin(), path->rend());
        lines.push_back(std::move(line));
    }
    return lines;
}
