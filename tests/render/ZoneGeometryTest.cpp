/*
 * Checks the geometry built from zone descriptions, without a renderer or a running world. Some
 * tests build the shipped zones and hold them to general rules on spacing, length and joints;
 * others build a small straight zone whose numbers are known, so exact edges can be expected.
 * ZoneGeometry::Build turns a description into tracks, tiles, walls, road colliders and markers,
 * which the tests read directly. The mesh tests cover the two steps that follow on a ZoneMesh:
 * splitting it into square cells and turning it into a collider with shared corners.
 */
#include "render/zone/ZoneGeometry.h"
#include "engine/assets/Assets.h"
#include "engine/physics/ColliderShape.h"
#include "render/zone/ZoneDescription.h"
#include "render/zone/ZoneMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* ShippedZones[] = {"Zone1", "Zone2", "Zone3", "Zone4",       "Zone5",
                                        "Zone6", "Zone7", "Zone8", "ZoneParking", "Tutorial"};

// The asset store is a function static, created on the first call and shared by all later ones, so
// zones loaded by different tests come from the same store.
std::shared_ptr<ZoneDescription> Shipped(const std::string& zone) {
    static engine::Assets assets({SKARVOLE_SOURCE_ASSETS});
    return assets.Load<ZoneDescription>("zones/" + zone);
}

// Adds up the straight distances between neighbours. An empty list or a single point gives 0, and
// the closing stretch of a loop is not counted.
float PathLength(const std::vector<glm::vec3>& points) {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        length += glm::distance(points[i - 1], points[i]);
    return length;
}

/// One straight course along +z with props asked to stand anywhere from the centre line outwards.
ZoneDescription StraightZone() {
    ZoneDescription zone;
    zone.Name = "Test";
    ZoneCourse course;
    course.Name = "Straight";
    // One stretch of 1000 m with no turn keeps the course on x = 0, so the tests can read a
    // corner's x as its distance from the centre line.
    course.Turns = {{1000.0f, 0.0f}};
    course.RoadWidth = 12.0f;
    // Half of this, 10 m, is the edge that the wall and prop test measures against.
    course.DrivableWidth = 20.0f;
    course.RunIn = 60.0f;
    course.RunOut = 150.0f;
    zone.Courses.push_back(course);
    ZoneProp crate;
    crate.Name = "Crate";
    crate.Parts.push_back({"Box", glm::vec3(2.0f)});
    zone.Props.push_back(crate);
    ZoneScatter everywhere;
    everywhere.Prop = "Crate";
    everywhere.Spacing = 3.0f;
    // Starts at 0 on purpose: the scatter asks for places on the road itself, so the props test
    // can only pass if the build keeps them off.
    everywhere.Distance = {0.0f, 40.0f};
    zone.Scatter.push_back(everywhere);
    return zone;
}

TEST(ZoneGeometry, EveryShippedCourseHasEvenlySpacedWaypointsAndALongEnoughMainPath) {
    for (const char* name : ShippedZones) {
        SCOPED_TRACE(name);
        const std::shared_ptr<ZoneDescription> zone = Shipped(name);
        ASSERT_TRUE(zone);
        const ZoneGeometry geometry = ZoneGeometry::Build(*zone);
        for (const ZoneGeometry::Track& track : geometry.Tracks) {
            SCOPED_TRACE(track.Name);
            ASSERT_GE(track.Waypoints.size(), 2u);
            // Both start beyond any real gap, so the first waypoint pair replaces them. Checking
            // the smallest and largest against 10 m bounds all the gaps between 8.5 and 11.5 m.
            float shortest = 1e9f;
            float longest = 0.0f;
            for (size_t i = 1; i < track.Waypoints.size(); ++i) {
                const float gap = glm::distance(track.Waypoints[i - 1], track.Waypoints[i]);
                shortest = std::min(shortest, gap);
                longest = std::max(longest, gap);
            }
            EXPECT_NEAR(shortest, 10.0f, 1.5f);
            EXPECT_NEAR(longest, 10.0f, 1.5f);
            // If the first waypoint were repeated at the end, this distance would be 0 and fail
            // the comparison.
            if (track.Loop)
                EXPECT_NEAR(glm::distance(track.Waypoints.back(), track.Waypoints.front()), shortest, 1.5f)
                    << "a loop closes with one more interval and does not repeat its first waypoint";
        }
        // The first course of a zone is its plain race: long enough for the longest section and run along +z.
        const ZoneCourse& first = zone->Courses.front();
        // A loop has to come back on itself, so the rule below that z grows at each step cannot
        // hold for it.
        if (first.Loop) continue;
        const ZoneGeometry::Track& main = *geometry.FindTrack(first.Name);
        EXPECT_GE(PathLength(main.Waypoints), 2500.0f);
        for (size_t i = 1; i < main.Waypoints.size(); ++i) {
            const glm::vec3 step = main.Waypoints[i] - main.Waypoints[i - 1];
            ASSERT_GT(step.z, 0.0f) << "a plain course never turns back, at waypoint " << i;
        }
        const glm::vec3 start = main.Waypoints[1] - main.Waypoints[0];
        // With x before z, atan2 measures the angle away from +z: a step of equal x and z is 45
        // degrees and fails.
        EXPECT_LT(std::abs(glm::degrees(std::atan2(start.x, start.z))), 35.0f);
    }
}

TEST(ZoneGeometry, PropsNeverStandOnTheDrivableStripAndWallsRunUnbroken) {
    const ZoneDescription zone = StraightZone();
    const ZoneGeometry geometry = ZoneGeometry::Build(zone);
    // Counts corners, not objects. The check after the loop keeps the test from passing on tiles
    // that hold nothing raised.
    int props = 0;
    for (const ZoneGeometry::Tile& tile : geometry.Tiles)
        for (const glm::vec3& corner : tile.Raised.Positions()) {
            // Walls stand on the strip's edge, 10 m out; nothing else comes nearer than that.
            EXPECT_GE(std::abs(corner.x), 10.0f - 1e-3f) << corner.z;
            ++props;
        }
    EXPECT_GT(props, 0);
    for (const ZoneGeometry::Wall& wall : geometry.Walls) {
        if (wall.Name.ends_with("Ends")) continue;
        float lowest = 1e9f;
        float highest = -1e9f;
        float covered = 0.0f;
        const std::vector<glm::vec3>& corners = wall.Collision.Positions();
        // Corners come in fours: the first is where a quad starts along z, the second is at its
        // top, and the fourth is where it ends. Quads from 0 to 10 and 10 to 20 cover 20 m of a 20
        // m span; if the second began at 15, only 15 m would be covered and the comparison would
        // fail.
        for (size_t quad = 0; quad + 3 < corners.size(); quad += 4) {
            lowest = std::min(lowest, corners[quad].z);
            highest = std::max(highest, corners[quad + 3].z);
            covered += corners[quad + 3].z - corners[quad].z;
            EXPECT_GE(corners[quad + 1].y, 1.0f) << "walls stand at car height";
        }
        EXPECT_NEAR(covered, highest - lowest, 0.01f) << wall.Name << " has a gap";
        EXPECT_LE(lowest, -60.0f + 0.01f) << "walls reach back over the run-in";
        EXPECT_GE(highest, 1000.0f + 150.0f - 0.01f) << "and on over the run-out";
    }
}

TEST(ZoneGeometry, GroundReachesPastBothEndsAndNeverRisesOverTheRoad) {
    const ZoneDescription zone = StraightZone();
    const ZoneGeometry geometry = ZoneGeometry::Build(zone);
    // One course gives one road collider. The assertion also guards front(), which must not be
    // called on an empty list.
    ASSERT_EQ(geometry.RoadColliders.size(), 1u);
    const std::vector<glm::vec3>& strip = geometry.RoadColliders.front().Positions();
    const auto [low, high] =
        std::minmax_element(strip.begin(), strip.end(), [](auto& a, auto& b) { return a.z < b.z; });
    EXPECT_LE(low->z, -50.0f) << "drivable ground 50 m and more before the first waypoint";
    EXPECT_GE(high->z, 1000.0f + 100.0f) << "and 100 m and more past the last";
    // Only land corners up to 12 m either side of the centre line count, 2 m beyond the drivable
    // edge, and only between the strip's two ends. Land further out may rise freely.
    float landTop = -1e9f;
    for (const ZoneGeometry::Tile& tile : geometry.Tiles)
        for (const glm::vec3& corner : tile.Collision.Positions())
            if (std::abs(corner.x) <= 12.0f && corner.z >= low->z && corner.z <= high->z)
                landTop = std::max(landTop, corner.y);
    EXPECT_LT(landTop, 0.0f) << "the land stays under the road and its shoulders";
}

TEST(ZoneGeometry, BranchesLeaveAndRejoinTheMainPathAndSegmentsMeetEndToEnd) {
    const ZoneGeometry harbour = ZoneGeometry::Build(*Shipped("Zone1"));
    const ZoneGeometry::Track* branch = harbour.FindTrack("Warehouse Cut");
    ASSERT_TRUE(branch);
    const ZoneGeometry::Track& quay = *harbour.FindTrack(branch->Parent);
    // Both numbers index the parent's waypoints. The branch has to leave before it joins, so they
    // must differ and stand in this order.
    ASSERT_LT(branch->ParentWaypoint, branch->JoinsWaypoint);
    // The branch starts about one waypoint interval away from the parent's waypoint, not on top of
    // it; the same holds where it ends.
    EXPECT_NEAR(glm::distance(branch->Waypoints.front(), quay.Waypoints[size_t(branch->ParentWaypoint)]), 10.0f, 2.0f);
    EXPECT_NEAR(glm::distance(branch->Waypoints.back(), quay.Waypoints[size_t(branch->JoinsWaypoint)]), 10.0f, 2.0f);

    const ZoneGeometry canyon = ZoneGeometry::Build(*Shipped("Zone2"));
    const char* chain[] = {"Mesa Gate", "Dry Wash", "Red Narrows"};
    // Compares the pairs 0-1 and 1-2. Successive segments must meet within 5 m, half the usual
    // waypoint interval.
    for (int i = 0; i + 1 < 3; ++i)
        EXPECT_LT(glm::distance(canyon.FindTrack(chain[i])->Waypoints.back(),
                                canyon.FindTrack(chain[i + 1])->Waypoints.front()),
                  5.0f)
            << chain[i] << " joins the next segment";
}

TEST(ZoneGeometry, TheSameDescriptionBuildsTheSameWorld) {
    const ZoneDescription zone = *Shipped("Zone7");
    const ZoneGeometry first = ZoneGeometry::Build(zone);
    // Positions are compared exactly, with no tolerance, so a random choice in the build that did
    // not repeat from run to run would show up here. The tile counts are asserted first because
    // the loop indexes both lists by the first one's size.
    const ZoneGeometry second = ZoneGeometry::Build(zone);
    ASSERT_EQ(first.Tiles.size(), second.Tiles.size());
    for (size_t i = 0; i < first.Tiles.size(); ++i)
        EXPECT_EQ(first.Tiles[i].Raised.Positions(), second.Tiles[i].Raised.Positions());
}

TEST(ZoneGeometry, AMeshSplitsIntoSquaresByWhereEachTriangleCentreLiesColumnByColumn) {
    ZoneMesh mesh;
    const engine::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    // Centres at x 10, z 70 (column 0, row 1); x -20, z 10 (column -1, row 0); x 10, z 10 (column 0, row 0). The first
    // triangle's corners reach into column 1: its centre decides.
    mesh.AddTriangle({-10, 0, 60}, {20, 0, 90}, {20, 0, 60}, grey);
    mesh.AddTriangle({-30, 0, 0}, {-20, 0, 30}, {-10, 0, 0}, grey);
    mesh.AddTriangle({0, 0, 0}, {10, 0, 30}, {20, 0, 0}, grey);
    // A cell is the centre divided by 50 and rounded down: x -20 gives -0.4 and so column -1,
    // where truncation would give 0; z 70 gives 1.4 and so row 1. The parts come back sorted by
    // column and then row, not in the order the triangles were added.
    const auto parts = mesh.SplitIntoCells(50.0f);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].first, glm::ivec2(-1, 0));
    EXPECT_EQ(parts[1].first, glm::ivec2(0, 0));
    EXPECT_EQ(parts[2].first, glm::ivec2(0, 1));
    int triangles = 0;
    for (const auto& [cell, part] : parts) {
        EXPECT_EQ(part.TriangleCount(), 1);
        triangles += part.TriangleCount();
    }
    // This part holds the triangle that was added first, so its second corner is the one given
    // there, in world coordinates and not relative to the cell.
    EXPECT_EQ(parts[2].second.Positions()[1], glm::vec3(20, 0, 90)) << "corners kept as they were";
    EXPECT_EQ(triangles, mesh.TriangleCount());

    // A quad's two halves share two corners; in one square they still do, split across two they each get a copy.
    ZoneMesh quads;
    quads.AddQuad({0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}, grey);
    // The halves have their centres at x 46.7 and 53.3, one on each side of the border at 50,
    // whichever diagonal divides the quad.
    quads.AddQuad({40, 0, 0}, {40, 0, 20}, {60, 0, 20}, {60, 0, 0}, grey);
    const auto squares = quads.SplitIntoCells(50.0f);
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[0].second.Positions().size(), 4u + 3u) << "the first quad whole and one half of the second";
    EXPECT_EQ(squares[1].second.Positions().size(), 3u);
    EXPECT_EQ(squares[0].second.TriangleCount() + squares[1].second.TriangleCount(), 4);
}

TEST(ZoneGeometry, AColliderJoinsCornersOnTheSameSpotAndKeepsEveryTriangleAsItWas) {
    // Follows the indices of both meshes corner by corner, so triangles must keep their order and
    // winding while the vertices behind them may be merged. The loop stops at the shorter list,
    // and at() throws on an index outside the collider's vertices.
    const auto corners = [](const ZoneMesh& mesh, const engine::CollisionMesh& collider) {
        EXPECT_EQ(collider.Indices.size(), mesh.Indices().size());
        for (size_t i = 0; i < mesh.Indices().size() && i < collider.Indices.size(); ++i)
            EXPECT_EQ(collider.Vertices.at(collider.Indices[i]), mesh.Positions()[mesh.Indices()[i]]) << "corner " << i;
    };
    // Land is laid as triangles of their own colours; two of them meet along an edge, a third only at a corner.
    ZoneMesh land;
    land.AddTriangle({0, 0, 0}, {0, 0, 10}, {10, 0, 10}, engine::Color(0.2f, 0.6f, 0.2f, 1.0f));
    land.AddTriangle({0, 0, 0}, {10, 0, 10}, {10, 0, 0}, engine::Color(0.3f, 0.5f, 0.2f, 1.0f));
    land.AddTriangle({10, 0, 10}, {10, 0, 20}, {20, 1, 20}, engine::Color(0.3f, 0.5f, 0.2f, 1.0f));
    const auto joined = land.ToCollisionMesh();
    // Nine corners lie on six different spots: (0,0,0) is used twice and (10,0,10) three times.
    // The differing colours do not keep corners apart.
    EXPECT_EQ(joined->Vertices.size(), 6u);
    corners(land, *joined);

    // A shipped zone's ground: every tile's collider keeps its triangles on about a third of the corners.
    const ZoneGeometry zone = ZoneGeometry::Build(*Shipped("Zone2"));
    size_t given = 0;
    size_t kept = 0;
    for (const ZoneGeometry::Tile& tile : zone.Tiles) {
        if (tile.Collision.Empty()) continue;
        const auto collider = tile.Collision.ToCollisionMesh();
        corners(tile.Collision, *collider);
        given += tile.Collision.Positions().size();
        kept += collider->Vertices.size();
    }
    ASSERT_GT(given, 0u);
    // The limit is on the sum over all tiles: fewer than half of the corners may remain. One small
    // tile alone may keep more.
    EXPECT_LT(kept * 2, given);
}

} // namespace

// Replaces the straight course with two segments and moves the racks of the first from case to
// case. The checks rely on the order of the markers: ten pins for each rack, racks in the order
// listed, head pin first.
TEST(ZoneGeometry, ABowlingLaneHoldsATenPinTriangleAtEachOfItsRacksAllOnTheRoad) {
    ZoneDescription zone = StraightZone();
    zone.Scatter.clear();
    ZoneCourse& course = zone.Courses.front();
    course.Turns.clear();
    course.Segments = {{"Lane", {{300.0f, 0.0f}}, true, {}}, {"After", {{200.0f, 0.0f}}, false, {}}};
    struct Case {
        const char* what;
        std::vector<float> racks;
        // With no racks listed the head stands 25 m before the end of the 300 m lane. A rack asked
        // for at 400 is pulled back to 295.8, so that its back row, three rows of 1.4 m further
        // on, ends exactly at 300.
        std::vector<float> heads; ///< Metres from the lane's start to each head pin, as built.
    } cases[] = {
        {"no racks listed: one near the end", {}, {275.0f}},
        {"racks along the lane", {70.0f, 140.0f, 210.0f}, {70.0f, 140.0f, 210.0f}},
        {"a rack past the end stands whole on the lane", {400.0f}, {300.0f - 3 * 1.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // course refers into zone, so the Build call that follows sees the new racks.
        course.Segments.front().PinRacks = c.racks;
        const ZoneGeometry world = ZoneGeometry::Build(zone);
        const glm::vec3 start = world.FindTrack("Lane")->Waypoints.front();
        // The pointers lead into world.Markers and are valid only while this round's world lives.
        std::vector<const ZoneGeometry::Marker*> pins;
        for (const ZoneGeometry::Marker& marker : world.Markers)
            if (marker.Kind == "BowlingPin") pins.push_back(&marker);
        ASSERT_EQ(pins.size(), 10 * c.heads.size());
        for (size_t rack = 0; rack < c.heads.size(); ++rack) {
            // The head pin meets the car first; the back row of four is 4.2 m further on and 4.2 m wide.
            const glm::vec3 head = pins[rack * 10]->Position;
            EXPECT_NEAR(head.z - start.z, c.heads[rack], 0.01f);
            EXPECT_NEAR(head.x, start.x, 0.01f);
            float nearest = 1e9f, furthest = -1e9f, widest = 0.0f;
            for (size_t pin = rack * 10; pin < rack * 10 + 10; ++pin) {
                EXPECT_EQ(pins[pin]->Track, "Lane");
                nearest = std::min(nearest, pins[pin]->Position.z - head.z);
                furthest = std::max(furthest, pins[pin]->Position.z - head.z);
                widest = std::max(widest, std::abs(pins[pin]->Position.x - head.x));
            }
            // A nearest of 0 means that no pin stands before the head pin.
            EXPECT_NEAR(nearest, 0.0f, 0.01f);
            EXPECT_NEAR(furthest, 4.2f, 0.01f);
            EXPECT_NEAR(widest, 2.1f, 0.01f);
            // The furthest pin is 2.1 m to the side, well inside the 6 m from the centre to the
            // road's edge.
            EXPECT_LT(widest, course.RoadWidth / 2);
        }
    }
    // The farmland's lane: racks start well clear of the start, where the cars are still gathering speed.
    const ZoneGeometry farmland = ZoneGeometry::Build(*Shipped("Zone7"));
    const glm::vec3 laneStart = farmland.FindTrack("Bowling Lane")->Waypoints.front();
    int pins = 0;
    for (const ZoneGeometry::Marker& marker : farmland.Markers)
        if (marker.Kind == "BowlingPin") {
            ++pins;
            EXPECT_GT(glm::distance(marker.Position, laneStart), 50.0f);
        }
    // Forty pins are four racks of ten.
    EXPECT_EQ(pins, 40);
}
