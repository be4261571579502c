/*
 * Works out how far the camera should lean sideways for the bend ahead of the last estimated
 * position. GetCameraOffset uses SearchAhead twice, first to find a look-ahead point and then the
 * end of the stretch beyond it, and samples that stretch for the largest sideways deviation. It
 * reads lastEstimation, so EstimatePoint has to run first for the current position.
 */
#include "engine/math/Scalar.h"
#include "engine/scene/Object.h"
#include "race/track/Track.h"

#include <cmath>
#include <limits>

using engine::Vec3;

namespace {

/// Walks along one path from `from` toward the point whose squared distance from `origin` is nearest to
/// `targetSqrDistance`, accepting only points beyond `from`; the step halves whenever neither direction improves.
float SearchAhead(const std::vector<Vec3>& path, float from, Vec3 origin, float targetSqrDistance, float step,
                  int steps) {
    float best = from;
    float bestError = std::numeric_limits<float>::max();
    auto improves = [&](float candidate) {
        // Clamped candidates can land on `from` or behind it; refusing them keeps the result from
        // slipping back. At the path's end nothing is accepted and `from` itself is returned.
        if (!(candidate > from)) return false;
        const float error =
            std::abs(engine::SqrMagnitude(Track::PointOnPath(path, candidate) - origin) - targetSqrDistance);
        if (!(error < bestError)) return false;
        best = candidate;
        bestError = error;
        return true;
    };
    for (int i = 0; i < steps; ++i) {
        if (improves(engine::Clamp01(best + step))) continue;
        if (improves(engine::Clamp01(best - step))) continue;
        step *= 0.5f;
    }
    return best;
}

} // namespace

float Track::GetCameraOffset(float maxCameraOffset, bool flipped, float cameraLookAhead, float cameraSearchAhead,
                             const engine::Object& camParent, engine::Object* debug) {
    // The offset is the same for flipped controls: the camera leans toward the bend either way.
    (void)flipped;
    if (allPathsLookUp.empty() || lastEstimation.idx < 0) return 0;
    const size_t index = size_t(lastEstimation.idx);
    const std::vector<Vec3>& path = *allPaths.at(index);
    const float length = allPathLengths.at(index);
    const float targetSqrDistance = cameraLookAhead * cameraLookAhead;

    // Half the look-ahead distance, turned into path parameter, is the first step: 20 m on a 1000
    // m path gives 0.01.
    const float lookAheadT = SearchAhead(path, lastEstimation.t, PointOnPath(path, lastEstimation.t), targetSqrDistance,
                                         cameraLookAhead * 0.5f / length, precision);
    const Vec3 lookAheadPoint = PointOnPath(path, lookAheadT);
    // Aims for the same distance again, now measured from the look-ahead point; cameraSearchAhead
    // sets the first step.
    const float searchEndT =
        SearchAhead(path, lookAheadT, lookAheadPoint, targetSqrDistance, cameraSearchAhead * 0.5f / length, precision);

    const bool turnsStrongly = HasStrongCameraRotation || Loop;
    float kept = 0;
    float keptT = searchEndT;
    for (int i = 0; i < precision; ++i) {
        const float t = lookAheadT + (searchEndT - lookAheadT) / float(precision) * float(i);
        const Vec3 point = PointOnPath(path, t);
        float offset = 0;
        // On a course that turns far round, world x no longer means sideways, so the deviation is
        // taken from the camera parent's heading and grows with distance.
        if (turnsStrongly) {
            const Vec3 toPoint = point - lookAheadPoint;
            offset = -engine::SignedAngle(camParent.Forward(), toPoint, engine::Axis::Up) * engine::Magnitude(toPoint);
        } else {
            offset = lookAheadPoint.x - point.x;
        }
        // Among equal deviations the furthest sample wins, which matters for the point shown
        // through `debug`.
        if (std::abs(offset) >= std::abs(kept)) {
            kept = offset;
            keptT = t;
        }
    }
    if (debug) debug->SetWorldPosition(PointOnPath(path, keptT));
    // The limit keeps the side: -7 with a maximum of 3 becomes -3.
    if (std::abs(kept) > maxCameraOffset) return std::copysign(maxCameraOffset, kept);
    return kept;
}
