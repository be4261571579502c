#pragma once

#include "render/zone/CoursePath.h"
#include "render/zone/ZoneMesh.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct ZoneCourse;
struct ZoneDescription;
class RoadField;

/// A zone's world as built from its description, before it becomes scene objects: the waypoints of every track,
/// the meshes in square tiles that the renderer culls one by one, and the colliders. Building it needs no scene,
/// no window and no GL, so it runs at scene load and in tests alike.
class ZoneGeometry {
public:
    /// The waypoints of one track: a course, one segment of a chained course, or a branch.
    struct Track {
        std::string Name;
        std::vector<glm::vec3> Waypoints;
        bool Loop = false;
        /// A branch hangs under this waypoint of the track named `Parent`; -1 for a track of its own.
        std::string Parent;
        int ParentWaypoint = -1;
        int JoinsWaypoint = -1; ///< The parent's waypoint where a branch ends.
    };

    /// Everything drawn in one square of the ground.
    struct Tile {
        glm::ivec2 Cell{0};
        ZoneMesh Ground; ///< Land, water, road, paint and kerbs: takes shadows, casts none.
        ZoneMesh Raised; ///< Walls and props: casts shadows.
        ZoneMesh Glow;   ///< Lit windows, neon and lava, which keep their colour at night.
        ZoneMesh Collision;
    };

    /// An unbroken wall beside one side of a course, as a collider.
    struct Wall {
        std::string Name;
        bool Push = false;
        ZoneMesh Collision;
    };

    /// Where a race object stands that another part of the game supplies (boost patches, bowling pins).
    struct Marker {
        std::string Kind;
        std::string Track;
        glm::vec3 Position{0.0f};
        float Yaw = 0.0f; ///< Degrees, along the road.
        glm::vec3 Size{1.0f};
    };

    static constexpr float TileSize = 100.0f; ///< Metres a side.
    static constexpr float WaypointSpacing = 10.0f;

    static ZoneGeometry Build(const ZoneDescription& description);

    std::vector<Track> Tracks;
    std::vector<Tile> Tiles;
    std::vector<Wall> Walls;
    std::vector<ZoneMesh> RoadColliders; ///< The drivable strip of each road, on the ground layer.
    std::vector<Marker> Markers;

    const Track* FindTrack(const std::string& name) const;
    /// Land height at a point (roads lie at 0), while the build runs; 0 once it is done.
    float HeightAt(glm::vec2 point) const;
    int TriangleCount() const;

private:
    struct Road {
        std::string Name;
        CoursePath Path;
        const ZoneCourse* Course = nullptr;
        /// Distance ranges along the path with no wall on the left / right (where a branch leaves).
        std::vector<glm::vec2> OpenLeft, OpenRight;
        bool LeftWall = true;
        bool RightWall = true;
    };

    const ZoneDescription* description = nullptr;
    std::shared_ptr<RoadField> field;
    std::vector<Road> roads;
    std::map<std::pair<int, int>, size_t> tileIndex;

    Tile& TileAt(glm::vec3 position);
    void LayOutCourse(const ZoneCourse& course);
    void LayOutBranches(const ZoneCourse& course, size_t mainRoad);
    void BuildRoad(const Road& road);
    void BuildWalls(const Road& road);
    void BuildTerrain();
    void BuildScenery();
};
