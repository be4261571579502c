#pragma once

#include <algorithm>
#include <iterator>

namespace engine {

/// Whether a list holds a value equal to `value`.
template <class Range, class Value>
bool Contains(const Range& range, const Value& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

} // namespace engine
