#pragma once

#include "engine/reflect/Value.h"

#include <string>
#include <string_view>

namespace engine {

/// JSON text to and from `Value`. Writing is compact with members in their order, or indented for people;
/// the same data always gives the same bytes, so texts can be compared and hashed.
class Json {
public:
    /// Throws `DataError` on malformed text; `sourceName` goes into the message.
    static Value Parse(std::string_view text, std::string_view sourceName = "json");
    static std::string Write(const Value& value);
    static std::string WritePretty(const Value& value);
};

/// YAML text to `Value`, keeping each node's line for error messages. Plain scalars stay text until a field
/// reads them as the type it needs.
class Yaml {
public:
    static Value Parse(std::string_view text, std::string_view sourceName);
};

} // namespace engine
