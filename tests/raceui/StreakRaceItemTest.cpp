/*
 * Binds the shipped streak cell to a multiplier and a reached flag, and checks the text and
 * colours that result. One cell is bound three times in a row, so a colour or text left over from
 * the binding before would show.
 */
#include "RaceScreensFixture.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "raceui/StreakRaceItem.h"
#include "ui/ColorSet.h"

#include <gtest/gtest.h>

namespace {

class StreakCell : public testsupport::RaceScreensFixture {};

// Turns the colour asset into the vector type that images and texts hold, so the two can be
// compared directly.
glm::vec4 Of(const engine::Asset<SimpleColor>& colour) {
    const engine::Color c = colour.Get()->color;
    return {c.R, c.G, c.B, c.A};
}

} // namespace

TEST_F(StreakCell, AReachedCellIsFilledAndRebindingItUnreachedSwitchesOnlyTheColours) {
    StreakRaceItem* cell = templates().Spawn("race/StreakRaceItem")->GetComponent<StreakRaceItem>();
    ASSERT_TRUE(cell && cell->BG && cell->Multiplier);
    // If both states had the same colour, the checks below would pass whichever one was applied.
    ASSERT_NE(Of(cell->FilledColorBG), Of(cell->NonFilledColorBG)) << "the shipped colours tell the states apart";
    ASSERT_NE(Of(cell->FilledColorText), Of(cell->NonFilledColorText));

    cell->Assign(std::make_shared<ui::MultiAssignment<int32_t, bool>>(1, true));
    EXPECT_EQ(cell->Multiplier->Content, "1x");
    EXPECT_EQ(cell->BG->Color, Of(cell->FilledColorBG));
    EXPECT_EQ(cell->Multiplier->Color, Of(cell->FilledColorText));

    // The number stays the same, so the flag alone accounts for the change.
    cell->Assign(std::make_shared<ui::MultiAssignment<int32_t, bool>>(1, false));
    EXPECT_EQ(cell->Multiplier->Content, "1x");
    EXPECT_EQ(cell->BG->Color, Of(cell->NonFilledColorBG));
    EXPECT_EQ(cell->Multiplier->Color, Of(cell->NonFilledColorText));

    cell->Assign(std::make_shared<ui::MultiAssignment<int32_t, bool>>(12, true));
    EXPECT_EQ(cell->Multiplier->Content, "12x");
}
