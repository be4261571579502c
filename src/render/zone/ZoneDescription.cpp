/*
 * Lists the fields of the zone records for reflection, registers ZoneDescription as a settings
 * asset during static initialisation, and looks props up by name.
 */
#include "render/zone/ZoneDescription.h"

#include "core/SettingsAsset.h"
#include "engine/reflect/Reflect.h"

RECORD(ZonePropPart, FIELDS(Shape, Size, Offset, Yaw, Color, Glow, Sway));
RECORD(ZoneProp, FIELDS(Name, Parts, CastsShadow));
RECORD(ZoneScatter, FIELDS(Prop, Spacing, Distance, Scale, Chance, Side, ColorJitter, AlongRoad, Turn));
RECORD(ZoneBranch, FIELDS(Name, From, To, Offset));
RECORD(ZoneSegment, FIELDS(Name, Turns, Bowling, PinRacks));
RECORD(ZoneCourse, FIELDS(Name, Start, Heading, Turns, Segments, Loop, RoadWidth, DrivableWidth, Lanes, LanePaint,
                          KerbCurvature, PushWalls, WallHeight, RunIn, RunOut, BoostPatches, Branches));
RECORD(ZoneTerrain, FIELDS(Low, High, Peak, Verge, HillHeight, HillSize, FlatWidth, RiseWidth, PeakHeight, Extent,
                           CellSize, WaterLevel, Water, WaterGlows, Sink, SinkPatch));
RECORD(ZoneRoadLook, FIELDS(Road, Shoulder, Paint, KerbA, KerbB, Wall, WallStripe, Boost));
RECORD(ZoneDescription, FIELDS(Name, Seed, Terrain, Look, Courses, Props, Scatter));

namespace {

const bool registered = [] {
    core::RegisterSettingsAsset<ZoneDescription>();
    return true;
}();

} // namespace

// Scans in list order for an exact match, so the first of two props with one name wins. The
// pointer leads into Props and dies when that vector reallocates; with no match it is null, and
// BuildScenery then skips the scatter rule.
const ZoneProp* ZoneDescription::FindProp(const std::string& name) const {
    for (const ZoneProp& prop : Props)
        if (prop.Name == name) return &prop;
    return nullptr;
}
