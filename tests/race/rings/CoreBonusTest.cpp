/*
 * Tests a CoreBonus, a trigger on the road that creeps along the track and boosts the player's car
 * on touch. The fixture builds the bonus by hand with a model and a collider, then lets the world
 * run one step. One test places it on the track and follows its movement; the other calls OnTouch
 * directly with the car's collider, so no real contact is needed.
 */
#include "../car/CarTrackFixture.h"

#include "engine/math/Random.h"
#include "engine/physics/ShapeColliders.h"
#include "model/CarLevelSettings.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/rings/CoreBonus.h"
#include "race/track/Track.h"

#include <gtest/gtest.h>

namespace {

/// A bonus on a straight road between walls 10 m either side of the centre line.
class Bonus : public testing::Test {
protected:
    CarTrackFixture fixture;
    CoreBonus* bonus = nullptr;

    void SetUp() override {
        fixture.LayCourse({}, 40, 600);
        engine::Object& object = *fixture.world.CreateObject("Bonus");
        // Kept inactive while its parts are linked, so that the bonus already has its model and
        // collider when it is switched on.
        object.SetActive(false);
        engine::Object& model = *fixture.world.CreateObject("Model", &object);
        bonus = object.AddComponent<CoreBonus>();
        bonus->MainObject = engine::Ref<engine::Object>(&model);
        auto* collider = object.AddComponent<engine::BoxCollider>();
        collider->SetTrigger(true);
        bonus->OwnCollider = engine::Ref<engine::Collider>(collider);
        object.SetActive(true);
        fixture.Run(1);
    }
};

TEST_F(Bonus, APlacedBonusKeepsToItsLaneAndCreepsForwardAtItsSpeed) {
    engine::Random::Seed(7);
    bonus->Place(engine::Ref<Track>(fixture.track), 0.2f);
    const engine::Vec3 start = bonus->GetObject().WorldPosition();
    // The walls' inner faces are 9.5 m out; the bonus keeps to the middle half of 90% of that.
    EXPECT_LE(std::abs(start.x), 0.9f * 9.5f / 2 + 1e-3f);
    fixture.Run(int(5 / CarTrackFixture::Step));
    const engine::Vec3 later = bonus->GetObject().WorldPosition();
    EXPECT_NEAR(later.x, start.x, 0.05f);
    // 2 m/s for 5 s would be 10 m; the bound leaves a metre for the start and the step size.
    EXPECT_GT(later.z - start.z, 9.0f) << "2 m/s for 5 s, at least a thousandth of the path a frame";
}

TEST_F(Bonus, TouchingItBoostsThePlayersCarOnce) {
    bonus->GetObject().SetWorldPosition({0, 0, 300}); // away from the car's start, where physics would touch it
    engine::Object& raceObject = *fixture.world.CreateObject("Race");
    auto* race = raceObject.AddComponent<ZoneRace>();
    Car& player = fixture.AddCar("ROOKIE", 1, 0, true);
    // The bonus acts for the player's car, which the race names here.
    race->playerCar = engine::Ref<Car>(&player);
    player.driftEndBoostTimer = 0;
    bonus->OnTouch(*player.CarCollider);
    EXPECT_TRUE(bonus->Collected);
    EXPECT_FLOAT_EQ(player.driftEndBoostTimer, player.settings->DriftBoostTime);
    // Set back to 0 so that a second boost would show; the bonus is already collected and must
    // leave it alone.
    player.driftEndBoostTimer = 0;
    bonus->OnTouch(*player.CarCollider);
    EXPECT_EQ(player.driftEndBoostTimer, 0.0f);
    fixture.Run(2);
    // Switched off but not destroyed, so the pointer can still be asked.
    EXPECT_FALSE(bonus->GetObject().ActiveSelf()) << "gone once its effect has played";
}

} // namespace
