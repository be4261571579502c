// What a car shows besides its motion: tyre smoke on the outside of a slide, tyre marks and boost streaks, boost
// and overdrive particles, body pitch and roll, rolling and steering wheels, the road reflection, the camera's
// boost and drift feel, the ghost look of a recorded opponent, and the smoke puff of the garage preview.

#include "race/car/Car.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/CarLevelSettings.h"
#include "model/SkinData.h"
#include "race/ZoneRace.h"
#include "race/audio/CarAudio.h"
#include "race/effects/BetterTrail.h"
#include "race/effects/CarToRoadEffects.h"
#include "race/effects/EffectLayers.h"
#include "race/effects/TireSmoke.h"
#include "race/replay/CarRecorder.h"
#include "race/surfaces/CoreTrackSFX.h"
#include "render/CameraEffects.h"
#include "ui/LHelp.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Compared with the square root of sideDrift, so smoke starts at a drift of 0.16. Emission is
// measured from this point and reaches 1 at a drift of 1.
constexpr float SmokeThreshold = 0.4f; ///< Square root of the drift below which no smoke shows.
/// The ideal drift band, in square roots of the drift: time in it feeds the emoji reactions.
constexpr float CorrectDriftLow = 0.6f;
// Both ends are exclusive, so in plain drift the band runs from just above 0.36 to just below
// 0.64.
constexpr float CorrectDriftHigh = 0.8f;
constexpr float GhostFadeDistance = 25.0f; ///< Metres from the player at which a ghost is at its most visible.
// Alpha of a ghost standing on the player's own spot; ProcessEffects raises it towards
// GhostFarAlpha with distance.
constexpr float GhostNearAlpha = 0.02f;
constexpr float GhostFarAlpha = 0.5f;
constexpr float ReflectionFollowRate = 3.0f;
const engine::Color NoSurfaceReflection{1.0f, 1.0f, 1.0f, 0.0f};
/// Wheels roll at least as if the car did this many metres a second, so they never stand still.
constexpr float MinWheelSpeed = 10.0f;
// Degrees of roll per metre, one full turn every four metres. With MinWheelSpeed, the wheels turn
// at least 900 degrees a second.
constexpr float WheelRollPerMetre = 90.0f;
constexpr float MaxWheelSteer = 50.0f;
/// The top fifth of the replay viewer's screen boosts the car on the tapped side.
constexpr float ReplayTapBand = 0.8f;
constexpr float ReplayTapPush = -10.0f;
constexpr float ElasticSmoothTime = 0.2f;
constexpr float ElasticSpring = 3.0f;
// Added to whatever render queue a wheel material already has, so the order among the wheel
// materials is kept.
constexpr int WheelQueueRaise = 100;
const char* const GhostPaintShader = "Custom/FastLightingShaderCarPaintTransparent";

// Null while no render world is current, so callers test the result before setting a value.
engine::ShaderGlobals* Globals() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    return renderer ? &renderer->GetGraphics().Globals() : nullptr;
}

float BodySpeed(const Car& car) {
    const engine::Rigidbody* body = car.body.Get();
    return body ? glm::length(body->Velocity()) : 0.0f;
}

engine::Vec3 BodyVelocity(const Car& car) {
    const engine::Rigidbody* body = car.body.Get();
    return body ? body->Velocity() : engine::Vec3(0.0f);
}

// Visits left, right, then back smoke and skips handles whose object is gone. The callback may
// destroy the object but must not change the lists, which are being iterated.
template <typename Fn>
void ForEachSmoke(Car& car, Fn&& fn) {
    for (auto* list : {&car.LeftDriftParticles, &car.RightDriftParticles, &car.BackDriftParticles})
        for (const auto& smoke : *list)
            if (TireSmoke* instance = smoke.Get()) fn(*instance);
}

void SetEmission(const std::vector<engine::Ref<TireSmoke>>& smokes, float emission) {
    for (const auto& smoke : smokes)
        if (TireSmoke* instance = smoke.Get()) instance->SetEmission(emission);
}

// Pairs each system with the rate TakeRates stored at the same index. Factor 0 silences a system
// and 1 gives back its stored rate; systems beyond the end of `rates` are left alone.
void SetRates(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, const std::vector<float>& rates,
              float factor) {
    for (size_t index = 0; index < systems.size() && index < rates.size(); ++index)
        if (engine::ParticleSystem* system = systems[index].Get())
            system->SetRateMultiplier(engine::Lerp(0.0f, rates[index], factor));
}

// Reads each system's rate and then sets it to zero, so a second call on the same systems would
// store only zeros. A dead handle still adds a 0, which keeps the indices in step for SetRates.
std::vector<float> TakeRates(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
    std::vector<float> rates;
    for (const auto& handle : systems) {
        engine::ParticleSystem* system = handle.Get();
        rates.push_back(system ? system->RateMultiplier() : 0.0f);
        if (system) system->SetRateMultiplier(0.0f);
    }
    return rates;
}

/// Turns a wheel to face `direction` by yaw alone, within the steering lock, and rolls it by `roll` degrees.
void TurnWheel(engine::Object& wheel, engine::Vec3 direction, float roll) {
    // A zero vector has no heading to look along, so the wheel then keeps the rotation it has.
    if (glm::dot(direction, direction) > 0) wheel.SetWorldRotation(engine::LookRotation(direction));
    engine::Vec3 angles = wheel.LocalEulerAngles();
    // Brings the yaw into the range around zero before clamping. A yaw of 350 becomes -10 and
    // passes; left at 350 it would be clamped to 50, full lock to the other side.
    float yaw = angles.y > 180.0f ? angles.y - 360.0f : angles.y;
    yaw = std::clamp(yaw, -MaxWheelSteer, MaxWheelSteer);
    wheel.SetLocalEulerAngles(engine::Vec3(angles.x, yaw, angles.z));
    // The roll is multiplied on the right, after the steering, so the wheel spins about its own
    // steered axle. Rolling first would disturb the Euler yaw that the clamp reads.
    wheel.SetLocalRotation(wheel.LocalRotation() * engine::Euler(engine::Vec3(roll, 0.0f, 0.0f)));
}

// Mixes two headings: share 0 gives `from`, share 1 the direction of travel. A car at rest has no
// direction of travel, so `from` comes back unchanged. `from` must not be zero, and the result is
// not normalised, so only its direction counts.
engine::Vec3 Blend(engine::Vec3 from, engine::Vec3 velocity, float share) {
    if (glm::dot(velocity, velocity) <= 0) return from;
    return glm::mix(glm::normalize(from), glm::normalize(velocity), engine::Clamp01(share));
}

} // namespace

// Must run once before ProcessEffects: it stores the full particle rates that SetRates scales
// later. With the rate lists empty, SetRates would touch no system and the particles would keep
// their initial rates.
void Car::CreateEffects() {
    // The renderer already draws each particle system as one mesh; there is no instancing to switch on.
    BoostParticleEmission = TakeRates(BoostParticles);
    if (!OverDriveParticles.empty()) OverDriveParticleEmission = TakeRates(OverDriveParticles);
    SetTrailRenderers(false);
}

// Sets a starting state only, because ProcessEffects decides again on each call whether a trail is
// enabled and how strongly it is boosted.
void Car::SetTrailRenderers(bool enable) {
    for (const auto& trail : trails) {
        if (BetterTrail* marks = trail.Get()) {
            marks->setEnabled(enable);
            marks->Boosted = 0;
        }
    }
}

// Turns the driving state, such as sideDrift, driftEndBoostTimer and overdriveTimer, into visuals.
// It steps by the frame's delta and compares speed with the previous call, so it is built to run
// once per frame.
void Car::ProcessEffects(float normalizedSpeed) {
    const float delta = engine::Time::DeltaTime();
    const float now = engine::Time::GameTime();
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();

    if (IsReplayControlled && recorder) {
        const float elapsed = now - RaceStartTime;
        CarRecorder& recording = *recorder;
        // Replays the recorded boost while race time lies inside its window. With StartBoost 5 and
        // BoostTime 2, an elapsed time of 6 leaves overdriveTimer at 1. The timer is written after
        // Boost(), so the recorded remainder wins over any value set there.
        if (recording.StartBoost < elapsed && elapsed < recording.StartBoost + recording.BoostTime) {
            Boost();
            overdriveTimer = recording.StartBoost + recording.BoostTime - elapsed;
            if (CarRecorder* other = opponentRecorder.Get()) {
                other->StartBoost = recording.StartBoost;
                other->BoostTime = recording.BoostTime;
            }
        }
        if (LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY && LHelp::mouseButtonDown()) {
            const glm::vec2 screen = engine::Input::Of(engine::World::Current()).ScreenSize();
            const glm::vec3 pointer = LHelp::mousePosition();
            // Pointer y grows upwards here, so the band is the part above 80 percent of the
            // height. The left half picks the player's car and the right half the opponent's.
            if (race && pointer.y > ReplayTapBand * screen.y) {
                Car* tapped = pointer.x < 0.5f * screen.x ? race->playerCar.Get() : race->opponentCar.Get();
                if (tapped) {
                    tapped->Boost();
                    tapped->overdriveTimer = 1;
                    if (CarRecorder* pushed = tapped->recorder.Get()) pushed->AddCollision(ReplayTapPush * delta);
                }
            }
        }
    }

    if (IsGhost && race && race->playerCar) {
        // Despite its name this grows with distance: 0 on the player's spot, 1 from 25 metres on.
        // Squaring keeps a near ghost faint; at 12.5 metres the factor is 0.25 and the alpha 0.02
        // + 0.48 * 0.25 = 0.14.
        const float closeness =
            engine::Clamp01(glm::distance(GetObject().WorldPosition(), race->playerCar->GetObject().WorldPosition()) /
                            GhostFadeDistance);
        if (engine::ShaderGlobals* globals = Globals())
            globals->SetFloat("GhostAlpha", engine::Lerp(GhostNearAlpha, GhostFarAlpha, closeness * closeness));
    }

    const CoreTrackSFX* surface = sfx.Get();
    // Moves a fraction of the remaining gap each frame, 6 percent at a delta of 0.02, so the
    // reflection fades between surfaces instead of switching. Without a surface the target has
    // zero alpha.
    SSRParams = engine::Lerp(SSRParams, surface ? surface->CarReflectionColor : NoSurfaceReflection,
                             ReflectionFollowRate * delta);
    if (CarToRoadEffects* road = SSR.Get()) road->SetParams(SSRParams);

    // The floor at zero keeps a negative drift from giving NaN. The root lifts small slides: a
    // drift of 0.25 counts as 0.5.
    const float slide = std::sqrt(std::max(sideDrift, 0.0f));
    float emission = 0;
    if (slide < SmokeThreshold) {
        // Keeps following the speed while the car is not sliding, so once a slide begins it holds
        // the speed from just before it.
        if (CorrectDriftTime == 0) StartDriftVelocity = BodySpeed(*this);
        CorrectDriftTime = 0;
    } else {
        // Rescales the part above the threshold so that smoke starts from nothing: a slide of 0.7
        // gives 0.3 / 0.6 = 0.5.
        emission = (slide - SmokeThreshold) / (1 - SmokeThreshold);
        // Only an unbroken stay in the band adds up; sliding too little or too much sets the time
        // back to zero.
        if (slide > CorrectDriftLow && slide < CorrectDriftHigh)
            CorrectDriftTime += delta;
        else
            CorrectDriftTime = 0;
    }
    // The smoke rises from the wheels on the outside of the slide.
    SetEmission(LeftDriftParticles, driftingLeft ? 0.0f : emission);
    SetEmission(RightDriftParticles, driftingLeft ? emission : 0.0f);
    SetEmission(BackDriftParticles, emission);

    // A missing or zero boost time falls back to one second, which keeps the division below valid.
    const float driftBoostTime = settings && settings->DriftBoostTime > 0 ? settings->DriftBoostTime : 1.0f;
    // The root holds the effect up for most of the boost and drops it quickly at the end: with a
    // quarter of the time left it is still 0.5.
    const float boost = std::sqrt(engine::Clamp01(driftEndBoostTimer / driftBoostTime));
    for (const auto& trail : trails) {
        BetterTrail* marks = trail.Get();
        if (!marks) continue;
        // One of three reasons is enough to show the trail: a surface colour other than the plain
        // one, tyre marks, or a running drift boost. Any nonzero DisabledTiremarks overrules them
        // all.
        marks->setEnabled((marks->envColor != marks->NonBoostedColor || showingTireMarks || driftEndBoostTimer > 0) &&
                          DisabledTiremarks == 0);
        marks->Boosted = boost;
        marks->OverDrive = std::max(0.0f, overdriveTimer);
        marks->SideDrift = sideDrift;
    }

    float boostFactor = boost;
    if (!OverDriveParticles.empty()) {
        SetRates(OverDriveParticles, OverDriveParticleEmission, std::max(0.0f, overdriveTimer));
        // The boost flames give way while the overdrive burns.
        boostFactor = boost * engine::Clamp01(1 - overdriveTimer);
    }
    SetRates(BoostParticles, BoostParticleEmission, boostFactor);

    // Only the car with index 0 drives the camera; the others would fight over the same
    // CameraEffects instance.
    if (idx == 0) {
        if (CameraEffects* effects = ui::Singleton<CameraEffects>::Instance().Get()) {
            const engine::Vec3 velocity = BodyVelocity(*this);
            if (velocity != engine::Vec3(0.0f)) effects->ProcessBoost(velocity, boost);
            effects->ProcessDrift(sideDrift, normalizedSpeed, driftingLeft, finished != 0);
        }
    }

    // The nose dips as the car pulls away and lifts as it brakes or slides; the body rolls out of the slide.
    const float speed = BodySpeed(*this);
    // At full throttle without drift, a gain of 0.3 in speed since the last call gives 1 - 1 + 0 -
    // 0.3 = -0.3. The speed change is per call, not per second. Before the start the target rests
    // at 1.
    const float pitchTarget =
        started ? std::clamp(1 - throtle + std::fabs(sideDrift) - std::clamp(speed - prevVeclocity, -1.0f, 1.0f), -1.0f,
                             1.0f)
                : 1.0f;
    currentTilt = SmoothElastic(currentTilt, pitchTarget, currentTiltVelocity, ElasticSmoothTime, ElasticSpring);
    const float suspension = settings ? settings->SuspensionAngle : 0.0f;
    const float suspensionFB = settings ? settings->SuspensionAngleFB : 0.0f;
    // Roll needs both slide and speed, so a slow car stays level. A slide of 0.5 at half speed
    // with a SuspensionAngle of 8 gives 2 degrees, positive when drifting left.
    const float roll = slide * suspension * normalizedSpeed * (driftingLeft ? 1.0f : -1.0f);
    if (engine::Object* bodyMesh = CarBody.Get())
        bodyMesh->SetLocalEulerAngles(engine::Vec3(currentTilt * suspensionFB, 0.0f, roll));

    // Stored only after the pitch target has used the old value; any earlier and the speed change
    // would always be zero.
    prevVeclocity = speed;
    if (started)
        if (CarAudio* sound = Audio.Get()) sound->SetEngine(normalizedSpeed, true);
}

void Car::ProcessWheels() {
    // A replayed car takes its speed from kinematicVelocity instead of the rigidbody, so its
    // wheels match the recorded motion.
    const float speed = IsReplayControlled ? glm::length(kinematicVelocity) : BodySpeed(*this);
    wheelForwardRotation += std::max(MinWheelSpeed, speed) * engine::Time::DeltaTime() * WheelRollPerMetre;
    // Wrapping at a full turn looks the same and keeps the float small enough to stay precise over
    // a long race.
    wheelForwardRotation = std::fmod(wheelForwardRotation, 360.0f);
    const engine::Vec3 velocity = BodyVelocity(*this);
    const engine::Vec3 forward = GetObject().Forward();

    // By default the front wheels turn from the car's heading towards its direction of travel as
    // the slide grows.
    engine::Vec3 steer = Blend(forward, velocity, sideDrift);
    if (idx == 0 && Control) {
        // The car with index 0 points its wheels at the Control object instead. Height is dropped
        // so that only yaw remains, and with Control straight above or below the car the heading
        // is used.
        const engine::Vec3 toTarget = Control->WorldPosition() - GetObject().WorldPosition();
        const engine::Vec3 flat(toTarget.x, 0.0f, toTarget.z);
        steer = glm::dot(flat, flat) > 0 ? Blend(flat, velocity, drift) : forward;
    }
    for (const auto& handle : CarFrontWheels)
        if (engine::Object* wheel = handle.Get()) TurnWheel(*wheel, steer, wheelForwardRotation);
    // Back wheels never steer. Their rotation is rebuilt from zero each time, so no yaw or
    // rounding error can build up.
    for (const auto& handle : CarBackWheels) {
        if (engine::Object* wheel = handle.Get()) {
            wheel->SetLocalEulerAngles(engine::Vec3(0.0f));
            wheel->SetLocalRotation(engine::Euler(engine::Vec3(wheelForwardRotation, 0.0f, 0.0f)));
        }
    }
}

void Car::SetGhostLayer() {
    // Read later by ProcessEffects for the fade, by SetSmokeCo to hide new smoke and by
    // OptimizeShadow to skip the shadow mesh.
    IsGhost = true;
    const int ghostLayer = effects::LayerNamed("Ghost");
    if (ghostLayer >= 0) {
        effects::SetLayerRecursively(GetObject(), ghostLayer);
        // A ghost meets no car: it starts on the player's own spot, and the player drives through it.
        engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(engine::World::Current());
        // This changes the collision rule between whole layers, so it holds for every object on
        // them. Including "Ghost" keeps ghosts from hitting each other as well.
        for (const char* car : {"Car", "Ghost"})
            if (const int layer = physics.LayerIndex(car); layer >= 0)
                physics.Physics().SetLayersCollide(ghostLayer, layer, false);
    }
    // Overdrive particles stay on because a ghost still shows its overdrive; all other particle
    // systems under the car are disabled.
    std::vector<engine::ParticleSystem*> keep;
    for (const auto& handle : OverDriveParticles)
        if (engine::ParticleSystem* system = handle.Get()) keep.push_back(system);
    for (engine::ParticleSystem* system : GetObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        if (std::find(keep.begin(), keep.end(), system) == keep.end()) system->SetEnabled(false);
    // The whole object is switched off, not just the trail, because ProcessEffects calls
    // setEnabled on the trail again every time it runs.
    for (const auto& trail : trails)
        if (BetterTrail* marks = trail.Get()) marks->GetObject().SetActive(false);
    if (CarToRoadEffects* road = SSR.Get()) road->GetObject().SetActive(false);
    // Gives the shader a value to draw with until ProcessEffects first works out the distance.
    if (engine::ShaderGlobals* globals = Globals()) globals->SetFloat("GhostAlpha", GhostFarAlpha);

    std::shared_ptr<engine::Shader> ghostPaint;
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current())
        ghostPaint = renderer->GetGraphics().Shaders().TryFind(GhostPaintShader);
    if (engine::Object* visuals = Visuals.Get()) {
        for (engine::MeshRenderer* renderer : visuals->GetComponentsInChildren<engine::MeshRenderer>()) {
            renderer->ShadowCasting = engine::ShadowMode::Off;
            for (int slot = 0; slot < int(renderer->SharedMaterials().size()); ++slot) {
                // Only paint whose shader name contains "FastLighting" is swapped. The swap goes
                // through InstanceMaterial, so cars sharing the material keep their solid look. If
                // the ghost shader is not found, materials stay as they are.
                const std::shared_ptr<engine::Material>& shared = renderer->SharedMaterials()[size_t(slot)];
                if (!shared || !ghostPaint || shared->GetShader()->Name().find("FastLighting") == std::string::npos)
                    continue;
                renderer->InstanceMaterial(slot)->SetShader(ghostPaint);
            }
        }
    }
    // The wheels draw after the see-through body.
    for (const auto* wheels : {&CarBackWheels, &CarFrontWheels})
        for (const auto& wheel : *wheels)
            if (engine::Object* object = wheel.Get())
                for (engine::MeshRenderer* renderer : object->GetComponentsInChildren<engine::MeshRenderer>())
                    for (int slot = 0; slot < int(renderer->SharedMaterials().size()); ++slot)
                        renderer->InstanceMaterial(slot)->State.Queue += WheelQueueRaise;
}

void Car::SetAdditionalData(UserAdditionalData appearance) {
    uad = std::move(appearance);
    // The routine takes the name by value, so a later change to uad cannot alter a load that is
    // still under way.
    StartRoutine(SetSmokeCo(uad.smoke, false));
}

// Replaces the car's smoke: removes the old, loads the named one, then puts one instance at each
// wheel used. The lists stay empty during loading and after a failed load, and the car then simply
// shows no smoke.
engine::Routine Car::SetSmokeCo(std::string smoke, bool preview) {
    if (!LeftDriftParticles.empty() || !RightDriftParticles.empty() || !BackDriftParticles.empty()) {
        // Objects are destroyed before the lists are cleared, since the lists are the way to reach
        // them.
        ForEachSmoke(*this, [](TireSmoke& old) { engine::World::Current().Destroy(old.GetObject()); });
        LeftDriftParticles.clear();
        RightDriftParticles.clear();
        BackDriftParticles.clear();
    }
    const auto smokes = Game::settings().Smokes();
    const bool listed =
        std::any_of(smokes.begin(), smokes.end(), [&](const auto& data) { return data && data->SmokeName == smoke; });
    // An unknown name falls back to the first listed smoke. The preview suffix is added after this
    // check because the list is searched by plain names.
    if (!listed && !smokes.empty() && smokes.front()) smoke = smokes.front()->SmokeName;
    if (preview) smoke += "_preview";

    engine::Ref<TireSmoke> spawned;
    engine::Routine spawn = ui::MPBehaviour<>::SpawnResource<TireSmoke>(smoke);
    // Steps the spawn by hand and stops as soon as it yields an instance, otherwise trying again
    // next frame.
    while (spawn.Step()) {
        if (auto made = spawn.Value<engine::Ref<TireSmoke>>(); made && *made) {
            spawned = *made;
            break;
        }
        co_await engine::NextFrame();
    }
    if (!spawned) co_return;

    std::vector<engine::Ref<engine::Object>> left, right;
    // Front wheel 0 counts as left and 1 as right. A preview smokes from the back wheels only.
    if (!preview) {
        if (CarFrontWheels.size() > 0) left.push_back(CarFrontWheels[0]);
        if (CarFrontWheels.size() > 1) right.push_back(CarFrontWheels[1]);
    }
    const std::vector<engine::Ref<engine::Object>> back = CarBackWheels;
    engine::Object* visuals = Visuals.Get();
    const float carHeight = GetObject().WorldPosition().y;
    bool first = true;
    // The first usable wheel takes the loaded instance itself and each later one a clone, so four
    // wheels need one load and three clones.
    auto place = [&](const std::vector<engine::Ref<engine::Object>>& wheels,
                     std::vector<engine::Ref<TireSmoke>>& list) {
        for (const auto& wheelHandle : wheels) {
            engine::Object* wheel = wheelHandle.Get();
            if (!wheel || !spawned) continue;
            TireSmoke* smokeHere = spawned.Get();
            if (!first) {
                engine::Object* copy = engine::World::Current().Clone(spawned->GetObject());
                smokeHere = copy ? copy->GetComponent<TireSmoke>() : nullptr;
            }
            first = false;
            if (!smokeHere) continue;
            engine::Object& object = smokeHere->GetObject();
            // Parenting comes before placing because it does not keep the world position. The
            // smoke sits below or above the wheel's centre, at the height of the car's origin.
            if (visuals) object.SetParent(visuals, false);
            const engine::Vec3 at = wheel->WorldPosition();
            object.SetWorldPosition(engine::Vec3(at.x, carHeight, at.z));
            list.push_back(engine::Ref<TireSmoke>(smokeHere));
        }
    };
    place(left, LeftDriftParticles);
    place(right, RightDriftParticles);
    place(back, BackDriftParticles);
    // No wheel took the loaded instance, so it is removed instead of being left in the world
    // without an owner.
    if (first) engine::World::Current().Destroy(spawned->GetObject());

    // New smoke starts silent; ProcessEffects or PuffSmokeCo raises it.
    ForEachSmoke(*this, [](TireSmoke& instance) { instance.SetEmission(0); });
    co_await engine::NextFrame();
    if (IsGhost) ForEachSmoke(*this, [](TireSmoke& instance) { instance.GetObject().SetActive(false); });
}

void Car::PuffSmoke(std::string smoke) {
    StartRoutine(PuffSmokeCo(std::move(smoke)));
}

engine::Routine Car::PuffSmokeCo(std::string smoke) {
    // The newest request holds the highest number. If one puff is showing and two more arrive, the
    // showing one ends early, the middle one finds its number outdated and quits, and the last one
    // plays.
    const int32_t mine = ++puffingSmokeNumber;
    while (!puffingSmoke.empty()) {
        if (puffingSmokeNumber != mine) co_return;
        co_await engine::NextFrame();
    }
    // A non-empty name marks the car as busy. It is set before the first wait that follows, so
    // later requests queue in the loop above instead of swapping the smoke in the middle of a
    // load.
    puffingSmoke = smoke;
    co_await SetSmokeCo(smoke, true);
    ForEachSmoke(*this, [](TireSmoke& instance) { instance.SetEmissionAndLayer(1, "Car3DView"); });
    const float started = engine::Time::GameTime();
    while (engine::Time::GameTime() - started < Game::settings().previewSmokeTime && puffingSmokeNumber == mine)
        co_await engine::NextFrame();
    ForEachSmoke(*this, [](TireSmoke& instance) { instance.SetEmission(0); });
    // Frees the car for a request waiting in the loop at the top.
    puffingSmoke.clear();
}

// Clearing the name also unblocks later puffs: PuffSmokeCo waits until it is empty, even if the
// interrupted puff never gets to its own clearing step.
void Car::OnDeactivate() {
    if (puffingSmoke.empty()) return;
    ForEachSmoke(*this, [](TireSmoke& instance) { instance.SetEmission(0); });
    puffingSmoke.clear();
}

// Replaces many shadow casters by a few merged ones. Back wheels join the body because they only
// roll, while each front wheel gets its own mesh so that its shadow can follow the steering.
void Car::OptimizeShadow() {
    if (IsGhost) {
        if (engine::Object* visuals = Visuals.Get())
            for (engine::MeshRenderer* renderer : visuals->GetComponentsInChildren<engine::MeshRenderer>())
                renderer->ShadowCasting = engine::ShadowMode::Off;
        return;
    }
    engine::Object* bodyMesh = CarBody.Get();
    if (!bodyMesh) return;
    std::vector<engine::Ref<engine::MeshRenderer>> bodyRenderers;
    for (engine::MeshRenderer* renderer : bodyMesh->GetComponentsInChildren<engine::MeshRenderer>())
        bodyRenderers.emplace_back(renderer);
    for (const auto& wheel : CarBackWheels)
        if (engine::Object* object = wheel.Get())
            for (engine::MeshRenderer* renderer : object->GetComponentsInChildren<engine::MeshRenderer>())
                bodyRenderers.emplace_back(renderer);
    OptimizeMeshes(bodyRenderers, *bodyMesh);
    for (const auto& wheel : CarFrontWheels) {
        engine::Object* object = wheel.Get();
        if (!object) continue;
        std::vector<engine::Ref<engine::MeshRenderer>> wheelRenderers;
        for (engine::MeshRenderer* renderer : object->GetComponentsInChildren<engine::MeshRenderer>())
            wheelRenderers.emplace_back(renderer);
        OptimizeMeshes(wheelRenderers, *object);
    }
}

// Builds one shadow-only mesh under `parent` from all given renderers. Poses are baked at the time
// of the call, so later movement of a part relative to `parent` does not show in the shadow.
void Car::OptimizeMeshes(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, engine::Object& parent) {
    std::vector<engine::MeshRenderer*> sources;
    for (const auto& handle : renderers)
        if (engine::MeshRenderer* renderer = handle.Get(); renderer && renderer->Mesh.Get())
            sources.push_back(renderer);
    // With nothing to merge, no empty proxy object is created.
    if (sources.empty()) return;

    engine::Object* proxy = engine::World::Current().CreateObject("SHADOW");
    proxy->SetParent(&parent, true);
    proxy->SetLocalPosition(engine::Vec3(0.0f));
    const glm::mat4 toParent = parent.WorldToLocal();
    std::vector<engine::MeshPiece> pieces;
    for (engine::MeshRenderer* renderer : sources) {
        // The visible part stops casting, as the merged mesh casts for it; otherwise the shadow
        // would be drawn twice.
        renderer->ShadowCasting = engine::ShadowMode::Off;
        const std::shared_ptr<engine::Mesh>& mesh = renderer->Mesh.Shared();
        for (int subMesh = 0; subMesh < mesh->SubMeshCount(); ++subMesh)
            pieces.push_back({mesh, subMesh, toParent * renderer->GetObject().LocalToWorld(), 0});
    }
    engine::MergedMesh merged = engine::MergeMeshes(pieces);
    auto* caster = proxy->AddComponent<engine::MeshRenderer>();
    // One material serves the whole merged mesh, whatever the parts use, which is enough for an
    // object that is never seen itself.
    if (!sources.front()->SharedMaterials().empty())
        caster->SetSharedMaterial(sources.front()->SharedMaterials().front());
    caster->ShadowCasting = engine::ShadowMode::ShadowsOnly;
    caster->SetMesh(merged.Mesh);
}
