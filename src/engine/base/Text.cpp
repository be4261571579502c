/*
 * Decodes, re-encodes, compares and parses UTF-8 text, and makes random identifiers. Functions
 * that look at characters run through ForEachCodePoint, which calls DecodeUtf8 until the text is
 * used up, so broken bytes reach them as U+FFFD; AppendUtf8 is the way back to bytes. Lengths,
 * positions and ordinal order are counted in UTF-16 units, while the grapheme functions ask
 * utf8proc where a visible character ends. The integer parsers share one routine that checks the
 * range before it takes a digit. No state is kept between calls.
 */
#include "engine/base/Text.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace engine {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t firstSupplementary = 0x10000;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decodes one character at pos and moves past it. An ill-formed sequence yields U+FFFD and consumes its
// longest valid-looking start (at least one byte), as Unicode recommends.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    const unsigned char lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int continuationCount;
    char32_t codePoint;
    // Range allowed for the next byte. Some leads narrow it for the first continuation byte only,
    // and the loop then widens it again. E2 82 AC decodes as 0x2, 0x82, 0x20AC.
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuationCount = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuationCount = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) lowest = 0xA0;  // overlong
        if (lead == 0xED) highest = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuationCount = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) lowest = 0x90;  // overlong
        if (lead == 0xF4) highest = 0x8F; // beyond U+10FFFF
    } else {
        // Stray continuation bytes and leads that no well-formed text contains: 80 to C1 and F5 to
        // FF.
        return replacementCharacter;
    }
    for (int i = 0; i < continuationCount; ++i) {
        if (pos >= text.size()) return replacementCharacter;
        const unsigned char next = static_cast<unsigned char>(text[pos]);
        // The offending byte is not consumed, so it is decoded afresh next time: E2 41 gives
        // U+FFFD and then "A".
        if (next < lowest || next > highest) return replacementCharacter;
        lowest = 0x80;
        highest = 0xBF;
        codePoint = (codePoint << 6) | (next & 0x3F);
        ++pos;
    }
    return codePoint;
}

template <class Visit>
void ForEachCodePoint(std::string_view utf8, Visit visit) {
    size_t pos = 0;
    while (pos < utf8.size())
        visit(DecodeUtf8(utf8, pos));
}

int Utf16Units(char32_t c) {
    return c >= firstSupplementary ? 2 : 1;
}

template <class Map>
std::string MapCodePoints(std::string_view utf8, Map map) {
    std::string out;
    out.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](char32_t c) { AppendUtf8(out, map(c)); });
    return out;
}

int SignOf(int value) {
    return (value > 0) - (value < 0);
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Skips leading blanks, takes one optional sign, then digits. Returns nothing when there are no
// digits or the value leaves min to max. Outside Strict mode, whatever follows the digits is
// ignored.
std::optional<int64_t> ParseInteger(std::string_view text, ParseMode mode, int64_t min, int64_t max) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const size_t digitsStart = pos;
    // Largest magnitude allowed for this sign. Adding one before negating keeps the lowest int64_t
    // from overflowing.
    const uint64_t limit = negative ? uint64_t(-(min + 1)) + 1 : uint64_t(max);
    uint64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const unsigned digit = unsigned(text[pos] - '0');
        // Tests before multiplying, so magnitude cannot wrap. With limit 2147483647 and 214748364
        // read so far, a 7 passes because 2147483640 / 10 is 214748364, while an 8 leaves
        // 214748363 and is refused.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (pos == digitsStart) return std::nullopt;
    if (mode == ParseMode::Strict) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos != text.size()) return std::nullopt;
    }
    if (!negative) return int64_t(magnitude);
    // Negates in two steps because 2^63 does not fit in int64_t.
    return magnitude == 0 ? 0 : -int64_t(magnitude - 1) - 1;
}

} // namespace

// Surrogates and values past U+10FFFF are replaced first, so what is appended is well-formed
// UTF-8.
void AppendUtf8(std::string& out, char32_t c) {
    if (IsSurrogate(c) || c > 0x10FFFF) c = replacementCharacter;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < firstSupplementary) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

int Utf16Length(std::string_view utf8) {
    int length = 0;
    ForEachCodePoint(utf8, [&](char32_t c) { length += Utf16Units(c); });
    return length;
}

// Negative start and length count as zero. A character above U+FFFF fills two units, and if the
// range cuts it in half, U+FFFD takes its place. The bounds are 64-bit because start plus
// INT32_MAX, as the shorter overload passes, would overflow an int.
std::string Utf16Substring(std::string_view utf8, int start, int length) {
    const int64_t first = start < 0 ? 0 : start;
    const int64_t end = first + (length < 0 ? 0 : length);
    std::string out;
    int64_t index = 0;
    ForEachCodePoint(utf8, [&](char32_t c) {
        const int units = Utf16Units(c);
        const int64_t last = index + units - 1;
        const bool startsInside = index >= first && index < end;
        const bool endsInside = last >= first && last < end;
        if (startsInside && endsInside) {
            AppendUtf8(out, c);
        } else if (startsInside || endsInside) {
            AppendUtf8(out, replacementCharacter);
        }
        index += units;
    });
    return out;
}

std::string Utf16Substring(std::string_view utf8, int start) {
    return Utf16Substring(utf8, start, INT32_MAX);
}

// The start and the result are UTF-16 positions. An empty needle is found at start, even at the
// very end.
int Utf16IndexOf(std::string_view utf8, std::string_view needle, int start) {
    const std::u16string haystack = ToUtf16(utf8);
    if (start < 0 || size_t(start) > haystack.size()) return -1;
    const size_t found = haystack.find(ToUtf16(needle), size_t(start));
    return found == std::u16string::npos ? -1 : int(found);
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](char32_t c) {
        if (c < firstSupplementary) {
            out += char16_t(c);
            return;
        }
        // Splits the 20-bit offset into two halves of ten bits: U+1F600 has offset 0xF600 and
        // becomes D83D DE00.
        const char32_t offset = c - firstSupplementary;
        out += char16_t(0xD800 + (offset >> 10));
        out += char16_t(0xDC00 + (offset & 0x3FF));
    });
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
        const bool pairFollows = i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
        if (isHigh && pairFollows) {
            AppendUtf8(out, firstSupplementary + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, IsSurrogate(unit) ? replacementCharacter : unit);
        }
    }
    return out;
}

// The first code point opens a cluster without asking utf8proc. The state must live across the
// whole text, because breaks inside flags and joined emoji depend on more than the two
// neighbouring code points.
int GraphemeCount(std::string_view utf8) {
    int count = 0;
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    ForEachCodePoint(utf8, [&](char32_t c) {
        if (count == 0 || utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous), utf8proc_int32_t(c), &state)) {
            ++count;
        }
        previous = c;
    });
    return count;
}

// Counts clusters as GraphemeCount does and copies code points while the current cluster is within
// count. A count of zero or less gives an empty string.
std::string FirstGraphemes(std::string_view utf8, int count) {
    std::string kept;
    int seen = 0;
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    ForEachCodePoint(utf8, [&](char32_t c) {
        if (seen == 0 || utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous), utf8proc_int32_t(c), &state))
            ++seen;
        previous = c;
        if (seen <= count) AppendUtf8(kept, c);
    });
    return kept;
}

std::string ToUpper(std::string_view utf8) {
    // utf8proc maps the sharp s to the rare capital sharp s; the standard simple mapping leaves it alone.
    constexpr char32_t sharpS = 0xDF;
    return MapCodePoints(utf8,
                         [](char32_t c) { return c == sharpS ? c : char32_t(utf8proc_toupper(utf8proc_int32_t(c))); });
}

std::string ToLower(std::string_view utf8) {
    return MapCodePoints(utf8, [](char32_t c) { return char32_t(utf8proc_tolower(utf8proc_int32_t(c))); });
}

// Compares UTF-16 units because their order differs from byte order: U+1F600 starts with D83D and
// sorts before U+FF5E, although its UTF-8 bytes sort after.
int CompareOrdinal(std::string_view a, std::string_view b) {
    return SignOf(ToUtf16(a).compare(ToUtf16(b)));
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
    return CompareOrdinal(ToUpper(a), ToUpper(b));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return CompareIgnoreCase(a, b) == 0;
}

int CompareVersionText(std::string_view a, std::string_view b) {
    return SignOf(a.compare(b));
}

// The result points into the caller's text and is valid only as long as that text is.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int32_t> ParseInt32(std::string_view text, ParseMode mode) {
    const auto value = ParseInteger(text, mode, INT32_MIN, INT32_MAX);
    if (!value) return std::nullopt;
    return int32_t(*value);
}

std::optional<int64_t> ParseInt64(std::string_view text, ParseMode mode) {
    return ParseInteger(text, mode, INT64_MIN, INT64_MAX);
}

std::string NewGuid() {
    std::array<unsigned char, 16> bytes{};
    size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues until the array is full.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the system's random source failed");
        }
        filled += size_t(got);
    }
    // Fixed bits of a random UUID: the third group starts with 4, the fourth with 8, 9, a or b.
    constexpr unsigned char version4 = 0x40;
    constexpr unsigned char variant10 = 0x80;
    bytes[6] = (bytes[6] & 0x0F) | version4;
    bytes[8] = (bytes[8] & 0x3F) | variant10;
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += fmt::format("{:02x}", bytes[i]);
    }
    return out;
}

} // namespace engine
