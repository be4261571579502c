#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The look of a player's car as others see it: in replays, leaderboards, challenge entries and auction buyers.
/// It travels as JSON text inside those records; an empty text means no appearance.
class UserAdditionalData {
public:
    std::string skin;
    std::string smoke;
    std::string emoji;              ///< Emoji set.
    std::vector<std::string> parts; ///< Ids of the fitted parts.

    std::string ToJsonText() const;
    /// Null for an empty text; throws `engine::DataError` for text that does not read.
    static std::shared_ptr<UserAdditionalData> FromJsonText(std::string_view text);
};
