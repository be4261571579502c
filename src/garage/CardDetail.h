#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "model/CarTypeTag.h"
#include "model/CardDetailData.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <utility>
#include <vector>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// One stat row of a card: its icon and label with a value (power, top speed, gains in green) or a bar of blocks
/// (durability), on a plain or lit ground.
class CardDetail : public ui::MPBehaviour<CardDetailData> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Title, Value;
    engine::Ref<engine::Image> NormalBG;
    engine::Ref<engine::Object> DoubleBG;              ///< Optional: the taller ground of a bar row.
    engine::Ref<engine::Object> BlockBar;              ///< Optional: holds the blocks of a bar row.
    engine::Ref<engine::Object> FullBlock, EmptyBlock; ///< Optional: hidden block templates.
    engine::Ref<engine::Object> Highlight;             ///< Optional: the shine over a highlighted row.
    /// The stat icons a row may name, each in a dark form (plain row) and a white one (lit row).
    std::vector<engine::Asset<engine::Sprite>> SpriteIcons;
    glm::vec4 NormalBGColor{1.0f}, HighlightedBGColor{1.0f};
    glm::vec4 NormalFontColor{1.0f}, HightlightedFontColor{1.0f};
    glm::vec4 NormalTitleColor{1.0f}, HightlightedTitleColor{1.0f};

    /// The bar's blocks in order, each with whether it is a full one.
    std::vector<std::pair<engine::Ref<engine::Object>, bool>> blocks;

    void Assign(Data conf) override;
    using ui::MPBehaviour<CardDetailData>::Assign;

private:
    void BuildBlocks(int maxBlocks, int currentBlocks);
};

/// A tag of a car with stars, such as a rating of its handling.
class StarTag : public ui::MPBehaviour<CarTypeTag> {
public:
    engine::Ref<engine::Text> TagText;
    std::vector<engine::Ref<engine::Image>> Stars;

    void Assign(Data conf) override;
    using ui::MPBehaviour<CarTypeTag>::Assign;
};

/// A plain tag of a car; its ground tells a legendary look or a lucky-wheel car from the others.
class NormalTag : public ui::MPBehaviour<CarTypeTag> {
public:
    engine::Ref<engine::Text> TagText;
    engine::Ref<engine::Image> BG;
    engine::Asset<engine::Sprite> NormalSprite, LegendarySprite, LuckyWheelSprite;
    glm::vec4 NormalColor{1.0f}, LegendaryColor{1.0f}, LuckyWheelColor{1.0f};

    void Assign(Data conf) override;
    using ui::MPBehaviour<CarTypeTag>::Assign;
};
