#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A stretch of text in one style, from markup or set by a caller.
struct TextRun {
    uint32_t Start = 0;            ///< Byte offset into the plain text.
    uint32_t End = 0;              ///< Byte offset one past the run.
    std::optional<Color32> Colour; ///< Replaces the settings' colour.
    std::optional<float> Size;     ///< Pixels per em; scaled along with the base size by best fit.
    float SizeFactor = 1;          ///< Times the size.
    bool Bold = false;
    bool Italic = false;

    bool SameStyle(const TextRun& other) const;
};

/// Text without its markup, and runs of style that cover it from start to end without gaps.
struct StyledText {
    std::string Text;
    std::vector<TextRun> Runs;

    /// The whole text in one run of the settings' style.
    static StyledText Plain(std::string_view text);
    /// Reads `<color=#RRGGBB>`, `<color=#RRGGBBAA>`, `<size=N>`, `<b>`, `<i>` and their closing tags, which
    /// nest. A tag that is not well formed, or a closing tag with nothing of its kind open, stays in the text
    /// as written, so a stray "<" in a player's name shows as itself.
    static StyledText Parse(std::string_view markup);
};

} // namespace engine
