/*
 * Saves test races through CarRecordSave and reads them back by the start of their names, in a
 * HubWorld with its own data folder. Saving works only while the static DeveloperTools::On is set,
 * so the first test turns it on for its saves and its load and off again. The second puts a
 * damaged file straight into the folder and expects a logged error and an empty list.
 */
#include "core/HubWorld.h"

#include "core/DeveloperTools.h"
#include "race/replay/CarRecordSave.h"
#include "support/ExpectedErrors.h"

#include <gtest/gtest.h>

using schema::MetaGame;
using testsupport::HubWorld;

namespace {

std::shared_ptr<CarRecordSave> Race(MetaGame::ECard car, float time) {
    // The last byte lies above 127, so the round trip also covers values that a signed byte could
    // not hold.
    return std::make_shared<CarRecordSave>(MetaGame::League2, 0, 1, 0, time, time + 1, car, "", "", 3, "",
                                           std::shared_ptr<UserAdditionalData>(), std::vector<uint8_t>{1, 2, 3, 250});
}

TEST(TestRaces, AreKeptOnlyWithTheDeveloperSwitchAndReadBackByZonePrefixSkippingCarsToCome) {
    HubWorld game;
    Race(MetaGame::ROOKIE, 30)->SaveLocalDebug("Zone1_ROOKIE_LVL3");
    EXPECT_TRUE(CarRecordSave::LoadAllLocalDebug("Zone1").empty()) << "nothing kept without the switch";

    DeveloperTools::On = true;
    Race(MetaGame::ROOKIE, 30)->SaveLocalDebug("Zone1_ROOKIE_LVL3");
    Race(MetaGame::TAXI, 31)->SaveLocalDebug("Zone10_TAXI_LVL3");
    Race(MetaGame::ROOKIE, 32)->SaveLocalDebug("Zone2_ROOKIE_LVL3");
    Race(MetaGame::COMINGSOON, 33)->SaveLocalDebug("Zone1_COMINGSOON_LVL3");
    // A second save of the same name replaces the first.
    Race(MetaGame::ROOKIE, 29)->SaveLocalDebug("Zone1_ROOKIE_LVL3");
    const std::vector<std::shared_ptr<CarRecordSave>> zone1 = CarRecordSave::LoadAllLocalDebug("Zone1");
    // Switched off before the first ASSERT, which would leave the test at once and pass the switch
    // on to later ones.
    DeveloperTools::On = false;

    ASSERT_EQ(zone1.size(), 2u) << "Zone1 and Zone10, not Zone2 nor the car to come";
    // Names are compared by character, and '0' comes before '_'.
    EXPECT_EQ(zone1[0]->car, MetaGame::TAXI) << "in name order: Zone10_ before Zone1_";
    EXPECT_EQ(zone1[1]->car, MetaGame::ROOKIE);
    EXPECT_FLOAT_EQ(zone1[1]->time, 29);
    EXPECT_EQ(zone1[1]->data, (std::vector<uint8_t>{1, 2, 3, 250}));
}

TEST(TestRaces, ABrokenFileGivesAnEmptyList) {
    HubWorld game;
    testsupport::ExpectedErrors errors;
    game.Folder.Sub("DebugReplays").Replace("Zone3_ROOKIE_LVL1.skreplay", "{ not json");
    EXPECT_TRUE(CarRecordSave::LoadAllLocalDebug("Zone3").empty());
    EXPECT_TRUE(errors.Contains("Test races of Zone3 not read"));
}

} // namespace
