#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// UTF-8 decoding with byte offsets for the text layer, which counts characters in code points and keeps
/// byte offsets into the text. Malformed bytes read as U+FFFD, one byte each, so that a broken string still
/// lays out.
struct Utf8 {
    static constexpr char32_t Replacement = 0xFFFD;

    /// Decodes the code point at `offset` and moves `offset` past it.
    static char32_t Next(std::string_view text, size_t& offset);
    /// Appends the code points of `text`; with `offsets`, also the byte offset where each starts.
    static void Decode(std::string_view text, std::vector<char32_t>& codepoints,
                       std::vector<uint32_t>* offsets = nullptr);
};

} // namespace engine
