#include "engine/text/LineBreaker.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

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
            breaks.push_back(static_cast<uint32_t>(position));
        }
    }
    utext_close(utf8);
    if (breaks.empty() || breaks.back() != text.size()) breaks.push_back(static_cast<uint32_t>(text.size()));
    return breaks;
}

} // namespace engine
