/*
 * Resolves layer names to numbers and assigns a layer to a whole object tree.
 */
#include "race/effects/EffectLayers.h"

#include "engine/assets/Assets.h"
#include "engine/reflect/Value.h"
#include "engine/scene/Object.h"

#include <exception>
#include <string>

namespace effects {

int LayerNamed(std::string_view name) {
    const engine::Assets* assets = engine::Assets::OfCurrentWorld();
    if (!assets) return -1;
    // A failed look-up throws; turning that into -1 gives callers a single negative result to test
    // for.
    try {
        return assets->Layer(engine::Value(std::string(name)));
    } catch (const std::exception&) {
        return -1;
    }
}

void SetLayerRecursively(engine::Object& object, int layer) {
    object.Layer = layer;
    for (engine::Object* child : object.Children())
        SetLayerRecursively(*child, layer);
}

} // namespace effects
