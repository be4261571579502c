/*
 * Reads 64-bit numbers sent as decimal text, using one strict parser for both the throwing and the
 * zero-default variant.
 */
#include "net/wire/Fields.h"

#include <charconv>

namespace wire {

namespace {

std::optional<int64_t> ParseDecimal(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // `from_chars` stops quietly at the first non-digit, so the `stop` check is what rejects
    // "12x"; a number too large for 64 bits sets `error`.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

} // namespace

void FieldReader::Decimal(int64_t& value) {
    std::string text;
    Short(text);
    const std::optional<int64_t> parsed = ParseDecimal(text);
    if (!parsed) throw WireError("a time stamp is not a whole number");
    value = *parsed;
}

void FieldReader::DecimalOrZero(int64_t& value) {
    std::string text;
    Short(text);
    value = ParseDecimal(text).value_or(0);
}

} // namespace wire
