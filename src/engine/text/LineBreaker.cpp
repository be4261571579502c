#include "engine/text/LineBreaker.h"

#include "engine/text/Utf8.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

namespace {

/// Hangul syllables and jamo: Korean is spaced into words and wraps only between them, as its readers expect.
bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

/// The character that starts at a byte offset of UTF-8 text and the one that ends there (0 at either end).
char32_t At(std::string_view text, size_t offset) {
    return offset < text.size() ? Utf8::Next(text, offset) : 0;
}

char32_t Before(std::string_view text, size_t offset) {
    if (offset == 0) return 0;
    size_t start = offset - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return Utf8::Next(text, start);
}

} // namespace

LineBreaker::LineBreaker() {
    UErrorCode status = U_ZERO_ERROR;
    iterator = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    if (U_FAILURE(status))
        throw std::runtime_error(fmt::format("ICU line breaking is unavailable: {}", u_errorName(status)));
}

LineBreaker::~LineBreaker() {
    ubrk_close(iterator);
}

std::vector<uint32_t> LineBreaker::Opportunities(std::string_view text) {
    std::vector<uint32_t> breaks;
    UErrorCode status = U_ZERO_ERROR;
    // Over UTF-8 the iterator's positions are byte offsets, which is what the layout counts in.
    UText* utf8 = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    ubrk_setUText(iterator, utf8, &status);
    if (U_SUCCESS(status)) {
        for (int32_t position = ubrk_next(iterator); position != UBRK_DONE; position = ubrk_next(iterator)) {
            const auto offset = static_cast<size_t>(position);
            if (IsHangul(Before(text, offset)) && IsHangul(At(text, offset))) continue;
            breaks.push_back(static_cast<uint32_t>(position));
        }
    }
    utext_close(utf8);
    if (breaks.empty() || breaks.back() != text.size()) breaks.push_back(static_cast<uint32_t>(text.size()));
    return breaks;
}

} // namespace engine
