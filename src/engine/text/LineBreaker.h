#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct UBreakIterator;

namespace engine {

/// Where lines may break by the Unicode line breaking rules (through ICU): after spaces and hyphens, between
/// Chinese and Japanese characters, never before closing punctuation; Korean only between its spaced words, never
/// inside one. One iterator is kept and reused, because opening one reads the rules.
class LineBreaker {
public:
    LineBreaker();
    ~LineBreaker();
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;

    /// Byte offsets where a new line may start, ascending, ending with text.size().
    std::vector<uint32_t> Opportunities(std::string_view text);

private:
    UBreakIterator* iterator = nullptr;
};

} // namespace engine
