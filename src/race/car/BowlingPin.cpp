/*
 * Scores a pin's first non-ground contact for the player's car, using the ground layer index that
 * creation looks up before contacts are compared with it.
 */
#include "race/car/BowlingPin.h"

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"

COMPONENT(BowlingPin);

void BowlingPin::OnCreate() {
    active = true;
    groundLayer = engine::PhysicsSystem::Of(engine::World::Current()).LayerIndex("Ground");
}

void BowlingPin::OnHit(const engine::Contact& contact) {
    if (!active || !contact.Other || contact.OtherObject().Layer == groundLayer) return;
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    if (Car* player = race ? race->playerCar.Get() : nullptr) {
        // Without an audio system only the sound is skipped; the point still counts.
        if (auto* audio = engine::World::Current().Get<engine::AudioSystem>())
            audio->PlayGroupAt("Pin", GetObject().WorldPosition(), 1.0f);
        player->SetIndividualChallengeScore(player->IndividualChallengeScore() + 1);
    }
    // Cleared even when no race or player car was found, so that contact uses up the pin without
    // scoring.
    active = false;
}
