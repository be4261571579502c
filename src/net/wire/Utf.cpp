/*
 * Converts between UTF-8 and UTF-16 and replaces malformed input instead of failing. ToUtf16
 * repeatedly decodes the front of the text with DecodeUtf8 and drops the bytes it reports; ToUtf8
 * joins surrogate pairs and encodes each code point with AppendUtf8.
 */
#include "net/wire/Utf.h"

namespace wire {

namespace {

constexpr char32_t Replacement = ReplacementPoint;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Writes the shortest form, six bits to each trailing byte: U+00E9 becomes C3 A9. Callers pass no
// surrogates and nothing above U+10FFFF.
void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out.push_back(char(point));
    } else if (point < 0x800) {
        out.push_back(char(0xC0 | (point >> 6)));
        out.push_back(char(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(char(0xE0 | (point >> 12)));
        out.push_back(char(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(char(0x80 | (point & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (point >> 18)));
        out.push_back(char(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(char(0x80 | (point & 0x3F)));
    }
}

} // namespace

DecodedPoint DecodeUtf8(std::string_view utf8) {
    // Zero bytes consumed here, so a loop over the text must test for its end itself, as ToUtf16
    // does.
    if (utf8.empty()) return {Replacement, 0};
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t point = 0;
    char32_t lowest = 0;
    if ((lead >> 5) == 0x6) {
        length = 2;
        point = lead & 0x1F;
        lowest = 0x80;
    } else if ((lead >> 4) == 0xE) {
        length = 3;
        point = lead & 0x0F;
        lowest = 0x800;
    } else if ((lead >> 3) == 0x1E) {
        length = 4;
        point = lead & 0x07;
        lowest = 0x10000;
    } else {
        // A stray continuation byte or an impossible lead. Errors consume one byte, so decoding
        // resumes at the very next one.
        return {Replacement, 1};
    }
    if (utf8.size() < length) return {Replacement, 1};
    for (size_t at = 1; at < length; ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (!IsContinuation(byte)) return {Replacement, 1};
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        point = (point << 6) | (byte & 0x3F);
    }
    // Over-long forms, surrogates and points past the last plane are not text.
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {Replacement, 1};
    return {point, length};
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const DecodedPoint decoded = DecodeUtf8(utf8);
        utf8.remove_prefix(decoded.bytes);
        if (decoded.point >= 0x10000) {
            // U+1F600 leaves the offset 0xF600, which gives the pair D83D DE00.
            const char32_t offset = decoded.point - 0x10000;
            out.push_back(char16_t(0xD800 + (offset >> 10)));
            out.push_back(char16_t(0xDC00 + (offset & 0x3FF)));
        } else {
            out.push_back(char16_t(decoded.point));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t at = 0; at < utf16.size(); ++at) {
        const char16_t unit = utf16[at];
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
            utf16[at + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(utf16[at + 1]) - 0xDC00));
            // The low half was consumed with the high one.
            ++at;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Only this unit is replaced; the one after it is judged on its own.
            AppendUtf8(out, Replacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace wire
