#pragma once

#include <string>
#include <string_view>

namespace wire {

/// UTF-8 to UTF-16. A byte that starts no valid sequence becomes U+FFFD, so any received text decodes.
std::u16string ToUtf16(std::string_view utf8);
/// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);

/// The code point of the UTF-8 sequence at the front of `utf8` and the bytes it takes; U+FFFD over one byte for
/// a sequence that is not valid or is cut short.
inline constexpr char32_t ReplacementPoint = 0xFFFD;
struct DecodedPoint {
    char32_t point = 0;
    size_t bytes = 0;
};
DecodedPoint DecodeUtf8(std::string_view utf8);

} // namespace wire
