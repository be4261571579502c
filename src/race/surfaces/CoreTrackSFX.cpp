/*
 * Each late frame a surface tests the player's car (slot 0) and the opponent's (slot 1) against
 * its navigation area, and that one answer drives particles, camera shake, tyre marks and physics.
 * Surfaces do not know one another. They share a car through bit masks, where each clears only its
 * own area bit, and through `slowdownFrames`, which makes the slow-down clock independent of the
 * order in which surfaces run.
 */
#include "race/surfaces/CoreTrackSFX.h"

#include "engine/animation/CurveFields.h"
#include "engine/math/Scalar.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/CarLevelSettings.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "render/CameraEffects.h"

#include <algorithm>
#include <cmath>

COMPONENT(CoreTrackSFX,
          FIELDS(OPTIONAL(SFXTemplate), OPTIONAL(areaName), OPTIONAL(ScaleBySpeed), OPTIONAL(IsDefault),
                 OPTIONAL(NoTiremarks), OPTIONAL(TiremarksColor), OPTIONAL(TiremarksColorTime), OPTIONAL(CameraShake),
                 EnvSlowDown, OPTIONAL(EnvGripLoss), OPTIONAL(CarReflectionColor)));

namespace {

/// Metres around the car within which a surface's area counts as under it.
constexpr float SampleDistance = 1.5f;
/// The areas that can mark a surface; the default surface is where none of them is near.
constexpr uint32_t MarkedAreas = 0xFFFF;
/// Speed (m/s) at which the particles reach their authored rate and start speed.
constexpr float FullEffectSpeed = 8;
/// The least share of the top speed a slowing surface leaves.
constexpr float LeastSpeedShare = 0.01f;

const engine::NavigationAreas& Areas() {
    return engine::PhysicsSystem::Of(engine::World::Current()).Physics().Areas();
}

/// Several surfaces act on one car each frame, in the engine's order: the one that slowed it must not be undone
/// by one the car is not on. So the slow-down seconds carried into a frame are kept per car slot.
struct SlowdownFrame {
    int64_t frame = -1;
    float carried = 0;
    bool slowed = false;
};
std::array<SlowdownFrame, 2> slowdownFrames;

// The first surface to ask in a frame stores the car's clock; later ones get the same stored
// value, whatever has been written to the car since. With 1.0 s carried and a 0.02 s frame, a
// surface the car is off may zero the clock first, yet the slowing one still writes 1.02.
SlowdownFrame& FrameOf(int32_t idx, const Car& car) {
    SlowdownFrame& entry = slowdownFrames[size_t(std::clamp(idx, 0, 1))];
    if (entry.frame != engine::Time::FrameCount()) {
        entry.frame = engine::Time::FrameCount();
        entry.carried = car.EnvSlowdownTime;
        entry.slowed = false;
    }
    return entry;
}

} // namespace

void CoreTrackSFX::OnCreate() {
    // The mask keeps the shift below 32, where it is defined for a 32-bit value.
    if (!IsDefault) area = 1u << (uint32_t(Areas().AreaIndex(areaName)) & 31u);
    if (engine::Object* effect = SFXTemplate.Get()) effect->SetActive(false);
}

void CoreTrackSFX::OnLateFrame() {
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    if (!race) return;
    if (Car* player = race->playerCar.Get(); player && player->AntiStutter) SetSFX(0, *player->AntiStutter, *player);
    if (Car* opponent = race->opponentCar.Get(); opponent && opponent->AntiStutter)
        SetSFX(1, *opponent->AntiStutter, *opponent);
}

bool CoreTrackSFX::IsOn(engine::Vec3 position) const {
    // The default surface uses the same distance as the marked ones, so it stops exactly where a
    // marked area comes within reach.
    if (IsDefault) return !Areas().AnyWithin(position, SampleDistance, MarkedAreas);
    return Areas().AnyWithin(position, SampleDistance, area);
}

// Above the surface's limit the speed decays by a power of the elapsed time, so a constant share
// gives the same result at any frame rate; below it nothing changes. With a slow-down of 0.5 and a
// top speed of 40 the limit is 20: a car at 30 keeps about 29.6 after 0.02 s, and one at 18 keeps
// 18.
float CoreTrackSFX::SlowedSpeed(float speed, float maxSpeed, float ignoreSlowDown, float seconds) const {
    const float slowDown = EnvSlowDown.Evaluate(speed) * (1 - ignoreSlowDown);
    const float kept = std::max(LeastSpeedShare, 1 - slowDown);
    return std::max(std::min(speed, kept * maxSpeed), speed * std::pow(kept, seconds));
}

void CoreTrackSFX::SetSFX(int32_t idx, const engine::Object& position, Car& car) {
    const bool on = IsOn(position.WorldPosition());
    const float speed = car.body ? glm::length(car.body->Velocity()) : 0.0f;
    PlaceEffect(idx, position, on, speed);
    if (on) {
        car.SetTrackSFX(engine::Ref<CoreTrackSFX>(this));
        CameraEffects* effects = ui::Singleton<CameraEffects>::Instance().Get();
        // Only the player's slot shakes the camera, and the check on `MaxSpeed` guards the
        // division below.
        if (CameraShake > 0 && idx == 0 && effects && car.settings && car.settings->MaxSpeed > 0) {
            const CarLevelSettings& tuning = *car.settings;
            // Tuning that ignores both effects fully brings this to 0, leaving only side drift to
            // shake; ignoring half of each gives 0.5.
            const float calm = engine::Clamp01(1 - (tuning.IgnoreEnvSlowDown + tuning.IgnoreEnvGripLoss) / 2);
            effects->ShakeContinuos((calm + car.sideDrift) * CameraShake * speed / tuning.MaxSpeed);
        }
    }
    if (on && NoTiremarks)
        car.DisabledTiremarks |= area;
    else
        car.DisabledTiremarks &= ~area;
    // A replay-controlled car still gets particles and tyre mark changes, but its speed and grip
    // are left alone.
    if (car.settings && !car.IsReplayControlled) ApplyPhysics(idx, car, on);
}

void CoreTrackSFX::PlaceEffect(int32_t idx, const engine::Object& position, bool on, float speed) {
    const engine::Object* prototype = SFXTemplate.Get();
    if (!prototype) return;
    // Copies are made up to the asked slot, so a first call for slot 1 creates slot 0 as well and
    // the index stays valid.
    while (int32_t(SFXInstances.size()) <= idx) {
        engine::Object* copy = engine::World::Current().Clone(*prototype, prototype->Parent());
        SFXInstance& instance = SFXInstances.emplace_back();
        instance.Object = engine::Ref<engine::Object>(copy);
        for (engine::ParticleSystem* system : copy->GetComponentsInChildren<engine::ParticleSystem>(true))
            instance.Systems.emplace_back(system);
    }
    SFXInstance& instance = SFXInstances[size_t(idx)];
    engine::Object* object = instance.Object.Get();
    if (!object) return;
    if (!object->ActiveSelf()) object->SetActive(true);
    const float share = engine::Clamp01(speed / FullEffectSpeed);
    for (const engine::Ref<engine::ParticleSystem>& reference : instance.Systems) {
        engine::ParticleSystem* system = reference.Get();
        if (!system) continue;
        // Off the surface only the emission stops; the object stays active and keeps following the
        // car.
        system->SetEmissionEnabled(on);
        if (!on || !ScaleBySpeed) continue;
        // `try_emplace` keeps the multipliers read before the first scaling. Reading them anew
        // each frame would compound: at 4 m/s a rate of 10 would become 5, then 2.5.
        auto [base, added] = PSOrigs.try_emplace(system, system->RateMultiplier(), system->StartSpeedMultiplier());
        system->SetRateMultiplier(share * base->second.first);
        system->SetStartSpeedMultiplier(share * base->second.second);
    }
    object->SetWorldPosition(position.WorldPosition());
    object->SetWorldRotation(position.WorldRotation());
}

void CoreTrackSFX::ApplyPhysics(int32_t idx, Car& car, bool on) {
    SlowdownFrame& frame = FrameOf(idx, car);
    if (!on) {
        car.EnvGripSource &= ~area;
        // A surface the car is off may reset the clock only if none has slowed the car this frame.
        if (!frame.slowed) car.EnvSlowdownTime = 0;
        return;
    }
    const CarLevelSettings& tuning = *car.settings;
    const engine::Vec3 velocity = car.body ? car.body->Velocity() : engine::Vec3(0.0f);
    const float speed = glm::length(velocity);
    const float kept = SlowedSpeed(speed, tuning.MaxSpeed, tuning.IgnoreEnvSlowDown, engine::Time::DeltaTime());
    if (kept < speed) {
        // `kept` can be below `speed` only when the car moves, so the body exists here and the
        // division is sound. Scaling the whole vector keeps the direction.
        car.body->SetVelocity(velocity * (kept / speed));
        if (!frame.slowed) car.EnvSlowdownTime = frame.carried + engine::Time::DeltaTime();
        frame.slowed = true;
    } else if (!frame.slowed) {
        car.EnvSlowdownTime = 0;
    }
    const float grip = 1 - EnvGripLoss * (1 - tuning.IgnoreEnvGripLoss);
    // While another area also holds the car the lower grip wins; otherwise this surface overwrites
    // its own earlier value, so grip can rise again. A loss of 0.4, half ignored, gives 0.8, but a
    // 0.6 set by another area stays.
    car.EnvGrip = (car.EnvGripSource & ~area) != 0 ? std::min(car.EnvGrip, grip) : grip;
    car.EnvGripSource |= area;
}
