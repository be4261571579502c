/*
 * Prepares a zone's ground in a fixed order: verge boxes go into the navigation areas, marker
 * objects get their physics, and the surfaces template is spawned last. A `CoreTrackSFX` looks its
 * area up by name when it is created, so the verge area has to be defined before any surface
 * naming it is spawned.
 */
#include "race/surfaces/RaceGround.h"

#include "engine/assets/Templates.h"
#include "engine/base/Log.h"
#include "engine/math/Rotation.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/World.h"
#include "race/car/BowlingPin.h"
#include "race/surfaces/BoostPatch.h"
#include "render/zone/ZoneDescription.h"
#include "render/zone/ZoneGeometry.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::string_view LogCategory = "RaceGround";
constexpr std::string_view VergeArea = "Verge";
constexpr std::string_view SurfacesTemplate = "race/Surfaces";
/// Verges narrower than this (metres) are left to the road.
constexpr float LeastVerge = 0.2f;
/// Metres the verge boxes reach above and below the road, so that a car's anchor is always inside one.
constexpr float VergeHalfHeight = 1;
/// Metres of trigger above a boost patch.
constexpr float BoostTriggerHeight = 2;
constexpr float PinMass = 1.5f;

/// The names of the tracks a course's road runs along.
std::vector<std::string> TracksOf(const ZoneCourse& course) {
    // A course without segments is a single track under its own name.
    if (course.Segments.empty()) return {course.Name};
    std::vector<std::string> names;
    names.reserve(course.Segments.size());
    for (const ZoneSegment& segment : course.Segments)
        names.push_back(segment.Name);
    return names;
}

} // namespace

void RaceGround::Dress(engine::Object& zone, const ZoneGeometry& geometry, const ZoneDescription& description) {
    MarkVerges(geometry, description);
    EquipMarkers(zone, geometry);
    engine::Templates* templates = engine::World::Current().Get<engine::Templates>();
    // Verges and markers are already done here, so missing templates cost only the ground kinds.
    if (!templates) {
        engine::Log::Warning(LogCategory, "no templates: {} has no ground kinds", description.Name);
        return;
    }
    templates->Spawn(SurfacesTemplate, &zone);
}

void RaceGround::MarkVerges(const ZoneGeometry& geometry, const ZoneDescription& description) {
    engine::NavigationAreas& areas = engine::PhysicsSystem::Of(engine::World::Current()).Physics().Areas();
    const int verge = areas.DefineArea(VergeArea);
    // Boxes of an earlier zone would otherwise stay in the area beside the new ones.
    areas.ClearArea(verge);
    for (const ZoneCourse& course : description.Courses) {
        // Half of what the drivable width has beyond the road lies on each side. With 12 m
        // drivable and 8 m of road each verge is 2 m wide and centred 5 m out, covering 4 to 6 m.
        // A road as wide as the drivable width gives 0 and is skipped.
        const float width = (course.DrivableWidth - course.RoadWidth) / 2;
        if (width < LeastVerge) continue;
        const float fromCentre = course.RoadWidth / 2 + width / 2;
        for (const std::string& name : TracksOf(course)) {
            const ZoneGeometry::Track* track = geometry.FindTrack(name);
            if (!track) continue;
            const std::vector<glm::vec3>& points = track->Waypoints;
            // Adding to the index, not subtracting from the unsigned size, keeps an empty track
            // from wrapping round.
            for (size_t index = 0; index + 1 < points.size(); ++index) {
                const glm::vec3 along = points[index + 1] - points[index];
                const float length = glm::length(along);
                // Two equal waypoints have no direction, and dividing by their distance would
                // spoil the rotation.
                if (length <= 0) continue;
                const glm::vec3 middle = (points[index] + points[index + 1]) * 0.5f;
                // The box's z axis follows the road, so half the length reaches exactly from one
                // waypoint to the next.
                const glm::quat turn = engine::LookRotation(along / length);
                const glm::vec3 right = turn * glm::vec3(1, 0, 0);
                const glm::vec3 half{width / 2, VergeHalfHeight, length / 2};
                areas.AddBox(verge, middle + right * fromCentre, half, turn);
                areas.AddBox(verge, middle - right * fromCentre, half, turn);
            }
        }
    }
}

void RaceGround::EquipMarkers(engine::Object& zone, const ZoneGeometry& geometry) {
    engine::Object* markers = zone.Find("Markers");
    if (!markers) return;
    const std::vector<engine::Object*> objects = markers->Children();
    // Objects and marker records are paired by index alone, so the children must stand in the
    // order of `geometry.Markers`; the shorter list ends the loop.
    for (size_t index = 0; index < objects.size() && index < geometry.Markers.size(); ++index) {
        engine::Object& object = *objects[index];
        const ZoneGeometry::Marker& marker = geometry.Markers[index];
        if (marker.Kind == "BoostPatch") {
            auto* trigger = object.AddComponent<engine::BoxCollider>();
            // Raising the centre by half the height puts the bottom at the marker's origin, so the
            // trigger spans 0 to 2 m above it.
            trigger->SetCenter({0, BoostTriggerHeight / 2, 0});
            trigger->SetSize({marker.Size.x, BoostTriggerHeight, marker.Size.z});
            // As a trigger the box lets cars drive through while `BoostPatch` receives their
            // contact.
            trigger->SetTrigger(true);
            object.AddComponent<BoostPatch>();
        } else if (marker.Kind == "BowlingPin") {
            auto* body = object.AddComponent<engine::Rigidbody>();
            body->SetMass(PinMass);
            auto* collider = object.AddComponent<engine::BoxCollider>();
            // The pin's box likewise stands on its origin: a height of 0.4 puts the centre at 0.2.
            collider->SetCenter({0, marker.Size.y / 2, 0});
            collider->SetSize(marker.Size);
            object.AddComponent<BowlingPin>()->Course = marker.Track;
        }
    }
}
