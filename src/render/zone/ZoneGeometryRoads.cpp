// The road itself: paving, shoulders, paint, kerbs on bends, walls and the drivable ground's collider.
#include "render/zone/ZoneDescription.h"
#include "render/zone/ZoneGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float RoadStep = 5.0f; ///< Metres of road a quad covers.
// The four heights are stacked so that strips lying over each other never share a plane, which
// would make them flicker: paint sits 3 cm above the paving and kerbs 2 cm above paint. They are
// added to the height of the path's centre.
constexpr float ShoulderY = 0.0f;
constexpr float RoadY = 0.03f;
constexpr float PaintY = 0.06f;
constexpr float KerbY = 0.08f;
constexpr float LineWidth = 0.3f;
// Measured from the paving's edge to the inner side of the line. The line is 0.3 m wide and grows
// outwards, so 0.3 m of paving stays visible beyond it.
constexpr float EdgeLineInset = 0.6f;
constexpr float KerbWidth = 1.2f;
constexpr float WallThickness = 0.5f;
/// Metres a wall collider reaches below the road, so that nothing slips under it.
constexpr float WallFoot = 0.5f;
/// The drivable strip's collider reaches this far past the walls.
constexpr float ColliderMargin = 2.0f;

// A cross-section of the road. Offsets run along Right, so negative ones lie to the left of the
// centre.
struct Slice {
    glm::vec3 Centre;
    glm::vec3 Right;
};

Slice SliceAt(const CoursePath& path, float along) {
    const CoursePath::Sample sample = path.At(along);
    return {sample.Position, CoursePath::RightOf(sample)};
}

// Height is added straight up in the world, whatever way the road slopes.
glm::vec3 Across(const Slice& slice, float offset, float height) {
    return slice.Centre + slice.Right * offset + glm::vec3(0.0f, height, 0.0f);
}

/// A strip between two offsets from the centre, from one slice to the next, facing up.
void AddStrip(ZoneMesh& mesh, const Slice& near, const Slice& far, float left, float right, float height,
              engine::Color colour) {
    // The corners run clockwise seen from above, so `left` must be the smaller offset; swapped
    // offsets would turn the strip face down.
    mesh.AddQuad(Across(near, left, height), Across(far, left, height), Across(far, right, height),
                 Across(near, right, height), colour);
}

// Ranges hold their start in x and their end in y, in metres along the path. A step that overlaps
// one at all counts as open as a whole, while merely touching an end does not count: with 5 m
// steps, a range of 12 to 18 opens 10 to 20, but one of 10 to 15 opens just that step.
bool IsOpen(const std::vector<glm::vec2>& ranges, float from, float to) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const glm::vec2& range) { return from < range.y && to > range.x; });
}

float TotalLength(const CoursePath& path) {
    return path.IsLoop() ? path.WaypointEnd() : path.Length();
}

} // namespace

// Walks the path once in even steps. The visible strips of a step go to the ground mesh of one
// tile, while the collider gathers the whole road in a single mesh.
void ZoneGeometry::BuildRoad(const Road& road) {
    const ZoneCourse& course = *road.Course;
    const ZoneRoadLook& look = description->Look;
    const float halfRoad = course.RoadWidth * 0.5f;
    const float halfDrivable = course.DrivableWidth * 0.5f;
    const float total = TotalLength(road.Path);
    // The step is stretched or shrunk so that a whole number of them fits: 52 m gives 10 steps of
    // 5.2 m. At least one step is kept, which also avoids a division by zero on a very short path.
    // BuildWalls must use the same sum, or its joints would no longer meet those of the paving.
    const int steps = std::max(1, int(std::round(total / RoadStep)));
    const float step = total / float(steps);
    ZoneMesh& collider = RoadColliders.emplace_back();
    for (int i = 0; i < steps; ++i) {
        // Worked out from the index rather than summed up, so rounding errors don't pile up along
        // a long road.
        const float from = float(i) * step;
        const float to = from + step;
        const Slice near = SliceAt(road.Path, from);
        const Slice far = SliceAt(road.Path, to);
        const Slice middle = SliceAt(road.Path, (from + to) * 0.5f);
        // The middle of the step picks the tile, so a step crossing a tile border still lands in
        // one mesh.
        ZoneMesh& mesh = TileAt(middle.Centre).Ground;
        AddStrip(mesh, near, far, -halfRoad, halfRoad, RoadY, look.Road);
        // The shoulder runs 1 m past the drivable edge, under the 0.5 m thick wall and out on its
        // far side.
        AddStrip(mesh, near, far, -halfDrivable - 1.0f, -halfRoad, ShoulderY, look.Shoulder);
        AddStrip(mesh, near, far, halfRoad, halfDrivable + 1.0f, ShoulderY, look.Shoulder);
        // One flat sheet at paving height covers shoulders too, and kerbs add nothing to it, so
        // they are felt as no bump. The colour is there because AddQuad asks for one;
        // ToCollisionMesh drops it.
        collider.AddQuad(Across(near, -halfDrivable - ColliderMargin, RoadY),
                         Across(far, -halfDrivable - ColliderMargin, RoadY),
                         Across(far, halfDrivable + ColliderMargin, RoadY),
                         Across(near, halfDrivable + ColliderMargin, RoadY), look.Road);

        // Sampled at the middle and taken without its sign, so bends to either side count and a
        // step has kerbs along its full length or none.
        const float curvature = road.Path.At((from + to) * 0.5f).Curvature;
        if (std::abs(curvature) >= course.KerbCurvature) {
            // Red and white blocks, two to a step, on both edges of a bend.
            for (int half = 0; half < 2; ++half) {
                const Slice a = SliceAt(road.Path, from + step * 0.5f * float(half));
                const Slice b = SliceAt(road.Path, from + step * 0.5f * float(half + 1));
                const engine::Color colour = half == 0 ? look.KerbA : look.KerbB;
                AddStrip(mesh, a, b, -halfRoad, -halfRoad + KerbWidth, KerbY, colour);
                AddStrip(mesh, a, b, halfRoad - KerbWidth, halfRoad, KerbY, colour);
            }
        } else if (course.LanePaint) {
            // Edge lines are painted just where no kerb is, since a kerb covers the outer 1.2 m of
            // paving, line included. For a 12 m road the right line spans 5.4 to 5.7 m from the
            // centre.
            const float edge = halfRoad - EdgeLineInset;
            AddStrip(mesh, near, far, -edge - LineWidth, -edge, PaintY, look.Paint);
            AddStrip(mesh, near, far, edge, edge + LineWidth, PaintY, look.Paint);
        }
        // Separate from the kerb choice, so lane dashes carry on through bends. With 5 m steps a
        // dash is 3 m long and the gap after it 7 m.
        if (course.LanePaint && i % 2 == 0) {
            // Dashes of 60 % of a step between the lanes.
            const Slice dashEnd = SliceAt(road.Path, from + step * 0.6f);
            // Starting at 1 leaves out the road's own edge, and a single lane gets no dashes.
            // Three lanes on 12 m put them at -2 and 2 m.
            for (int lane = 1; lane < course.Lanes; ++lane) {
                const float offset = -halfRoad + course.RoadWidth * float(lane) / float(course.Lanes);
                AddStrip(mesh, near, dashEnd, offset - LineWidth * 0.5f, offset + LineWidth * 0.5f, PaintY, look.Paint);
            }
        }
    }
}

void ZoneGeometry::BuildWalls(const Road& road) {
    const ZoneCourse& course = *road.Course;
    const ZoneRoadLook& look = description->Look;
    const float halfDrivable = course.DrivableWidth * 0.5f;
    const float height = course.WallHeight;
    const float total = TotalLength(road.Path);
    const int steps = std::max(1, int(std::round(total / RoadStep)));
    const float step = total / float(steps);
    for (const float side : {-1.0f, 1.0f}) {
        const bool left = side < 0.0f;
        // A side without a wall adds no entry to Walls.
        if (!(left ? road.LeftWall : road.RightWall)) continue;
        const std::vector<glm::vec2>& open = left ? road.OpenLeft : road.OpenRight;
        Wall& wall = Walls.emplace_back();
        wall.Name = road.Name + (left ? " Wall Left" : " Wall Right");
        wall.Push = course.PushWalls;
        for (int i = 0; i < steps; ++i) {
            const float from = float(i) * step;
            const float to = from + step;
            // An open step loses its drawn wall and its collider together.
            if (IsOpen(open, from, to)) continue;
            const Slice near = SliceAt(road.Path, from);
            const Slice far = SliceAt(road.Path, to);
            const float inner = side * halfDrivable;
            const float outer = side * (halfDrivable + WallThickness);
            ZoneMesh& mesh = TileAt(SliceAt(road.Path, (from + to) * 0.5f).Centre).Raised;
            // Stripes follow the step's index, so the pattern keeps its beat across openings.
            const engine::Color top = i % 2 == 0 ? look.WallStripe : look.Wall;
            // Faces are wound to face the road on the inner side and away from it on the outer one.
            auto face = [&](float offset, bool facingRight, float low, float high, engine::Color colour) {
                // In the order a, b, c, d the face is clockwise seen from the right; the reverse
                // order shows it to the left.
                const glm::vec3 a = Across(near, offset, low);
                const glm::vec3 b = Across(near, offset, high);
                const glm::vec3 c = Across(far, offset, high);
                const glm::vec3 d = Across(far, offset, low);
                if (facingRight)
                    mesh.AddQuad(a, b, c, d, colour);
                else
                    mesh.AddQuad(d, c, b, a, colour);
            };
            face(inner, left, 0.0f, height, look.Wall);
            face(outer, !left, 0.0f, height, look.Wall);
            // On the left side the outer offset is the smaller one (-10.5 against -10), so the two
            // are sorted to keep the top facing up.
            AddStrip(mesh, near, far, std::min(inner, outer), std::max(inner, outer), height, top);
            // Just the inner plane collides; the top and outer face are only drawn.
            const glm::vec3 a = Across(near, inner, -WallFoot);
            const glm::vec3 b = Across(near, inner, height);
            const glm::vec3 c = Across(far, inner, height);
            const glm::vec3 d = Across(far, inner, -WallFoot);
            wall.Collision.AddQuad(a, b, c, d, look.Wall);
        }
    }
    // A loop has no ends to close, and an end wall is built only when there are walls on both
    // sides for it to join.
    if (road.Path.IsLoop() || !road.LeftWall || !road.RightWall) return;
    // Closed ends: a wall across the road where the run-in starts and the run-out stops.
    Wall& ends = Walls.emplace_back();
    ends.Name = road.Name + " Wall Ends";
    ends.Push = course.PushWalls;
    for (const float along : {0.0f, total}) {
        const Slice end = SliceAt(road.Path, along);
        // Right turned a quarter about the vertical axis: (1, 0, 0) gives (0, 0, 1), the way the
        // path runs.
        const glm::vec3 forward(-end.Right.z, 0.0f, end.Right.x);
        // The second face stands outside the road: behind the start, or beyond the finish.
        const Slice back{end.Centre + forward * (along == 0.0f ? -WallThickness : WallThickness), end.Right};
        ZoneMesh& mesh = TileAt(end.Centre).Raised;
        for (const Slice* slice : {&end, &back}) {
            const glm::vec3 a = Across(*slice, -halfDrivable, 0.0f);
            const glm::vec3 b = Across(*slice, -halfDrivable, height);
            const glm::vec3 c = Across(*slice, halfDrivable, height);
            const glm::vec3 d = Across(*slice, halfDrivable, 0.0f);
            // Each face is added in both windings, so it shows from either side.
            mesh.AddQuad(a, b, c, d, look.WallStripe);
            mesh.AddQuad(d, c, b, a, look.WallStripe);
        }
        ends.Collision.AddQuad(Across(end, -halfDrivable, -WallFoot), Across(end, -halfDrivable, height),
                               Across(end, halfDrivable, height), Across(end, halfDrivable, -WallFoot), look.Wall);
    }
}
