#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Value;

/// Colours (with alpha) at positions 0..1, blended straight between keys and flat outside them.
class Gradient {
public:
    struct Key {
        float Position = 0; ///< 0..1.
        glm::vec4 Colour{1.0f};
    };

    Gradient() = default;
    explicit Gradient(std::vector<Key> keys);

    /// White when there are no keys, so that a gradient multiplies nothing by default.
    glm::vec4 Evaluate(float position) const;
    bool Empty() const { return keys.empty(); }

    /// Reads a list of `[position, colour]`, a colour being "#RRGGBB(AA)" or [r, g, b, a] in 0..1.
    static Gradient Read(const Value& data);

private:
    std::vector<Key> keys;
};

} // namespace engine
