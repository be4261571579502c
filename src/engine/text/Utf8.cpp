/*
 * Decodes UTF-8 strictly, one code point at a time. Next takes the length from the lead byte,
 * gathers six bits from each continuation byte and then rejects values the encoding forbids;
 * Decode repeats it to the end of the text. Each call moves the offset by at least one byte, so
 * loops over it finish. The offset must be below the text's size on entry.
 */
#include "engine/text/Utf8.h"

namespace engine {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

char32_t Utf8::Next(std::string_view text, size_t& offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    int length = 0;
    char32_t codepoint = 0;
    if (lead < 0x80) {
        offset += 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codepoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codepoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codepoint = lead & 0x07;
    } else {
        offset += 1;
        return Replacement;
    }
    if (offset + length > text.size()) {
        offset += 1;
        return Replacement;
    }
    for (int index = 1; index < length; ++index) {
        const auto byte = static_cast<unsigned char>(text[offset + index]);
        if (!IsContinuation(byte)) {
            offset += 1;
            return Replacement;
        }
        codepoint = (codepoint << 6) | (byte & 0x3F);
    }
    // Indexed by length: C0 80 decodes to 0, below the 0x80 a two-byte form must reach, so it is
    // rejected.
    static constexpr char32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = codepoint < smallestOfLength[length];
    const bool surrogate = codepoint >= 0xD800 && codepoint <= 0xDFFF;
    if (overlong || surrogate || codepoint > 0x10FFFF) {
        offset += 1;
        return Replacement;
    }
    offset += length;
    return codepoint;
}

void Utf8::Decode(std::string_view text, std::vector<char32_t>& codepoints, std::vector<uint32_t>* offsets) {
    size_t offset = 0;
    while (offset < text.size()) {
        if (offsets) offsets->push_back(static_cast<uint32_t>(offset));
        codepoints.push_back(Next(text, offset));
    }
}

} // namespace engine
