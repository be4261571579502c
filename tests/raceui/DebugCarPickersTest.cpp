/*
 * Checks the debug views that list every car and chart how cars grow with their level. The picker
 * test reads the card list in pairs, one pair for each car. The chart tests first check the static
 * formulas with plain numbers, then build a cube by hand and compare its place and size with the
 * values of two neighbouring levels.
 */
#include "RaceScreensFixture.h"

#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "raceui/debug/DDCarLevel.h"
#include "raceui/debug/DDCarSelection.h"

#include <gtest/gtest.h>

#include <set>

using schema::MetaGame;

namespace {

class DebugCarPickers : public testsupport::RaceScreensFixture {};

} // namespace

TEST_F(DebugCarPickers, ThePickerListsEveryCarAtLevelOneAndAtItsTopLevelTheCarsToComeIncluded) {
    const std::vector<std::shared_ptr<Card>> cards = DDCarSelection::ListCards(*Game::metaGame);
    // Two cards for each car value from zero up to COMINGSOON itself, hence the plus one: 46 cars
    // give 92 cards.
    ASSERT_EQ(cards.size(), 2u * (size_t(MetaGame::COMINGSOON) + 1));
    EXPECT_EQ(cards.size(), 92u);
    std::set<MetaGame::ECard> cars;
    // The even index holds the car at level one and the odd index after it the same car at its top
    // level.
    for (size_t index = 0; index < cards.size(); index += 2) {
        EXPECT_EQ(cards[index]->type, cards[index + 1]->type);
        EXPECT_EQ(cards[index]->level, 1);
        EXPECT_EQ(cards[index + 1]->level, Game::metaGame->_Cards->GetCardSafe(cards[index]->type).Levels);
        cars.insert(cards[index]->type);
    }
    // A car listed in two pairs would collapse in the set and make it too small.
    EXPECT_EQ(cars.size(), size_t(MetaGame::COMINGSOON) + 1);
    EXPECT_TRUE(cars.count(MetaGame::COMINGSOON));
}

TEST_F(DebugCarPickers, ChartValuesGrowWithTheCardsRatiosFromTheLevelOneTuning) {
    // Level 1: the tuning itself, and handling 50 - 1.2 x top speed + 0.05 x force.
    EXPECT_FLOAT_EQ(DDCarLevel::HorsePower(2000.0f, 1.0f), 2000.0f);
    EXPECT_FLOAT_EQ(DDCarLevel::MaxSpeed(30.0f, 1.0f), 30.0f);
    EXPECT_FLOAT_EQ(DDCarLevel::Handling(2000.0f, 30.0f, 1.0f, 1.0f), 50.0f - 36.0f + 100.0f);
    // A card that gains 10 % horsepower and 5 % speed.
    EXPECT_FLOAT_EQ(DDCarLevel::HorsePower(2000.0f, 1.1f), 2200.0f);
    // Each ratio scales only its own term and the base of 50 stays fixed: 50 - 37.8 + 110 = 122.2.
    EXPECT_FLOAT_EQ(DDCarLevel::Handling(2000.0f, 30.0f, 1.1f, 1.05f), 1.05f * -36.0f + 50.0f + 1.1f * 100.0f);
}

TEST_F(DebugCarPickers, ACubeSitsBetweenTwoLevelsAndIsAsLargeAsTheStep) {
    // The chart's own pieces without its mesh, which only a renderer has.
    engine::Object* object = world.CreateObject("Step");
    DDCarLevel* cube = object->AddComponent<DDCarLevel>();
    cube->Cube = engine::Ref<engine::Object>(world.CreateObject("Cube", object));
    cube->Text = engine::Ref<engine::Text>(world.CreateObject("Label", object)->AddComponent<engine::Text>());
    auto card = std::make_shared<Card>(MetaGame::ROOKIE, *Game::metaGame);
    card->level = 2;
    cube->Assign(card);
    EXPECT_FALSE(cube->HasLabel()) << "only the first cube of a car's row is labelled";
    EXPECT_EQ(object->Name, "ROOKIE Level 2");
    // A card of level 2 stands for the step from level 2 to level 3, so both ends are needed.
    const float msFrom = DDCarLevel::GetMS(MetaGame::ROOKIE, 2), msTo = DDCarLevel::GetMS(MetaGame::ROOKIE, 3);
    const float hpFrom = DDCarLevel::GetHP(MetaGame::ROOKIE, 2), hpTo = DDCarLevel::GetHP(MetaGame::ROOKIE, 3);
    EXPECT_GT(msTo, msFrom) << "the shipped Rookie gets faster";
    // The cube is centred on the midpoint and as wide as the difference, so its sides lie on the
    // two levels. Speeds of 30 and 32 would give a centre of 31 and a width of 2, each times the
    // axis factor.
    EXPECT_NEAR(object->LocalPosition().x, (msFrom + msTo) * 0.5f * DDCarLevel::MSAxis, 1e-3f);
    EXPECT_NEAR(object->LocalPosition().z, (hpFrom + hpTo) * 0.5f * DDCarLevel::HPAxis, 1e-3f);
    EXPECT_NEAR(cube->Cube->LocalScale().x, (msTo - msFrom) * DDCarLevel::MSAxis, 1e-3f);
    EXPECT_NEAR(cube->Cube->LocalScale().z, (hpTo - hpFrom) * DDCarLevel::HPAxis, 1e-3f);
    card->level = 1;
    // The same cube is assigned again after the level change, so the label has to follow the
    // card's level and not the first assignment.
    cube->Assign(card);
    EXPECT_TRUE(cube->HasLabel());
    EXPECT_EQ(cube->Text->Content, "ROOKIE") << "the row's first cube names its car";
}
