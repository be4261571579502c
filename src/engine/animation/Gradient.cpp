/*
 * Blends colours between sorted keys and reads such keys from asset data, refusing an empty list
 * and positions that go backwards.
 */
#include "engine/animation/Gradient.h"

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Value.h"

namespace engine {

Gradient::Gradient(std::vector<Key> sortedKeys) : keys(std::move(sortedKeys)) {}

glm::vec4 Gradient::Evaluate(float position) const {
    if (keys.empty()) return glm::vec4(1.0f);
    if (position <= keys.front().Position) return keys.front().Colour;
    if (position >= keys.back().Position) return keys.back().Colour;
    size_t next = 1;
    // Stops without a bounds check because the last key lies beyond `position` by now. Of two keys
    // sharing a position, the earlier one answers at exactly that position and the later one
    // starts the next segment.
    while (keys[next].Position < position)
        ++next;
    const Key& from = keys[next - 1];
    const Key& to = keys[next];
    float span = to.Position - from.Position;
    // Keys at 0 and 0.5 give a blend of 0.5 at position 0.25.
    float blend = span > 0 ? (position - from.Position) / span : 1.0f;
    return from.Colour + (to.Colour - from.Colour) * blend;
}

Gradient Gradient::Read(const Value& data) {
    if (!data.IsArray() || data.Size() == 0) ThrowFieldError(data, "expected a list of [position, colour] keys");
    std::vector<Key> keys;
    ReadContext plain;
    for (const Value& entry : data.Items()) {
        if (!entry.IsArray() || entry.Size() != 2) ThrowFieldError(entry, "a key is [position, colour]");
        Key key;
        key.Position = float(entry[0].AsDouble());
        if (!keys.empty() && key.Position < keys.back().Position) ThrowFieldError(entry, "keys must be in order");
        FieldTraits<glm::vec4>::Read(entry[1], key.Colour, plain);
        keys.push_back(key);
    }
    return Gradient(std::move(keys));
}

} // namespace engine
