#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine
class PartInstance;
class PartsConfig;

/// One line of part bonuses: a modifier kind's icon, its name and its value, for one part or summed over a car's.
class PartSummaryItem : public ui::MPBehaviour<ui::MultiAssignment<std::string, int32_t>> {
public:
    using Line = ui::MultiAssignment<std::string, int32_t>;

    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Value;
    engine::Ref<engine::Text> Property; ///< Optional: the kind's name.
    float PairGap = 8.0f;               ///< Canvas units between icon and value when the name is hidden.

    void Assign(std::shared_ptr<Line> line) override;
    using ui::MPBehaviour<Line>::Assign;
    /// Shows or hides the kind's name. Without it the icon and the value stand together in the middle of the pill,
    /// rather than at its two ends with nothing between them.
    void ShowName(bool named);

private:
    /// Where the template put the icon and the value along x, read before the first change.
    struct Design {
        float iconAnchor = 0.0f;
        float iconX = 0.0f;
        float valueAnchor = 0.0f;
        float valueX = 0.0f;
    };
    std::optional<Design> design;
    bool named = true;

    /// Places the pair for the value's current text.
    void PlacePair();
};

/// A list of bonus lines, after the list's fixed children.
class PartModifierSection : public ui::MPBehaviour<std::vector<std::shared_ptr<PartSummaryItem::Line>>> {
public:
    std::vector<engine::Ref<PartSummaryItem>> items;
    int32_t Offset = 0; ///< Sibling place of the first line.
    /// With more lines than this, each shows its icon and value only, so that a row keeps them all; 0: always named.
    int32_t NamedLines = 0;

    void Assign(Data conf) override;
    using ui::MPBehaviour<std::vector<std::shared_ptr<PartSummaryItem::Line>>>::Assign;

    /// The bonuses of `parts` summed by modifier kind, in the order the kinds first appear; a modifier id that no
    /// definition carries adds nothing.
    static std::vector<std::shared_ptr<PartSummaryItem::Line>>
    SumLines(const std::vector<std::shared_ptr<PartInstance>>& parts, const PartsConfig& config);
};
