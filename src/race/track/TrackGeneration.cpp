#include "engine/math/Random.h"
#include "race/track/Track.h"
#include "race/track/TrackWaypoint.h"

void Track::GenerateSimple() {
    LoadWaypoints();
    allPaths = GetPaths(nullptr, false);
    BuildPaths();
}

float Track::CorrectedRandom(float min, float max, float minDist, float maxDist) {
    const float mean = (minDist + maxDist) / 2;
    float r = engine::Random::Value();
    // Sections touch the very start or the very end of a course more often than an even draw would have them.
    if (r < mean) {
        r = r / 2;
    } else if (r > 1 - mean) {
        r = (r + 1) / 2;
    }
    return min + (max - min) * r;
}
