/*
 * Tells branch waypoints from main-path ones by their place in the object tree, and offers two
 * helpers based on the waypoint's position: one moves it, the other only returns an angle.
 */
#include "race/track/TrackWaypoint.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "race/track/Track.h"

COMPONENT(TrackWaypoint, FIELDS(InvalidStartingPoint, CameraDistanceOffset, OPTIONAL(CameraAngleCenterReplacement),
                                CameraAngleOffset, OPTIONAL(JoinsTo)));

namespace {

constexpr float GroundProbeHeight = 10;
constexpr float GroundProbeLength = 1000;

} // namespace

bool TrackWaypoint::IsSplit() const {
    // The search starts at the parent because starting at this object would find this waypoint
    // itself.
    const engine::Object* parent = GetObject().Parent();
    return parent && parent->GetComponentInParent<TrackWaypoint>() != nullptr;
}

void TrackWaypoint::AttachToGround() {
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(engine::World::Current());
    const uint32_t ground = physics.Physics().Layers().MaskOf({"Ground"});
    // Starting 10 m up lets a waypoint sunk slightly into the ground still find it; the ray then
    // ends 990 m below the waypoint. Without a hit the waypoint stays put.
    const engine::Vec3 origin = GetObject().WorldPosition() + engine::Axis::Up * GroundProbeHeight;
    if (auto hit = physics.CastRay(origin, -engine::Axis::Up, GroundProbeLength, ground))
        GetObject().SetWorldPosition(hit->Point);
}

float TrackWaypoint::AutoRotation() {
    Track* owner = GetObject().GetComponentInParent<Track>();
    if (!owner) {
        engine::Log::Error("track", "Track gameobject must be enabled.");
        return 0;
    }
    owner->LoadWaypoints();
    const engine::Object* replacement = CameraAngleCenterReplacement.Get();
    const engine::Vec3 centre = replacement ? replacement->WorldPosition() : owner->GetObject().WorldPosition();
    const engine::Vec3 outward = engine::Normalized(GetObject().WorldPosition() - centre);
    // Zero when the waypoint lies straight toward -Right of the centre, 180 in size when straight
    // opposite.
    return -engine::SignedAngle(outward, -engine::Axis::Right, engine::Axis::Up);
}
