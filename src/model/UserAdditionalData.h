#pragma once

#include <string>
#include <vector>

/// The look of a player's car as others see it: in replays, leaderboards, challenge entries and auction buyers.
class UserAdditionalData {
public:
    std::string skin;
    std::string smoke;
    std::string emoji;              ///< Emoji set.
    std::vector<std::string> parts; ///< Ids of the fitted parts.
};
