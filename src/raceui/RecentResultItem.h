#pragma once

#include "engine/scene/Ref.h"
#include "model/RecentResultData.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// One row of the recent results: rank, driver, car with its rarity frame and class, level and time; the player's
/// own row stands out.
class RecentResultItem : public ui::MPBehaviour<RecentResultData> {
public:
    engine::Ref<engine::Text> IdText;
    engine::Ref<engine::Object> IdBGOdd;
    engine::Ref<engine::Object> IdBGEven;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Image> CarFrame;
    engine::Ref<engine::Image> CarIcon;
    engine::Ref<engine::Image> CarTypeIcon;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Image> BG;
    glm::vec4 ColorOthers{1.0f};
    glm::vec4 ColorMe{1.0f};

    void Assign(std::shared_ptr<RecentResultData> row) override;
};
