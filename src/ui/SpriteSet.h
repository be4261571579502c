#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"

#include <memory>
#include <string_view>
#include <vector>

/// The sprites of one kind of art (car cards, currencies, leagues, the frames of a flying coin...), looked up by
/// name so that screens never wire pictures one by one. A settings asset under `assets/settings/`.
class SpriteSet {
public:
    /// In lookup order; a sprite's name is the last part of its picture's path ("currencies/HC_Tier1" is
    /// "HC_Tier1").
    std::vector<engine::Asset<engine::Sprite>> Set;
    /// Frames per second when the set is played as an animation.
    float FPS = 0;
    /// Answered for a name the set does not hold. Optional.
    engine::Asset<engine::Sprite> Fallback;

    /// The first sprite whose name equals `name` ignoring case, else `Fallback` (which may be none).
    std::shared_ptr<engine::Sprite> Get(std::string_view name) const;
    /// The sprite's name as `Get` compares it.
    static std::string_view NameOf(const engine::Asset<engine::Sprite>& sprite);
};
