/*
 * Strict checks on parsed data that end in a DataError carrying the place of the offending value.
 */
#include "engine/reflect/DataChecks.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

void FailAt(const Value& data, std::string_view message) {
    throw DataError(fmt::format("{}: {}", data.Where(), message));
}

// An unknown key is reported at its own value rather than at the map, so the message leads to the
// misspelt entry. Absent keys pass; Require is the check for those.
void CheckKeys(const Value& data, std::initializer_list<std::string_view> allowed) {
    if (!data.IsObject()) FailAt(data, "expected a map");
    for (const auto& [key, value] : data.Members())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            FailAt(value, fmt::format("unknown key \"{}\"", key));
}

const Value& Require(const Value& data, std::string_view key) {
    const Value* found = data.Find(key);
    if (!found) FailAt(data, fmt::format("\"{}\" is missing", key));
    return *found;
}

} // namespace engine
