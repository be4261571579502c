#pragma once

namespace engine {
class Object;
}
class ZoneGeometry;
struct ZoneDescription;

/// Gives a built zone what its races need of the ground: the "Verge" area between each road's edge and its walls,
/// the ground kinds (template "race/Surfaces"), and the race's own components on the boost-patch and bowling-pin
/// markers that the zone builder laid out.
class RaceGround {
public:
    /// `zone` is the builder's object; its "Markers" child holds one object per marker of `geometry`, in order.
    static void Dress(engine::Object& zone, const ZoneGeometry& geometry, const ZoneDescription& description);

private:
    static void MarkVerges(const ZoneGeometry& geometry, const ZoneDescription& description);
    static void EquipMarkers(engine::Object& zone, const ZoneGeometry& geometry);
};
