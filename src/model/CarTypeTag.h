#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One tag of a car on its card details, read from the text under "Tags_" + the car's name.
class CarTypeTag {
public:
    std::string tag;         ///< The text shown.
    int32_t star = 0;        ///< Above 0: shown with that many stars.
    bool legendary = false;  ///< Not stored: added by the card details.
    bool luckywheel = false; ///< Not stored: added by the card details.
};

/// The tag list as the text holds it: tag objects separated by commas, with `*` for every double quote.
class CarTypeTagsWrapper {
public:
    std::vector<CarTypeTag> tags;

    /// The tags of such a text; a text that does not read gives none, with a warning.
    static std::vector<CarTypeTag> Parse(std::string_view text);
};
