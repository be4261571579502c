/*
 * Keeps a block of scenery on the road near the player's car. Each frame the block's box is tested
 * against the main camera, and a block that was seen and has left the view is moved along the
 * track. The first move places it relative to the car and fixes its sideways offset; later moves
 * step on from its own position. Both then search the path for the point whose z fits and take x
 * from there.
 */
#include "render/scenery/CameraRepeated.h"

#include "core/Game.h"
#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/track/Track.h"

#include <algorithm>
#include <cmath>
#include <limits>

RECORD(engine::Bounds, FIELDS(Center, Extents));
COMPONENT(CameraRepeated, BASE(ui::MPBehaviour<>), FIELDS(bounds, ZOffsetMultiplier));

namespace {

glm::vec3 MainPathPoint(const Track& track, float t) {
    return track.GetPathPoint(ZPathPoint(std::clamp(t, 0.0f, 1.0f), 0), 0.0f);
}

// Null without a race or a player car. Reposition reads the car again without a check of its own
// and relies on this one.
Track* PlayersTrack() {
    const engine::Ref<ZoneRace> race = ui::Singleton<ZoneRace>::Instance();
    if (!race || !race->playerCar) return nullptr;
    return race->playerCar->track.Get();
}

} // namespace

void CameraRepeated::OnFrame() {
    // Lighting switches replace the main camera: take the new one rather than watching a parked one.
    if (!mainCam || !mainCam->IsActiveAndEnabled()) mainCam = engine::Ref<engine::Camera>(Game::MainCamera());
    if (!mainCam) return;
    // Extents are half the box, so they are doubled here and again in the jump length.
    const engine::Bounds box(GetObject().WorldPosition() + bounds.Center, bounds.Extents * 2.0f);
    if (mainCam->SeesBox(box))
        wasVisible = true;
    else if (wasVisible || !wasInited)
        Reposition();
}

void CameraRepeated::Reposition() {
    Track* track = PlayersTrack();
    // Nothing has been changed yet, so a block that finds no track stays uninitialised and can try
    // again on a later frame.
    if (!track) return;
    engine::Object& object = GetObject();
    glm::vec3 spacing{0.0f};
    if (!trackOffsetX) {
        const glm::vec3 nearest = track->GetPathPoint(track->EstimatePoint(object.WorldPosition()), 0.0f);
        trackOffsetX = object.WorldPosition().x - nearest.x;
        std::optional<glm::vec3> shared;
        if (const auto blocks = Multiton.Instance())
            for (const engine::Ref<CameraRepeated>& block : *blocks)
                if (block && block->referenceCurvePoint) shared = block->referenceCurvePoint;
        // The first block to get here sets the reference from its own nearest path point. Later
        // blocks copy it, so their spacing keeps the layout they were placed in.
        referenceCurvePoint = shared ? shared : nearest;
        spacing = object.WorldPosition() - *referenceCurvePoint;
    }
    float targetZ = 0.0f;
    float height = 0.0f;
    if (wasInited) {
        // With Extents.z 20 and a multiplier of 2, a block at z 100 aims for 180; with -2 it aims
        // for 20.
        targetZ = object.WorldPosition().z + bounds.Extents.z * 2.0f * float(ZOffsetMultiplier);
        height = object.WorldPosition().y;
    } else {
        const glm::vec3 carPosition = ui::Singleton<ZoneRace>::Instance()->playerCar->GetObject().WorldPosition();
        // Height and z of this placement are kept and only x is replaced below. It must come
        // before the search, which reads the object's z.
        object.SetWorldPosition(track->GetPathPoint(track->EstimatePoint(carPosition), 0.0f) + spacing);
        targetZ = object.WorldPosition().z;
        height = object.WorldPosition().y;
    }
    const float t = SearchAhead(*track, targetZ);
    object.SetWorldPosition({MainPathPoint(*track, t).x + *trackOffsetX, height, targetZ});
    // Reads wasInited before the next line sets it. After the first placement the block counts as
    // seen, so it jumps again if it is out of view next frame; after later jumps it must be seen
    // first.
    wasVisible = !wasInited;
    wasInited = true;
}

float CameraRepeated::SearchAhead(const Track& track, float targetZ) const {
    const float currentZ = GetObject().WorldPosition().z;
    const bool flipped = track.CarFlippedControls;
    float middle = 0.0f;
    // The step starts at half the path's length in metres on a 0..1 parameter; it halves down to useful sizes.
    float step = 0.5f * track.PathLength;
    float best = std::numeric_limits<float>::max();
    const auto tryAt = [&](float t, float& difference) {
        const float z = MainPathPoint(track, t).z;
        // The test is strict, so a point at the block's present z doesn't count as ahead.
        const bool ahead = flipped ? z < currentZ : z > currentZ;
        difference = std::abs(z - targetZ);
        return ahead && difference < best;
    };
    // A taken point keeps the step and a miss halves it; either uses up a round. For a path of
    // 1000 metres, nine misses bring the step from 500 to about 0.98, and until then the clamp
    // offers only the two ends.
    for (int stepIndex = 0; stepIndex < SearchSteps; ++stepIndex) {
        float difference = 0.0f;
        float candidate = std::clamp(middle + step, 0.0f, 1.0f);
        bool taken = tryAt(candidate, difference);
        if (!taken) {
            candidate = std::clamp(middle - step, 0.0f, 1.0f);
            taken = tryAt(candidate, difference);
        }
        if (!taken) {
            step *= 0.5f;
            continue;
        }
        if (difference < CloseEnough) return candidate;
        middle = candidate;
        best = difference;
    }
    // Still 0, the start of the path, when no tried point lay ahead.
    return middle;
}
