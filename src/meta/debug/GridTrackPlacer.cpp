/*
 * Lines the first path of each track with clones of the placer's object, snapped to a grid that is
 * anchored at the placer. Place clears the parent, samples each path, and fills the cell under
 * each sample and its eight neighbours unless that point is taken. The list of taken points is
 * shared by all the tracks, so where two run close together they don't double up.
 */
#include "meta/debug/GridTrackPlacer.h"

#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "race/track/Track.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

COMPONENT(GridTrackPlacer, FIELDS(OPTIONAL(tracks), OPTIONAL(parent), OPTIONAL(step), OPTIONAL(PieceOffset)));

int GridTrackPlacer::Place() {
    engine::World& world = engine::World::Current();
    engine::Object* holder = parent.Get();
    if (!holder || PieceOffset.x <= 0 || PieceOffset.z <= 0 || step <= 0) return 0;
    // Everything under the parent goes, not just earlier copies, so the parent has to be kept for
    // copies alone.
    for (engine::Object* child : holder->Children())
        world.DestroyImmediate(*child);
    engine::Object& self = GetObject();
    const glm::vec3 origin = self.WorldPosition();
    // Half the smaller spacing tells a repeated cell from a neighbour: with spacing 10 by 6 the
    // limit is 3, while the nearest other cell is 6 away.
    const float clearance = std::min(PieceOffset.x, PieceOffset.z) * 0.5f;
    std::vector<glm::vec3> occupied;
    for (const engine::Ref<Track>& reference : tracks) {
        Track* track = reference.Get();
        if (!track) continue;
        track->LoadWaypoints();
        track->Generate();
        // Marks the placer's own spot as taken, so that no copy lands on the original.
        occupied.push_back(origin);
        if (track->allPaths.empty() || !track->allPaths.front()) continue;
        const std::vector<engine::Vec3>& path = *track->allPaths.front();
        const int samples = int(std::floor(1.0f / step));
        for (int i = 0; i <= samples; ++i) {
            const glm::vec3 sample = Track::PointOnPath(path, std::min(1.0f, float(i) * step));
            // With origin 2, spacing 10 and a sample at 26, 2.4 rounds to cell 2, and the loops
            // below then try x at 12, 22 and 32.
            const float cellX = std::nearbyint((sample.x - origin.x) / PieceOffset.x);
            const float cellZ = std::nearbyint((sample.z - origin.z) / PieceOffset.z);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    const glm::vec3 point(origin.x + (cellX + float(dx)) * PieceOffset.x, origin.y,
                                          origin.z + (cellZ + float(dz)) * PieceOffset.z);
                    if (std::any_of(occupied.begin(), occupied.end(),
                                    [&](const glm::vec3& taken) { return glm::distance(taken, point) < clearance; }))
                        continue;
                    engine::Object* copy = world.Clone(self, holder);
                    // The clone carries this component too; removing it leaves plain pieces that
                    // can't place further grids.
                    if (GridTrackPlacer* placer = copy->GetComponent<GridTrackPlacer>()) copy->RemoveComponent(placer);
                    copy->SetWorldPosition(point);
                    occupied.push_back(point);
                }
        }
    }
    engine::Log::Info("designer", "Generated grid pieces: {}", occupied.size());
    return int(occupied.size());
}
