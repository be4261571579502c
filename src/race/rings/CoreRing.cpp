/*
 * Runs a collectible from its idle spin through pickup to switching itself off. OnTouch only
 * records the pickup through Collect; the next OnFrame calls ShowPickup, which changes the model,
 * collider, effect and sound. While the model is active, OnFrame spins it and applies the magnet;
 * once it is hidden, the Collected flag tells a taken collectible from one that is merely out of
 * view.
 */
#include "race/rings/CoreRing.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/audio/AudioSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/RaceRecordingUI.h"

#include <algorithm>

COMPONENT(CoreRing, FIELDS(type, OPTIONAL(RotationSpeed), OwnCollider, MainObject, CollectEffect));

namespace {

/// The replay viewer records its runs with the pickups louder.
constexpr float ReplaySoundVolume = 2.5f;
/// Squared metres of distance at which the magnet's pull reaches its reach's strength over 8.
constexpr float MagnetFalloff = 8;

// In the replay viewer its own switch turns the magnet on; otherwise, there too, the profile's
// collection decides.
bool MagnetActive() {
    if (LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY && RaceRecordingUI::MagnetMode) return true;
    const GamePlayer* profile = Game::gamePlayer.get();
    return profile && profile->RaceCollection && profile->RaceCollection->Magnet;
}

} // namespace

void CoreRing::OnCreate() {
    if (engine::ParticleSystem* effect = CollectEffect.Get()) effect->GetObject().SetActive(false);
    if (!zoneRace) zoneRace = ui::Singleton<ZoneRace>::Instance();
}

void CoreRing::OnFrame() {
    // This comes first so that a pickup hides the model before the test below, and a taken
    // collectible is neither spun nor pulled again.
    ShowPickup();
    engine::Object* model = MainObject.Get();
    if (model && model->ActiveSelf()) {
        // The angle comes from absolute game time, so a model that was hidden for a while comes
        // back in step with its neighbours.
        model->SetLocalEulerAngles({0, RotationOffset + RotationSpeed * engine::Time::GameTime(), 0});
        ZoneRace* race = zoneRace.Get();
        if (MagnetActive() && race && race->playerCar) GetCloserToCar(*race->playerCar);
        return;
    }
    // An inactive model without a pickup is just culled, and its object must stay active to be
    // shown later.
    if (!Collected) return;
    const engine::ParticleSystem* effect = CollectEffect.Get();
    const float duration = effect ? effect->Duration() : 0.0f;
    if (engine::Time::GameTime() - collectedTime > duration) GetObject().SetActive(false);
}

void CoreRing::GetCloserToCar(const Car& car) {
    const engine::Vec3 toCar = car.GetObject().WorldPosition() - GetObject().WorldPosition();
    const float squared = glm::dot(toCar, toCar);
    // The reach is compared with a squared distance, so 192 means about 13.9 m. A distance of zero
    // has no direction to normalise.
    if (squared >= MagnetReach || squared <= 0) return;
    // The pull is a speed: 192 m/s up to a squared distance of 8, 96 m/s at 4 m (16 / 8 = 2), and
    // about 8 m/s at the edge of the reach.
    const float pull = MagnetReach / std::max(1.0f, squared / MagnetFalloff);
    GetObject().SetWorldPosition(GetObject().WorldPosition() +
                                 glm::normalize(toCar) * pull * engine::Time::DeltaTime());
}

void CoreRing::OnTouch(engine::Collider& other) {
    // Two touches can arrive in one physics step: the first one takes it.
    if (Collected) return;
    Car* car = other.GetObject().GetComponentInParent<Car>();
    if (!car) return;
    // Any car takes the collectible, even with no race controller; the gem time and the HUD count
    // are for the player's car alone.
    Collect(*car);
    ZoneRace* race = zoneRace.Get();
    if (!race || race->playerCar.Get() != car) return;
    if (type == Type::GEM) car->CollectedGem = engine::Time::GameTime();
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->AddCollectible(type);
}

void CoreRing::Collect(Car&) {
    Collected = true;
    PickupToShow = true;
    collectedTime = engine::Time::GameTime();
}

void CoreRing::ShowPickup() {
    if (!PickupToShow) return;
    PickupToShow = false;
    // Touches after the pickup change nothing: the trigger goes with the model, outside the physics step.
    if (engine::Collider* own = OwnCollider.Get()) own->SetEnabled(false);
    if (engine::Object* model = MainObject.Get()) model->SetActive(false);
    if (engine::ParticleSystem* effect = CollectEffect.Get()) effect->GetObject().SetActive(true);
    const float volume = LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY ? ReplaySoundVolume : 1.0f;
    if (auto* audio = engine::World::Current().Get<engine::AudioSystem>())
        audio->PlayGroupAt("Ring", GetObject().WorldPosition(), volume);
}
