/*
 * Turns the waypoints below a track into spline paths, and world positions into points on those
 * paths. LoadWaypoints fills the waypoint list, GetPaths sorts it into a main path and branches,
 * and BuildPaths measures the arrays stored in allPaths and lays out the lookup table. The steps
 * must run in that order, since each reads what the one before produced. EstimatePoint then
 * searches the table and refines its best hit on the spline itself. It leaves the result in
 * lastEstimation, which the camera code and LastEstimatedPosition read, so every caller on the
 * same track shares that state.
 */
#include "race/track/Track.h"

#include "engine/base/Log.h"
#include "engine/graphics/Material.h"
#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"
#include "race/track/TrackWaypoint.h"

#include <cmath>
#include <limits>

COMPONENT(Track, BASE(ui::MPBehaviour<>),
          FIELDS(CarFlippedControls, DebugGeneration, DebugRoadWidth, DebugDrivableWidth, DebugMaterial, DebugLineColor,
                 SplitsTo, SegmentChance, OPTIONAL(AITRackOverride), LimitCameraAngleAtStart, Loop,
                 HasStrongCameraRotation, StartingBoost, OpenRide, Gravity, LapsMin, LapsMax, EndTriggerScale,
                 ShowLine));

using engine::Vec3;

namespace {

constexpr float LargestFloat = std::numeric_limits<float>::max();
/// Squared distance under which a path's first and last values are one point: the path is closed.
constexpr float ClosedPathSqrDistance = 1e-10f;
// Two metres of height count 6 * 4 = 24, as much as about 4.9 m sideways.
constexpr float HeightWeight = 6;
/// Length samples per control point.
constexpr int LengthSamplesPerPoint = 20;
constexpr float LookUpSpacing = 10;

/// The four control points and local parameter of the spline section that holds t.
struct Section {
    Vec3 a, b, c, d;
    float u;
};

// Needs at least four control points and t within 0..1; the callers clamp it. With 6 control
// points there are 3 sections: t = 0.5 scales to 1.5, which is section 1 with u = 0.5. At t = 1
// the floor gives 3, one too many, so the index is held at 2 and u becomes 1, the end of the last
// section.
Section SectionAt(const std::vector<Vec3>& path, float t) {
    const int sections = int(path.size()) - 3;
    const int index = engine::Min(int(std::floor(t * float(sections))), sections - 1);
    Section section;
    section.a = path[index];
    section.b = path[index + 1];
    section.c = path[index + 2];
    section.d = path[index + 3];
    section.u = t * float(sections) - float(index);
    return section;
}

} // namespace

Track::Track() = default;
Track::~Track() = default;

float Track::BiasedSqrMagnitude(Vec3 v) {
    return v.x * v.x + v.z * v.z + HeightWeight * v.y * v.y;
}

std::vector<Vec3> Track::MakePath(const std::vector<Vec3>& values) {
    const size_t count = values.size();
    if (count < 2) {
        // A designer error; a path that stands on its one point (or the origin) keeps every query harmless.
        engine::Log::Error("track", "A track path needs at least two waypoints, it has {}", count);
        // Four is the smallest array SectionAt can read; with four equal points the spline terms
        // cancel and each t gives that same point.
        return std::vector<Vec3>(4, count == 1 ? values.front() : Vec3(0));
    }
    std::vector<Vec3> path(count + 2);
    for (size_t i = 0; i < count; ++i)
        path[i + 1] = values[i];
    if (engine::SqrMagnitude(values.front() - values.back()) < ClosedPathSqrDistance) {
        // Values A B C A become C A B C A B, so the curve leaves the first A in the direction in
        // which it reaches the last one.
        path.front() = values[count - 2];
        path.back() = values[1];
    } else {
        // The end intervals are mirrored outward: values 0 and 10 get -10 in front and 20 behind.
        // The curve starts and ends at the real waypoints; the extra points only shape its ends.
        path.front() = 2.0f * values[0] - values[1];
        path.back() = 2.0f * values[count - 1] - values[count - 2];
    }
    return path;
}

// At u = 0 the formula gives b and at u = 1 it gives c, so neighbouring sections meet exactly at
// their shared waypoint.
Vec3 Track::PointOnPath(const std::vector<Vec3>& path, float t) {
    const Section s = SectionAt(path, engine::Clamp01(t));
    const float u = s.u;
    return 0.5f * ((-s.a + 3.0f * s.b - 3.0f * s.c + s.d) * (u * u * u) +
                   (2.0f * s.a - 5.0f * s.b + 4.0f * s.c - s.d) * (u * u) + (s.c - s.a) * u + 2.0f * s.b);
}

// Sums straight chords between samples evenly spaced in t, so a bend measures slightly short. Six
// control points give 120 chords.
float Track::PathLengthOf(const std::vector<Vec3>& path) {
    const int samples = LengthSamplesPerPoint * int(path.size());
    float length = 0;
    Vec3 previous = PointOnPath(path, 0);
    for (int k = 1; k <= samples; ++k) {
        const Vec3 point = PointOnPath(path, float(k) / float(samples));
        length += engine::Magnitude(point - previous);
        previous = point;
    }
    return length;
}

// The index -1 is what marks "no estimation"; emptying the scratch arrays makes the next
// EstimatePoint size them afresh.
void Track::ResetEstimations() {
    possibles = 0;
    possible.clear();
    possibleMinDif.clear();
    lastEstimation = ZPathPoint(0, -1);
}

std::optional<Vec3> Track::LastEstimatedPosition() const {
    if (lastEstimation.idx == -1 || allPaths.empty()) return std::nullopt;
    return GetPathPoint(lastEstimation);
}

Vec3 Track::GetPathPoint(ZPathPoint point, float offset) const {
    if (point.idx < 0) return Vec3(0);
    // Clamping after adding the offset makes a look past either end stay on the first or last
    // waypoint.
    return PointOnPath(*allPaths.at(size_t(point.idx)), engine::Clamp01(point.t + offset));
}

Vec3 Track::GetPathTangent(ZPathPoint point, float offset) const {
    if (point.idx < 0) return Vec3(0);
    // Not the derivative of the point formula: the stored value kept for the callers that were tuned on it.
    const Section s = SectionAt(*allPaths.at(size_t(point.idx)), engine::Clamp01(point.t + offset));
    const float u = s.u;
    return 0.5f * ((2.0f * s.a - 5.0f * s.b + 4.0f * s.c - s.d) * (u * u) + (s.c - s.a) * u + 2.0f * s.b);
}

Vec3 Track::GetPathPointSpecial(ZPathPoint point, float offset) const {
    if (point.idx < 0) return Vec3(0);
    const PathArray& path = allPathsSpecial.at(size_t(point.idx));
    const float t = point.t + offset;
    const Vec3 smooth = PointOnPath(*path, engine::Clamp01(t));
    // The spline's own y is dropped, because it would run from 170 to -170 through 0. The plain
    // waypoint angles come from the cache, so the path must have been made by RegisterPath; at()
    // throws otherwise.
    const std::vector<Vec3>& values = ReverseLoopPointCache.at(path);
    const int count = int(values.size());
    // The angle is blended between neighbouring waypoints the short way round, so 170 to -170 passes 180.
    const float scaled = t * float(count);
    const int from = engine::Clamp(engine::FloorToInt(scaled), 0, count - 1);
    const int to = engine::Clamp(engine::CeilToInt(scaled), 0, count - 1);
    const float angle = engine::LerpAngle(values[size_t(from)].y, values[size_t(to)].y, scaled - float(from));
    return Vec3(smooth.x, angle, smooth.z);
}

// Works from coarse to fine: the nearest table entry of each path, then the nearest of those
// across the paths, then a refinement on the winning path alone. Without a table it returns (0, 0)
// and leaves lastEstimation as it was.
ZPathPoint Track::EstimatePoint(Vec3 position) {
    if (allPathsLookUp.empty()) return ZPathPoint(0, 0);
    if (possible.empty() || possibleMinDif.empty()) {
        possible.assign(allPaths.size(), ZPathPoint());
        possibleMinDif.assign(allPaths.size(), LargestFloat);
    }
    possibles = int32_t(allPaths.size());
    // Distances from the previous call must go, or an old, smaller one would keep its outdated
    // point in place.
    for (float& distance : possibleMinDif)
        distance = LargestFloat;
    for (const LookUpPoint& entry : allPathsLookUp) {
        const float distance = BiasedSqrMagnitude(position - entry.key);
        const size_t path = size_t(entry.value.idx);
        if (distance < possibleMinDif[path]) {
            possibleMinDif[path] = distance;
            possible[path] = entry.value;
        }
    }
    if (possibles <= 0) return lastEstimation;

    ZPathPoint best(0, 0);
    float bestDistance = LargestFloat;
    for (int32_t path = 0; path < possibles; ++path) {
        const float distance = BiasedSqrMagnitude(position - GetPathPoint(possible[size_t(path)]));
        // The strict comparison lets the lower index win a tie, so the main path is preferred
        // where a branch shares its waypoint.
        if (distance < bestDistance) {
            best = possible[size_t(path)];
            bestDistance = distance;
        }
    }
    const float t = RefineOnPath(best.idx, position, best.t, bestDistance);
    lastEstimation = ZPathPoint(engine::Clamp01(t), best.idx);
    return lastEstimation;
}

// Steps along the path while that brings the point closer, trying ahead before behind, and halves
// the step when neither helps. From t = 0.40 with step 0.01, a closer 0.41 is taken; if 0.42 and
// 0.40 are then no closer, the step drops to 0.005. Moves and halvings both use up one of the
// `precision` rounds, and the result is never further away than the starting point.
float Track::RefineOnPath(int pathIndex, Vec3 position, float t, float bestDistance) const {
    const std::vector<Vec3>& path = *allPaths[size_t(pathIndex)];
    float step = ZtoPathStepSize;
    for (int i = 0; i < precision; ++i) {
        const float ahead = engine::Clamp01(t + step);
        const float aheadDistance = BiasedSqrMagnitude(position - PointOnPath(path, ahead));
        if (aheadDistance < bestDistance) {
            t = ahead;
            bestDistance = aheadDistance;
            continue;
        }
        const float behind = engine::Clamp01(t - step);
        const float behindDistance = BiasedSqrMagnitude(position - PointOnPath(path, behind));
        if (behindDistance < bestDistance) {
            t = behind;
            bestDistance = behindDistance;
            continue;
        }
        step *= 0.5f;
    }
    return t;
}

void Track::LoadWaypoints() {
    waypoints.clear();
    for (TrackWaypoint* waypoint : GetObject().GetComponentsInChildren<TrackWaypoint>(true)) {
        // 190 becomes -170 and -190 becomes 170; exactly 180 or -180 stays.
        while (waypoint->CameraAngleOffset > 180)
            waypoint->CameraAngleOffset -= 360;
        while (waypoint->CameraAngleOffset < -180)
            waypoint->CameraAngleOffset += 360;
        waypoint->track = engine::Ref<Track>(this);
        waypoints.emplace_back(waypoint);
    }
}

// The cache key shares ownership, so an array stays alive as long as its entry and its address
// can't be reused by a later path. GetPathPointSpecial and TurnLoopToStart look the plain values
// up here.
Track::PathArray Track::RegisterPath(const std::vector<Vec3>& values) {
    auto path = std::make_shared<const std::vector<Vec3>>(MakePath(values));
    ReverseLoopPointCache[path] = values;
    return path;
}

namespace {

// The angle must sit in y, where GetPathPointSpecial reads it.
Vec3 ValueOf(const TrackWaypoint& waypoint, bool specials) {
    if (specials) return Vec3(waypoint.CameraDistanceOffset, waypoint.CameraAngleOffset, 0);
    return waypoint.GetObject().WorldPosition();
}

/// The nearest waypoint at or above the object's parent: the main waypoint a branch hangs from.
TrackWaypoint* BranchRootOf(const TrackWaypoint& waypoint) {
    engine::Object* parent = waypoint.GetObject().Parent();
    return parent ? parent->GetComponentInParent<TrackWaypoint>() : nullptr;
}

} // namespace

// The grouping doesn't depend on `specials`, so position and camera paths built from the same
// waypoints get matching indices.
std::vector<Track::PathArray> Track::GetPaths(std::vector<engine::Vec2>* splitAreas, bool specials) {
    std::vector<Vec3> mainValues;
    std::vector<const TrackWaypoint*> mainWaypoints;
    std::vector<TrackWaypoint*> branchRoots;
    for (const engine::Ref<TrackWaypoint>& ref : waypoints) {
        TrackWaypoint& waypoint = *ref;
        if (waypoint.IsSplit()) {
            TrackWaypoint* root = BranchRootOf(waypoint);
            // Branch waypoints under the same root form one path, so each root is listed once, in
            // the order found.
            if (std::find(branchRoots.begin(), branchRoots.end(), root) == branchRoots.end())
                branchRoots.push_back(root);
            continue;
        }
        mainValues.push_back(ValueOf(waypoint, specials));
        mainWaypoints.push_back(&waypoint);
    }
    // Matches the sections of the finished path: five main waypoints make 4 intervals, and the
    // third lies at 2 / 4 = 0.5.
    const float intervals = float(mainWaypoints.size()) - 1;
    auto mainFraction = [&](const TrackWaypoint* waypoint) -> std::optional<float> {
        auto found = std::find(mainWaypoints.begin(), mainWaypoints.end(), waypoint);
        if (found == mainWaypoints.end()) return std::nullopt;
        return float(found - mainWaypoints.begin()) / intervals;
    };
    if (splitAreas) {
        for (size_t i = 0; i < mainWaypoints.size(); ++i) {
            if (!mainWaypoints[i]->InvalidStartingPoint) continue;
            // For the third of five waypoints this blocks 1.4 / 4 to 2.6 / 4, that is 0.35 to
            // 0.65. The bounds aren't clamped, so they can pass 0 or 1 near the ends.
            splitAreas->emplace_back((float(i) - InvalidStartMargin) / intervals,
                                     (float(i) + InvalidStartMargin) / intervals);
        }
    }

    std::vector<PathArray> paths;
    paths.push_back(RegisterPath(mainValues));
    for (TrackWaypoint* root : branchRoots) {
        std::vector<Vec3> values;
        float from = 0;
        // A branch starts on its root's own point, so that it joins the main path without a gap. A
        // root off the main path adds no point, and the stretch counts from 0.
        if (const std::optional<float> fraction = mainFraction(root)) {
            values.push_back(ValueOf(*root, specials));
            from = *fraction;
        }
        std::vector<TrackWaypoint*> below = root->GetObject().GetComponentsInChildren<TrackWaypoint>(true);
        // The search also returns the root's own waypoint, which was handled above.
        std::erase(below, root);
        for (const TrackWaypoint* waypoint : below)
            values.push_back(ValueOf(*waypoint, specials));
        std::optional<float> to;
        if (!below.empty()) {
            // The last waypoint in hierarchy order alone decides where the branch rejoins.
            const TrackWaypoint* rejoin = below.back()->JoinsTo.Get();
            if (rejoin) to = mainFraction(rejoin);
            if (to) values.push_back(ValueOf(*rejoin, specials));
        }
        // Without a rejoin point the stretch ends at 0; no value lies strictly inside it, so it
        // blocks nothing.
        if (splitAreas) splitAreas->emplace_back(from, to.value_or(0));
        paths.push_back(RegisterPath(values));
    }
    return paths;
}

void Track::BuildLookUp(int stepsPerTenMetres) {
    allPathsLookUp.clear();
    PathLength = 0;
    for (size_t idx = 0; idx < allPaths.size(); ++idx) {
        const float length = PathLengthOf(*allPaths[idx]);
        // A 1000 m path gets 100 points at step 0.01, or 400 with four steps per ten metres. The
        // points are even in t, so their distance in metres varies with the waypoint spacing.
        const int count = engine::RoundToInt(length / LookUpSpacing) * stepsPerTenMetres;
        const float step = 1.0f / float(count);
        ZtoPathStepSize = step;
        // A path under 5 m has no steps: 1/0 is infinite and the one point at 0 stands for it.
        for (float t = 0; t < 1; t += step) {
            allPathsLookUp.push_back({PointOnPath(*allPaths[idx], t), ZPathPoint(t, int32_t(idx))});
        }
        PathLength = engine::Max(PathLength, length);
    }
}

void Track::BuildPaths() {
    allPathLengths.clear();
    for (const PathArray& path : allPaths)
        allPathLengths.push_back(PathLengthOf(*path));
    // The number of paths may have changed; empty arrays make EstimatePoint size them to the new
    // allPaths.
    possible.clear();
    possibleMinDif.clear();
    BuildLookUp(1);
}
