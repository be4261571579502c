/*
 * Checks that the designer chart's steps hold, for each car row, one entry per level below the
 * row's top, in enumeration order.
 */
#include "core/HubWorld.h"

#include "meta/debug/DataDesign.h"
#include "model/Card.h"

#include <gtest/gtest.h>

using schema::MetaGame;
using testsupport::HubWorld;

namespace {

TEST(DesignerChart, EveryCarHasOneStepPerLevelBelowItsTopAndARowOfOneLevelHasNone) {
    HubWorld game;
    game.SpawnHub();
    MetaGame table = *Game::metaGame;
    auto cards = std::make_shared<MetaGame::Cards>(*table._Cards);
    // The rows are shared with the hub's table: the test changes copies.
    for (auto& row : cards->_Card)
        row = std::make_shared<MetaGame::Cards::Card>(*row);
    // A row of one level adds max(0, 1 - 1) = 0 steps, and a row of three levels adds 2, at levels
    // 1 and 2.
    cards->_Card[MetaGame::ROOKIE]->Levels = 1;
    cards->_Card[MetaGame::TAXI]->Levels = 3;
    table._Cards = cards;

    const std::vector<std::shared_ptr<Card>> steps = DataDesign::Steps(table);
    size_t expected = 0;
    for (const auto& row : cards->_Card)
        expected += size_t(std::max<int64_t>(0, row->Levels - 1));
    EXPECT_EQ(steps.size(), expected);
    std::vector<int32_t> taxi;
    int previous = -1;
    for (const std::shared_ptr<Card>& step : steps) {
        EXPECT_NE(step->type, MetaGame::ROOKIE);
        // Equal neighbours must pass, because a car with several steps repeats its type.
        EXPECT_GE(int(step->type), previous) << "cars in enumeration order";
        previous = int(step->type);
        if (step->type == MetaGame::TAXI) taxi.push_back(step->level);
    }
    EXPECT_EQ(taxi, (std::vector<int32_t>{1, 2}));
}

} // namespace
