#include "render/zone/ZoneGeometry.h"

#include "render/zone/RoadField.h"
#include "render/zone/ZoneDescription.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace {

/// Cells of the distance field: fine enough that land beside a road stays flat to the metre.
constexpr float FieldCell = 4.0f;
/// Metres between the samples of road centres that the distance field is seeded with.
constexpr float FieldSeedStep = 2.0f;
/// Each rack of pins is a triangle of four rows, its head pin towards the oncoming car; a lane that places no racks
/// has one this far from its end.
constexpr float PinsFromLaneEnd = 25.0f;
constexpr float PinSpacing = 1.4f;
constexpr int PinRows = 4;
/// Metres between the points a branch's centre line is drawn through.
constexpr float BranchStep = 5.0f;

float YawOf(glm::vec3 forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

std::vector<glm::vec2> JoinedTurns(const ZoneCourse& course) {
    if (course.Segments.empty()) return course.Turns;
    std::vector<glm::vec2> turns;
    for (const ZoneSegment& segment : course.Segments)
        turns.insert(turns.end(), segment.Turns.begin(), segment.Turns.end());
    return turns;
}

float PiecesLength(const std::vector<glm::vec2>& turns) {
    float length = 0.0f;
    for (const glm::vec2& piece : turns)
        length += std::max(1.0f, std::round(piece.x / CoursePath::Step)) * CoursePath::Step;
    return length;
}

/// Evenly spaced distances from `from` to `to` (both included), about `spacing` apart.
std::vector<float> EvenlySpaced(float from, float to, float spacing) {
    const int intervals = std::max(1, int(std::round((to - from) / spacing)));
    std::vector<float> distances;
    for (int i = 0; i <= intervals; ++i)
        distances.push_back(from + (to - from) * float(i) / float(intervals));
    return distances;
}

} // namespace

ZoneGeometry ZoneGeometry::Build(const ZoneDescription& description) {
    ZoneGeometry geometry;
    geometry.description = &description;
    for (const ZoneCourse& course : description.Courses)
        geometry.LayOutCourse(course);

    std::vector<glm::vec2> seeds;
    for (const Road& road : geometry.roads)
        for (float along = 0.0f; along <= road.Path.Length() + (road.Path.IsLoop() ? 1.0f : 0.0f);
             along += FieldSeedStep) {
            const glm::vec3 position = road.Path.At(along).Position;
            seeds.emplace_back(position.x, position.z);
        }
    geometry.field = std::make_shared<RoadField>(seeds, FieldCell, description.Terrain.Extent);

    for (const Road& road : geometry.roads) {
        geometry.BuildRoad(road);
        geometry.BuildWalls(road);
    }
    geometry.BuildTerrain();
    geometry.BuildScenery();
    std::erase_if(geometry.Tiles,
                  [](const Tile& tile) { return tile.Ground.Empty() && tile.Raised.Empty() && tile.Glow.Empty(); });
    // The distance field and the roads' centre lines only shape the build: the zone's scene is made without them.
    geometry.tileIndex.clear();
    geometry.field.reset();
    geometry.roads = {};
    geometry.description = nullptr;
    return geometry;
}

void ZoneGeometry::LayOutCourse(const ZoneCourse& course) {
    const std::vector<glm::vec2> turns = JoinedTurns(course);
    Road road;
    road.Name = course.Name;
    road.Course = &course;
    road.Path = CoursePath::FromTurns(course.Start, course.Heading, turns, course.Loop, course.RunIn, course.RunOut);

    if (course.Segments.empty()) {
        Track track;
        track.Name = course.Name;
        track.Loop = course.Loop;
        for (float along : road.Path.WaypointDistances(WaypointSpacing))
            track.Waypoints.push_back(road.Path.At(along).Position);
        Tracks.push_back(std::move(track));
    } else {
        // Segments lie end to end where the course puts them; a joint waypoint closes one and opens the next.
        float from = road.Path.WaypointStart();
        for (const ZoneSegment& segment : course.Segments) {
            const float to = from + PiecesLength(segment.Turns);
            Track track;
            track.Name = segment.Name;
            for (float along : EvenlySpaced(from, to, WaypointSpacing))
                track.Waypoints.push_back(road.Path.At(along).Position);
            if (segment.Bowling) {
                std::vector<float> racks = segment.PinRacks;
                if (racks.empty()) racks.push_back(to - from - PinsFromLaneEnd);
                for (float rack : racks) {
                    // A rack must stand whole on its lane.
                    const float head = std::clamp(rack, 0.0f, to - from - float(PinRows - 1) * PinSpacing);
                    const CoursePath::Sample at = road.Path.At(from + head);
                    const glm::vec3 right = CoursePath::RightOf(at);
                    for (int row = 0; row < PinRows; ++row)
                        for (int pin = 0; pin <= row; ++pin) {
                            const float across = (float(pin) - float(row) * 0.5f) * PinSpacing;
                            Markers.push_back({"BowlingPin", segment.Name,
                                               at.Position + at.Forward * (float(row) * PinSpacing) + right * across,
                                               YawOf(at.Forward), glm::vec3(0.5f, 1.2f, 0.5f)});
                        }
                }
            }
            Tracks.push_back(std::move(track));
            from = to;
        }
    }
    const Track& main = *FindTrack(course.Segments.empty() ? course.Name : course.Segments.front().Name);
    for (int waypoint : course.BoostPatches) {
        if (waypoint < 0 || size_t(waypoint) >= main.Waypoints.size()) continue;
        const float along = road.Path.WaypointDistances(WaypointSpacing).at(size_t(waypoint));
        const CoursePath::Sample sample = road.Path.At(along);
        Markers.push_back({"BoostPatch", main.Name, sample.Position, YawOf(sample.Forward),
                           glm::vec3(course.RoadWidth * 0.4f, 0.5f, 6.0f)});
    }
    roads.push_back(std::move(road));
    LayOutBranches(course, roads.size() - 1);
}

void ZoneGeometry::LayOutBranches(const ZoneCourse& course, size_t mainRoad) {
    // Copied: adding the branches' roads moves the main one.
    const CoursePath mainPath = roads[mainRoad].Path;
    const std::string mainName = roads[mainRoad].Name;
    const std::vector<float> mainWaypoints = mainPath.WaypointDistances(WaypointSpacing);
    for (const ZoneBranch& branch : course.Branches) {
        if (branch.From < 0 || branch.To <= branch.From || size_t(branch.To) >= mainWaypoints.size()) continue;
        const float from = mainWaypoints[size_t(branch.From)];
        const float to = mainWaypoints[size_t(branch.To)];
        std::vector<glm::vec3> points;
        const int steps = std::max(2, int(std::round((to - from) / BranchStep)));
        for (int step = 0; step <= steps; ++step) {
            const float t = float(step) / float(steps);
            const float along = from + (to - from) * t;
            // Out over the first third, alongside, and back over the last third.
            const float bulge = glm::smoothstep(0.0f, 0.33f, t) * glm::smoothstep(1.0f, 0.67f, t);
            const CoursePath::Sample sample = mainPath.At(along);
            points.push_back(sample.Position + CoursePath::RightOf(sample) * (branch.Offset * bulge));
        }
        Road road;
        road.Name = branch.Name;
        road.Course = &course;
        road.Path = CoursePath::Through(points);
        // The side towards the main road stays open: the two roads share the ground where they part and meet.
        (branch.Offset > 0.0f ? road.LeftWall : road.RightWall) = false;
        Road& main = roads[mainRoad];
        (branch.Offset > 0.0f ? main.OpenRight : main.OpenLeft).emplace_back(from, to);

        Track track;
        track.Name = branch.Name;
        track.Parent = mainName;
        track.ParentWaypoint = branch.From;
        track.JoinsWaypoint = branch.To;
        const std::vector<float> distances = EvenlySpaced(0.0f, road.Path.Length(), WaypointSpacing);
        // The first and last points are the main road's own waypoints: the branch holds only those between.
        for (size_t i = 1; i + 1 < distances.size(); ++i)
            track.Waypoints.push_back(road.Path.At(distances[i]).Position);
        Tracks.push_back(std::move(track));
        roads.push_back(std::move(road));
    }
}

ZoneGeometry::Tile& ZoneGeometry::TileAt(glm::vec3 position) {
    const std::pair<int, int> key{int(std::floor(position.x / TileSize)), int(std::floor(position.z / TileSize))};
    auto found = tileIndex.find(key);
    if (found != tileIndex.end()) return Tiles[found->second];
    tileIndex[key] = Tiles.size();
    Tile& tile = Tiles.emplace_back();
    tile.Cell = {key.first, key.second};
    return tile;
}

const ZoneGeometry::Track* ZoneGeometry::FindTrack(const std::string& name) const {
    for (const Track& track : Tracks)
        if (track.Name == name) return &track;
    return nullptr;
}

int ZoneGeometry::TriangleCount() const {
    int count = 0;
    for (const Tile& tile : Tiles)
        count += tile.Ground.TriangleCount() + tile.Raised.TriangleCount() + tile.Glow.TriangleCount();
    return count;
}
