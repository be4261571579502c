#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Image;
}
class SpriteSet;

/// A searching icon (looking for an opponent, a server): plays the frames of `Anim` over and over, in a new colour
/// each round, never the same colour twice in a row.
class SearchingAnimation : public engine::Component {
public:
    engine::Ref<engine::Image> Icon;
    engine::Asset<SpriteSet> Anim;
    /// Frames a second.
    float Fps = 12.0f;
    /// At least one.
    std::vector<glm::vec4> colors;

    void OnFrame() override;

private:
    float animFrame = 0;
    int prevFrame = 1000;
    int prevColor = -1;
};
