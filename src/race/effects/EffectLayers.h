#pragma once

#include <string_view>

namespace engine {
class Object;
}

/// Layer look-ups shared by the car's effects.
namespace effects {

/// The number of a named layer, or -1 when the layer list does not have it (or there are no assets).
int LayerNamed(std::string_view name);
/// Puts `object` and everything below it, inactive objects included, on `layer`.
void SetLayerRecursively(engine::Object& object, int layer);

} // namespace effects
