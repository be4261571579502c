#include "race/track/ZoneTrackProps.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/math/Rotation.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "race/car/Car.h"
#include "race/finish/RaceEndTrigger.h"
#include "raceui/CoreDrivingUI.h"
#include "ui/UiSounds.h"

#include <algorithm>

COMPONENT(ZoneTrackProps,
          FIELDS(TrackStart, TrackStartPosition, StartingBoosts, TrackEnd, OPTIONAL(TrackEndTrigger),
                 OPTIONAL(CountDown)),
          HANDLERS(CountdownOneSound, CountdownLastSound, CountDownFinished, Hide));

void ZoneTrackProps::OnCreate() {
    bodies.clear();
    for (const engine::Ref<engine::Object>& area : {TrackStart, TrackEnd}) {
        if (!area) continue;
        for (engine::Rigidbody* body : area->GetComponentsInChildren<engine::Rigidbody>(true))
            bodies.emplace_back(body);
    }
    EnableRigidBodies(false);
}

void ZoneTrackProps::EnableRigidBodies(bool enabled) {
    for (const engine::Ref<engine::Rigidbody>& ref : bodies) {
        engine::Rigidbody* body = ref.Get();
        if (!body) continue;
        body->SetKinematic(!enabled);
        body->SetVelocity(engine::Vec3(0));
    }
}

void ZoneTrackProps::RecalculateEndAngleFix() {
    const engine::Object& end = *TrackEnd;
    const float angle = engine::Angle(engine::Axis::Forward, end.Forward());
    const float excess = std::max(0.0f, angle - Game::settings().maxEndCameraAngle);
    const bool facesRight =
        engine::Angle(engine::Axis::Forward, end.Right()) < engine::Angle(engine::Axis::Forward, -end.Right());
    EndAngleFix = facesRight ? -excess : excess;
}

void ZoneTrackProps::CountdownOneSound() {
    ui::sounds::Play("CountdownOne");
}

void ZoneTrackProps::CountdownLastSound() {
    ui::sounds::Play("CountdownLast");
}

void ZoneTrackProps::CountDownFinished() {
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->IsCountDownPreFinished = true;
}

void ZoneTrackProps::Hide() {
    if (engine::Animator* countdown = CountDown.Get()) countdown->GetObject().SetActive(false);
}

namespace {

/// Far enough ahead that the collider's box corner nearest to it is a point of its front face.
constexpr float NoseProbeDistance = 1000;

/// The front of the car's collider, in the car's own frame, measured with the car turned straight.
engine::Vec3 NoseOf(Car& car) {
    engine::Object& object = car.GetObject();
    const engine::Quat rotation = object.WorldRotation();
    object.SetWorldRotation(engine::Identity);
    // The collider's box follows the pose only once the physics has taken it.
    engine::PhysicsSystem::Of(engine::World::Current()).SyncTransforms();
    const engine::Vec3 ahead = object.WorldPosition() + object.Forward() * NoseProbeDistance;
    const engine::Vec3 nose = object.InverseTransformPoint(car.CarCollider->ClosestPointOnBounds(ahead));
    object.SetWorldRotation(rotation);
    return nose;
}

} // namespace

void ZoneTrackProps::PlaceOnStart(Car& car) const {
    const engine::Vec3 nose = NoseOf(car);
    const engine::Object& spot = *TrackStartPosition.at(size_t(car.side));
    engine::Object& object = car.GetObject();
    const engine::Quat rotation = spot.WorldRotation();
    object.SetWorldRotation(rotation);
    object.SetWorldPosition(spot.WorldPosition() - rotation * nose);
    // The body goes with it at once: a car set up while parked would otherwise be put back by its first step.
    if (engine::Rigidbody* body = car.body.Get()) {
        body->SetPosition(object.WorldPosition());
        body->SetRotation(rotation);
    }
    car.finished = 0;
}
