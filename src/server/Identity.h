#pragma once

#include <cstddef>
#include <string_view>

namespace server {

/// Player ids, ticket ids and auction ids become keys and may become file names: letters, digits, "-", "_", ".".
inline constexpr size_t MaxIdLength = 64;
inline constexpr size_t MaxTokenLength = 64;
/// A board row with this plate is drawn as a heading, so no player may wear it.
inline constexpr std::string_view SeparatorPlate = "separator";

bool IsSafeId(std::string_view id);

} // namespace server
