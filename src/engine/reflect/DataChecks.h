#pragma once

#include "engine/reflect/Value.h"

#include <initializer_list>
#include <string_view>

namespace engine {

// The strict checks that every asset reader makes: a misspelt key would otherwise silently do nothing.

/// Throws `DataError` naming the data's file and line.
[[noreturn]] void FailAt(const Value& data, std::string_view message);
/// The data is a map whose keys are all among `allowed`.
void CheckKeys(const Value& data, std::initializer_list<std::string_view> allowed);
/// The member `key`, which must be there.
const Value& Require(const Value& data, std::string_view key);

} // namespace engine
