#pragma once

#include "engine/math/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

/// One primitive of a roadside prop, in the prop's own frame (metres, y up, +z along the road).
struct ZonePropPart {
    std::string Shape = "Box"; ///< Box, Cone, Cylinder, Pyramid or Rock.
    glm::vec3 Size{1.0f};      ///< Full width, height and depth.
    glm::vec3 Offset{0.0f};    ///< Centre of the part's base.
    float Yaw = 0.0f;          ///< Degrees about y.
    engine::Color Color = engine::Color::White();
    bool Glow = false; ///< Keeps its colour at night: windows, neon, lava.
    bool Sway = false; ///< Moves in the wind: canopies, palm leaves.
};

/// A roadside prop built from primitives; scatter rules place it by name.
struct ZoneProp {
    std::string Name;
    std::vector<ZonePropPart> Parts;
    bool CastsShadow = true;
};

/// Places one prop again and again beside every course.
struct ZoneScatter {
    std::string Prop;
    float Spacing = 20.0f;            ///< Metres along the road between tries.
    glm::vec2 Distance{16.0f, 40.0f}; ///< Metres out from the road's centre line.
    glm::vec2 Scale{0.8f, 1.25f};
    float Chance = 1.0f;       ///< Of each try placing the prop.
    std::string Side = "Both"; ///< Both, Left or Right.
    float ColorJitter = 0.08f; ///< How far each copy's colours wander.
    bool AlongRoad = false;    ///< Turned square to the road (containers, fences) rather than any way.
    float Turn = 360.0f;       ///< Degrees of random turn: about the road's line when AlongRoad.
};

/// A side road that leaves the main path at one waypoint and rejoins it at a later one.
struct ZoneBranch {
    std::string Name;
    int From = 0;         ///< Waypoint of the main path where it leaves.
    int To = 0;           ///< Waypoint where it joins again.
    float Offset = 30.0f; ///< Metres beside the main path at its widest, negative to the left.
};

/// A piece of a course laid end to end with the others: each becomes its own track.
struct ZoneSegment {
    std::string Name;
    std::vector<glm::vec2> Turns; ///< As the course's.
    bool Bowling = false;         ///< A straight lane with racks of pins along it.
    /// Metres from the lane's start to each rack's head pin; with none, one rack stands near the lane's end.
    std::vector<float> PinRacks;
};

/// One course: the road's shape as a list of pieces, each (length in metres, turn in degrees over it; 0 straight,
/// positive to the right), and how its road is dressed.
struct ZoneCourse {
    std::string Name;
    glm::vec3 Start{0.0f};
    float Heading = 0.0f; ///< Degrees from +z, positive to the right.
    std::vector<glm::vec2> Turns;
    std::vector<ZoneSegment> Segments; ///< In place of Turns: a chain of tracks.
    bool Loop = false;                 ///< Turns close the circuit; the builder removes what is left of the gap.
    float RoadWidth = 12.0f;           ///< Metres of paved road.
    float DrivableWidth = 20.0f;       ///< Metres between the walls.
    int Lanes = 2;
    bool LanePaint = true;
    float KerbCurvature = 0.004f; ///< Radians a metre from which a bend gets kerbs.
    bool PushWalls = false;       ///< The walls only slow a car down.
    float WallHeight = 1.2f;
    float RunIn = 60.0f;           ///< Metres of road before the first waypoint.
    float RunOut = 150.0f;         ///< Metres past the last.
    std::vector<int> BoostPatches; ///< Waypoints with a boost patch on the road.
    std::vector<ZoneBranch> Branches;
};

/// Ground colours and the shape of the land around the roads.
struct ZoneTerrain {
    engine::Color Low{0.36f, 0.55f, 0.3f, 1.0f};
    engine::Color High{0.5f, 0.6f, 0.35f, 1.0f};
    engine::Color Peak{0.55f, 0.52f, 0.48f, 1.0f};
    engine::Color Verge{0.45f, 0.6f, 0.32f, 1.0f};
    float HillHeight = 18.0f; ///< Metres at the highest.
    float HillSize = 90.0f;   ///< Metres across a typical hill.
    float FlatWidth = 24.0f;  ///< Metres out from a road's centre that stay flat.
    float RiseWidth = 60.0f;  ///< Metres over which the land rises to full height.
    float PeakHeight = 14.0f; ///< Metres from which land takes the peak colour.
    float Extent = 260.0f;    ///< Metres of land beside and past every road.
    float CellSize = 10.0f;
    /// A flat sheet at this height over the low land (sea, lava, ice); off when Water.A is 0.
    float WaterLevel = -1.5f;
    engine::Color Water{0.0f, 0.0f, 0.0f, 0.0f};
    bool WaterGlows = false; ///< Lava: the sheet keeps its colour at night.
    float Sink = 0.0f;       ///< Metres the land drops beyond the flat band (sea, lava lakes).
    /// Metres across the patches where it sinks; 0 sinks it everywhere.
    float SinkPatch = 0.0f;
};

/// The paint of the road and its furniture.
struct ZoneRoadLook {
    engine::Color Road{0.22f, 0.23f, 0.26f, 1.0f};
    engine::Color Shoulder{0.3f, 0.3f, 0.32f, 1.0f};
    engine::Color Paint{0.95f, 0.95f, 0.9f, 1.0f};
    engine::Color KerbA{0.85f, 0.15f, 0.15f, 1.0f};
    engine::Color KerbB{0.95f, 0.95f, 0.95f, 1.0f};
    engine::Color Wall{0.75f, 0.75f, 0.72f, 1.0f};
    engine::Color WallStripe{0.85f, 0.2f, 0.15f, 1.0f};
    engine::Color Boost{0.18f, 0.83f, 1.0f, 1.0f};
};

/// A whole zone as data: `assets/zones/<Zone>.yaml`. The zone builder turns it into meshes, colliders and track
/// waypoints when the scene loads.
struct ZoneDescription {
    std::string Name;
    int32_t Seed = 1; ///< Scatter and terrain noise: the same zone looks the same on every run.
    ZoneTerrain Terrain;
    ZoneRoadLook Look;
    std::vector<ZoneCourse> Courses;
    std::vector<ZoneProp> Props;
    std::vector<ZoneScatter> Scatter;

    const ZoneProp* FindProp(const std::string& name) const;
};
