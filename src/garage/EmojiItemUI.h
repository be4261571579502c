#pragma once

#include <memory>
#include <string_view>

class SpriteSet;

/// An emoji set as the garage offers it.
class EmojiItemUI {
public:
    /// The loaded emoji set named `name` in the settings' `emojis`, or null when there is none of that name.
    static std::shared_ptr<const SpriteSet> GetEmojiSet(std::string_view name);
};
