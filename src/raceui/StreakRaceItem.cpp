/*
 * Colours and labels one multiplier cell from its assigned pair: the number becomes the text, and
 * the flag picks the filled or the unfilled colours for background and label alike.
 */
#include "raceui/StreakRaceItem.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "ui/ColorSet.h"

#include <string>

COMPONENT(StreakRaceItem, BASE(ui::MPBehaviour<>),
          FIELDS(BG, Multiplier, FilledColorBG, FilledColorText, NonFilledColorBG, NonFilledColorText));

namespace {

// An unset colour asset gives opaque white, so the cell stays visible.
glm::vec4 ColourOf(const engine::Asset<SimpleColor>& colour) {
    const SimpleColor* shared = colour.Get();
    if (!shared) return glm::vec4(1.0f);
    return {shared->color.R, shared->color.G, shared->color.B, shared->color.A};
}

} // namespace

void StreakRaceItem::Assign(std::shared_ptr<ui::MultiAssignment<int32_t, bool>> cell) {
    MPBehaviour::Assign(cell);
    // Clearing the assignment leaves the last look in place.
    if (!cell) return;
    const bool filled = cell->Assignment2();
    if (engine::Image* background = BG.Get()) background->SetColor(ColourOf(filled ? FilledColorBG : NonFilledColorBG));
    if (engine::Text* label = Multiplier.Get()) {
        label->SetColor(ColourOf(filled ? FilledColorText : NonFilledColorText));
        // A multiplier of 3 reads "3x".
        label->SetText(std::to_string(cell->Assignment1()) + "x");
    }
}
