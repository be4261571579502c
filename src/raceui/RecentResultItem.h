#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Ref.h"
#include "model/RecentResultData.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

namespace engine {
class Image;
class Object;
struct Sprite;
class Text;
} // namespace engine

/// One row of the recent results: rank, driver, car with its rarity frame and class, level and time; the player's
/// own row stands out.
class RecentResultItem : public ui::MPBehaviour<RecentResultData> {
public:
    /// The rank, drawn over the odd or the even rank disc.
    engine::Ref<engine::Text> IdTextOdd;
    engine::Ref<engine::Text> IdTextEven;
    engine::Ref<engine::Object> IdBGOdd;
    engine::Ref<engine::Object> IdBGEven;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Image> CarFrame;
    engine::Ref<engine::Image> CarIcon;
    engine::Ref<engine::Image> CarTypeIcon;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Image> BG;
    engine::Asset<engine::Sprite> BGOthers; ///< The row of another player.
    engine::Asset<engine::Sprite> BGMe;     ///< The player's own row.
    glm::vec4 ColorOthers{1.0f};
    glm::vec4 ColorMe{1.0f};

    void Assign(std::shared_ptr<RecentResultData> row) override;
};
