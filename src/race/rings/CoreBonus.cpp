/*
 * Places a pickup across the road, moves it along the course and runs its collection. Place fixes
 * a sideways offset from the path; OnFrame subtracts that offset to find the path point, advances
 * it and adds the offset back. OnTouch switches the collider off and starts the Collect routine,
 * which hides the model, and a hidden model stops the movement in OnFrame.
 */
#include "race/rings/CoreBonus.h"

#include "engine/audio/AudioSystem.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/track/Track.h"

#include <utility>

COMPONENT(CoreBonus, FIELDS(OPTIONAL(RotationSpeed), OwnCollider, MainObject, CollectEffect, OPTIONAL(Speed),
                            OPTIONAL(RotationOffset)));

namespace {

/// Metres the wall rays reach.
constexpr float WallSearch = 1000;
/// Share of the way to each wall that the bonus may use.
constexpr float UsableWidth = 0.9f;
/// Parameter steps: where the bonus faces when placed, where it heads and the least it moves on a frame.
constexpr float FacingStep = 0.001f;
// The target lies well ahead of the bonus, so the direction towards it is usable even when a
// frame's movement is tiny.
constexpr float HeadingStep = 0.01f;
constexpr float LeastStep = 0.001f;

} // namespace

void CoreBonus::OnCreate() {
    if (engine::ParticleSystem* effect = CollectEffect.Get()) effect->GetObject().SetActive(false);
}

void CoreBonus::Place(engine::Ref<Track> course, float at) {
    // The argument may be empty after the move, so the code below reads the field.
    track = std::move(course);
    t = at;
    engine::Object& object = GetObject();
    const engine::Vec3 position = track->GetPathPoint(ZPathPoint(t, 0));
    const engine::Vec3 ahead = track->GetPathPoint(ZPathPoint(t + FacingStep, 0));
    object.SetWorldPosition(position);
    // The rotation must be set before the rays are cast, because they follow the object's right
    // axis. Equal points would give no direction to look in.
    if (ahead != position) object.SetWorldRotation(engine::LookRotation(ahead - position));
    const engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(engine::World::Current());
    // Layer masks hold one bit per layer, so index 9 gives 512. Raising a negative index to 0
    // keeps the shift defined.
    const uint32_t walls = 1u << uint32_t(std::max(0, physics.LayerIndex("Side")));
    auto wallAt = [&](engine::Vec3 direction) {
        const std::optional<engine::ColliderHit> hit = physics.CastRay(position, direction, WallSearch, walls);
        // With no wall on a side, the limit is the path point itself, and the bonus gets no room
        // there.
        const engine::Vec3 limit = hit ? hit->Point : position;
        return position + (limit - position) * UsableWidth;
    };
    right = wallAt(object.Right());
    left = wallAt(-object.Right());
    // With walls 10 m to either side, the usable span runs from -9 to 9 and the middle half of it
    // gives offsets from -4.5 to 4.5.
    offset = left + (right - left) * engine::Random::Range(0.25f, 0.75f) - position;
    object.SetWorldPosition(position + offset);
}

void CoreBonus::OnFrame() {
    engine::Object* model = MainObject.Get();
    if (!model || !model->ActiveSelf()) return;
    model->SetLocalEulerAngles({0, RotationOffset + RotationSpeed * engine::Time::GameTime(), 0});
    Track* course = track.Get();
    if (!course) return;
    engine::Vec3 onPath = GetObject().WorldPosition() - offset;
    const engine::Vec3 target = course->GetPathPoint(ZPathPoint(t + HeadingStep, 0));
    // Normalising a zero vector would give NaN, hence the test.
    if (target != onPath) onPath += glm::normalize(target - onPath) * Speed * engine::Time::DeltaTime();
    const ZPathPoint estimate = course->EstimatePoint(onPath);
    // The parameter never falls, even when the estimate comes out behind it, so the heading target
    // keeps moving forward.
    t = std::max(estimate.t, t + LeastStep);
    GetObject().SetWorldPosition(course->GetPathPoint(estimate) + offset);
}

void CoreBonus::OnTouch(engine::Collider& other) {
    if (Collected) return;
    Car* car = other.GetObject().GetComponentInParent<Car>();
    if (!car) return;
    if (engine::Collider* own = OwnCollider.Get()) own->SetEnabled(false);
    StartRoutine(Collect());
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    // Any car uses the bonus up, but only the player's is boosted.
    if (race && race->playerCar.Get() == car) car->Boost();
}

engine::Routine CoreBonus::Collect() {
    if (engine::Object* model = MainObject.Get()) model->SetActive(false);
    Collected = true;
    engine::ParticleSystem* effect = CollectEffect.Get();
    if (effect) effect->GetObject().SetActive(true);
    if (auto* audio = engine::World::Current().Get<engine::AudioSystem>())
        audio->PlayGroupAt("Ring", GetObject().WorldPosition(), 1.0f);
    const float collectedTime = engine::Time::GameTime();
    const float duration = effect ? effect->Duration() : 0.0f;
    // The object stays active while the effect runs. Without an effect the duration is 0, and it
    // goes once game time has moved past the pickup.
    while (engine::Time::GameTime() - collectedTime <= duration)
        co_await engine::NextFrame();
    GetObject().SetActive(false);
}
