#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"

#include <cstdint>

namespace engine {
class Image;
class Text;
} // namespace engine
class SimpleColor;

/// One cell of a streak chest's row of win multipliers ("1x", "2x", ...): bound to the multiplier and whether the
/// player's streak has reached it, which the filled colours show.
class StreakRaceItem : public ui::MPBehaviour<ui::MultiAssignment<int32_t, bool>> {
public:
    engine::Ref<engine::Image> BG;
    engine::Ref<engine::Text> Multiplier;
    engine::Asset<SimpleColor> FilledColorBG;
    engine::Asset<SimpleColor> FilledColorText;
    engine::Asset<SimpleColor> NonFilledColorBG;
    engine::Asset<SimpleColor> NonFilledColorText;

    void Assign(std::shared_ptr<ui::MultiAssignment<int32_t, bool>> cell) override;
};
