#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// Little-endian message bytes written by hand, so that builders and readers are checked against the layout itself
/// and not against each other.
class HandWrittenBytes {
public:
    std::vector<uint8_t> bytes;
    HandWrittenBytes& U8(uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    HandWrittenBytes& U16(uint16_t value) { return U8(uint8_t(value)).U8(uint8_t(value >> 8)); }
    HandWrittenBytes& U32(uint32_t value) { return U16(uint16_t(value)).U16(uint16_t(value >> 16)); }
    HandWrittenBytes& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    /// A short string of ASCII text: its count is its length.
    HandWrittenBytes& Short(const std::string& text) {
        U16(uint16_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    /// A short unicode string of ASCII text: two bytes a character.
    HandWrittenBytes& Unicode(const std::string& text) {
        U16(uint16_t(text.size() * 2));
        for (char letter : text)
            U16(uint16_t(letter));
        return *this;
    }
};

} // namespace testsupport
