#pragma once

#include <cstdint>
#include <string>
#include <utility>

/// One stat row of the card screens: a text row, or a row of blocks (durability).
class CardDetailData {
public:
    std::string Icon; ///< Sprite name.
    std::string Type; ///< The row's label.
    std::string Value;
    int32_t MaxBlocks = 0;
    int32_t CurrentBlocks = 0;
    bool Highlight = false;

    CardDetailData(std::string icon, std::string label, std::string value, bool highlight)
        : Icon(std::move(icon)), Type(std::move(label)), Value(std::move(value)), Highlight(highlight) {}
    CardDetailData(std::string icon, std::string label, int32_t maxBlocks, int32_t currentBlocks, bool highlight)
        : Icon(std::move(icon)), Type(std::move(label)), MaxBlocks(maxBlocks), CurrentBlocks(currentBlocks),
          Highlight(highlight) {}
};
