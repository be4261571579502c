#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"

#include <cstdint>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

/// One line of a car's part bonuses: a modifier kind's icon and the sum of its values over the installed parts.
class PartSummaryItem : public ui::MPBehaviour<ui::MultiAssignment<std::string, int32_t>> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Value;

    void Assign(std::shared_ptr<ui::MultiAssignment<std::string, int32_t>> line) override;
};
