#pragma once

#include "engine/math/Color.h"

#include <vector>

namespace engine {

/// A colour that varies over [0, 1]: colour keys and alpha keys blended separately, each held at its
/// nearest end outside the keyed span. A gradient without keys is opaque white.
class Gradient {
public:
    struct ColorKey {
        Color Value;       ///< Its alpha is ignored.
        float Time = 0.0f; ///< In [0, 1].
        bool operator==(const ColorKey&) const = default;
    };
    struct AlphaKey {
        float Value = 1.0f;
        float Time = 0.0f;
        bool operator==(const AlphaKey&) const = default;
    };
    enum class Mode {
        Blend, ///< Linear between keys.
        Fixed, ///< Each key's value until the next key's time.
    };

    Mode Blending = Mode::Blend;

    Gradient() = default;
    /// Keys in any order; they are sorted by time.
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    /// Two opaque keys: from at 0, to at 1.
    static Gradient Between(Color from, Color to);

    Color Evaluate(float time) const;
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& ColorKeys() const { return colorKeys; }

    bool operator==(const Gradient&) const = default;

private:
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
};

} // namespace engine
