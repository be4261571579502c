#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"
#include "race/ZoneRace.h"
#include "race/track/Track.h"
#include "race/track/WaypointSetGroupHider.h"
#include "race/track/ZoneTrackProps.h"

#include <optional>

using engine::Vec3;

namespace {

/// How far back a start that heads too far sideways is walked per try, in main-path parameter.
constexpr float StartWalkBackStep = 0.0001f;
/// Parameter step used to measure the course's heading at a point.
constexpr float HeadingProbe = 0.001f;
/// Metres ahead of the start prop that it is turned toward.
constexpr float StartLookAhead = 5;
/// Props on strongly turning courses are seated on the ground found below them.
constexpr float GroundProbeHeight = 4;
constexpr float GroundProbeLength = 100;
constexpr float GroundClearance = 0.1f;

std::optional<engine::ColliderHit> GroundBelow(const engine::Object& prop) {
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(engine::World::Current());
    const uint32_t ground = physics.Physics().Layers().MaskOf({"Ground"});
    const Vec3 origin = prop.WorldPosition() + engine::Axis::Up * GroundProbeHeight;
    return physics.CastRay(origin, -engine::Axis::Up, GroundProbeLength, ground);
}

/// Seats a prop on the ground below it, facing `target` with the ground's normal as its up.
void SeatOnGround(engine::Object& prop, Vec3 target) {
    const std::optional<engine::ColliderHit> hit = GroundBelow(prop);
    if (!hit) return;
    const Vec3 seated = hit->Point + hit->Normal * GroundClearance;
    prop.SetWorldPosition(seated);
    prop.SetWorldRotation(engine::LookRotation(target - seated, hit->Normal));
}

} // namespace

float Track::LimitStartHeading(float start) const {
    if (!LimitCameraAngleAtStart) return engine::Max(0.0f, start);
    const float limit = Game::settings().maxEndCameraAngle;
    while (true) {
        const Vec3 from = GetPathPoint(ZPathPoint(start, 0));
        const Vec3 heading = engine::Normalized(GetPathPoint(ZPathPoint(start + HeadingProbe, 0)) - from);
        const float angle = engine::Angle(Vec3(heading.x, 0, heading.z), engine::Axis::Forward);
        start = engine::Max(0.0f, start);
        if (start <= 0 || angle < limit) return start;
        start -= StartWalkBackStep;
    }
}

void Track::PlaceProps(ZoneRace& race, float start, float end) {
    start = LimitStartHeading(start);
    ZoneTrackProps& props = *race.Props;
    for (const engine::Ref<engine::Object>& boost : props.StartingBoosts) {
        if (boost) boost->SetActive(StartingBoost);
    }

    engine::Object& startProp = *props.TrackStart;
    startProp.SetWorldPosition(GetPathPoint(ZPathPoint(start, 0)));
    const Vec3 ahead = GetPathPoint(ZPathPoint(start, 0), StartLookAhead / PathLength);
    startProp.SetWorldRotation(engine::FromToRotation(engine::Axis::Forward, ahead - startProp.WorldPosition()));
    if (HasStrongCameraRotation) SeatOnGround(startProp, ahead);

    engine::Object& endProp = *props.TrackEnd;
    if (Loop) {
        endProp.SetWorldPosition(startProp.WorldPosition());
        endProp.SetWorldRotation(startProp.WorldRotation());
    } else {
        endProp.SetWorldPosition(GetPathPoint(ZPathPoint(end, 0)));
        const Vec3 before = GetPathPoint(ZPathPoint(end, 0), -HeadingProbe);
        endProp.SetWorldRotation(engine::FromToRotation(engine::Axis::Forward, endProp.WorldPosition() - before));
        const std::optional<engine::ColliderHit> hit =
            HasStrongCameraRotation ? GroundBelow(endProp) : std::optional<engine::ColliderHit>();
        if (hit) {
            // Looks on along the line it arrived on, from wherever the ground put it.
            const Vec3 seated = hit->Point + hit->Normal * GroundClearance;
            endProp.SetWorldPosition(seated);
            endProp.SetWorldRotation(engine::LookRotation(seated - before, hit->Normal));
        }
    }
    if (OpenRide) endProp.SetWorldRotation(engine::WithUp(endProp.WorldRotation(), engine::Axis::Up));

    ui::Multiton<WaypointSetGroupHider>::DoIfNotNull([this](WaypointSetGroupHider& hider) { hider.ShowFor(*this); });
}
