/*
 * Checks how a car is set up, bound to a card, scored and restarted, without driving it. The tests
 * lay a plain straight first, because AddCar takes the start place, the direction and the track
 * from it. AddCar already calls Init and Assign, so the checks begin with a car that is ready.
 */
#include "CarTrackFixture.h"

#include "engine/physics/Rigidbody.h"
#include "model/CarLevelSettings.h"
#include "model/Card.h"
#include "race/car/Car.h"

#include <gtest/gtest.h>

TEST(CarSetup, AssigningRaisesACardOfLevelZeroToOneAndASecondAssignmentKeepsTheFirstTuning) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 100);
    Car& car = fixture.AddCar("ROOKIE", 0, 1, true);
    EXPECT_EQ(fixture.cards.back()->level, 1) << "the card keeps the raised level";
    const std::shared_ptr<CarLevelSettings> first = car.settings;
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(car.body->Mass, first->Mass) << "the body takes the tuning's mass";

    // A copy, so that raising it to level 20 leaves the card the car was given at level 1.
    auto better = std::make_shared<Card>(*fixture.cards.back());
    better->level = 20;
    car.Assign(better);
    EXPECT_EQ(car.settings, first);
    EXPECT_EQ(car.AssignedTo(), better) << "but the car is bound to the new card";
}

TEST(CarSetup, TheChallengeScoreIgnoresChangesAfterTheFinish) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 100);
    Car& car = fixture.AddCar("ROOKIE", 1, 0, true);
    car.SetIndividualChallengeScore(12);
    EXPECT_FLOAT_EQ(car.IndividualChallengeScore(), 12);
    car.finished = 1;
    car.SetIndividualChallengeScore(20);
    EXPECT_FLOAT_EQ(car.IndividualChallengeScore(), 12);
}

TEST(CarSetup, InitPreparesTheSlotAndThePlayersSpeedTexts) {
    CarTrackFixture fixture;
    fixture.LayCourse({}, 40, 100);
    Car& player = fixture.AddCar("ROOKIE", 1, 0, true);
    // Both cars are driven by the computer, so it is slot 0, not the AI flag, that marks the
    // player's car.
    Car& opponent = fixture.AddCar("ROOKIE", 1, 1, true);
    EXPECT_EQ(player.idx, 0);
    EXPECT_TRUE(player.Inited);
    ASSERT_EQ(player.speedTable.size(), 1024u);
    EXPECT_EQ(player.speedTable[97], "97");
    EXPECT_TRUE(opponent.speedTable.empty()) << "only the player's car shows its speed";
    player.Restart();
    EXPECT_EQ(player.idx, -1) << "a restart waits for the start sequence to set the car up again";
    EXPECT_EQ(player.finished, 0);
}
