#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Arabic made ready for the layout, which joins its letters and orders it right to left itself.
struct ArabicShaping {
    struct Options {
        bool showTashkeel = false; ///< Off drops the vowel marks (tashkeel), which many fonts place badly.
        /// Arabic-Indic digits in place of 0 to 9, in the words only: a markup tag ("<size=28>") and a
        /// placeholder ("{0}") keep theirs, or they would no longer be read as such.
        bool useHinduNumbers = false;
    };

    /// The text in reading order with the options applied (vowel marks, digits), for a layout that joins the
    /// letters and orders each line itself: it breaks the lines where the words end, reads them downwards and
    /// stands a wrapped right-to-left paragraph against the right edge (`TextSystem::Layout`).
    static std::string ForLayout(std::string_view text, Options options);
    /// Whether the text holds an Arabic letter (presentation forms count).
    static bool HasArabicLetters(std::string_view text);
};

} // namespace engine
