#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Text helpers. Texts are UTF-8 in std::string; lengths, indexes and cuts the game states ("128
/// characters") count UTF-16 code units, as the game's rules were written for them. Invalid UTF-8 reads
/// as U+FFFD, one per maximal ill-formed sequence.

/// Length in UTF-16 code units: 1 for most characters, 2 for those beyond U+FFFF (most emoji).
int Utf16Length(std::string_view utf8);
/// Up to length UTF-16 units from start (both clamped to the text). A cut through a surrogate pair
/// writes U+FFFD for the half that remains.
std::string Utf16Substring(std::string_view utf8, int start, int length);
std::string Utf16Substring(std::string_view utf8, int start);
/// UTF-16 index of the first occurrence of needle at or after start, or -1. An empty needle is found at
/// start.
int Utf16IndexOf(std::string_view utf8, std::string_view needle, int start = 0);

std::u16string ToUtf16(std::string_view utf8);
/// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view utf16);
/// Appends code point as UTF-8 (surrogates and values beyond U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

/// Number of user-perceived characters: a flag, a family emoji or a letter with its accents is one.
int GraphemeCount(std::string_view utf8);
/// The first `count` user-perceived characters of the text, the whole text when it has no more.
std::string FirstGraphemes(std::string_view utf8, int count);

/// Unicode simple case mapping, one character at a time ("ß" stays "ß").
std::string ToUpper(std::string_view utf8);
std::string ToLower(std::string_view utf8);

/// Negative, zero or positive as a sorts before, with or after b by UTF-16 code units.
int CompareOrdinal(std::string_view a, std::string_view b);
/// The same after mapping both to upper case.
int CompareIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// Version texts compared byte by byte, not as numbers: "0.76" sorts after "0.100" and before "0.8".
/// Saves depend on this order.
int CompareVersionText(std::string_view a, std::string_view b);

/// ASCII blanks (space, tab, CR, LF, VT, FF) removed from both ends.
std::string_view Trim(std::string_view text);

enum class ParseMode {
    Strict,  ///< Blanks, an optional sign and digits, and nothing else.
    Lenient, ///< Blanks, an optional sign and digits; whatever follows the digits is ignored.
};
/// Decimal integers. Nothing for text without digits and for values out of range.
std::optional<int32_t> ParseInt32(std::string_view text, ParseMode mode = ParseMode::Strict);
std::optional<int64_t> ParseInt64(std::string_view text, ParseMode mode = ParseMode::Strict);

/// A new random identifier "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower-case hex, from the system's
/// cryptographically secure source.
std::string NewGuid();

} // namespace engine
