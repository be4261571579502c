#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Arabic prepared for text that is drawn as it comes (`TextSettings::VisualOrder`): each letter in the
/// presentation form its neighbours call for, and the text in display order. A text of several lines comes out
/// with its lines in reverse, for a text box whose lines stack upwards (negative line spacing): then both the
/// lines a box wraps and the lines the text already has read from the top. Markup tags that open and close a line
/// stay around its shaped words; a line without Arabic letters (a figure with its markup) keeps its order, and a
/// text without any keeps its lines in order too (it is drawn downwards, see `CodeExtensions::SetText`).
struct ArabicShaping {
    struct Options {
        bool showTashkeel = false; ///< Off drops the vowel marks (tashkeel), which many fonts place badly.
        /// Arabic-Indic digits in place of 0 to 9, in the words only: a markup tag ("<size=28>") and a
        /// placeholder ("{0}") keep theirs, or they would no longer be read as such.
        bool useHinduNumbers = false;
    };

    static std::string ForDisplay(std::string_view text, Options options);
    /// Whether the text holds an Arabic letter (presentation forms count).
    static bool HasArabicLetters(std::string_view text);
};

} // namespace engine
