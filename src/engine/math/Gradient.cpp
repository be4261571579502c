/*
 * Evaluates a gradient whose colour and alpha come from two separate key lists. SetKeys sorts both
 * by time, which the binary search in EvaluateKeys needs. Evaluate clamps the time, looks up each
 * list on its own and joins the results.
 */
#include "engine/math/Gradient.h"

#include "engine/base/Sort.h"
#include "engine/math/Scalar.h"

#include <algorithm>

namespace engine {
namespace {

// Keys must not be empty; Evaluate checks that first. Before the first key or after the last, the
// end value holds. With keys at 0.2 and 0.6, time 0.3 blends at t = 0.25, while Fixed keeps the
// value at 0.2.
template <class Key, class Blend>
auto EvaluateKeys(const std::vector<Key>& keys, float time, Gradient::Mode mode, Blend blend) -> decltype(Key{}.Value) {
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.Time; });
    if (after == keys.begin()) return keys.front().Value;
    if (after == keys.end()) return keys.back().Value;
    const Key& start = *(after - 1);
    if (mode == Gradient::Mode::Fixed) return start.Value;
    const float span = after->Time - start.Time;
    const float t = span > 0.0f ? (time - start.Time) / span : 1.0f;
    return blend(start.Value, after->Value, t);
}

} // namespace

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::Between(Color from, Color to) {
    // The single alpha key makes the gradient opaque throughout, whatever alpha the two colours
    // carry.
    return Gradient({{from, 0.0f}, {to, 1.0f}}, {{1.0f, 0.0f}});
}

void Gradient::SetKeys(std::vector<ColorKey> newColorKeys, std::vector<AlphaKey> newAlphaKeys) {
    colorKeys = std::move(newColorKeys);
    alphaKeys = std::move(newAlphaKeys);
    InsertionSort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
    InsertionSort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
}

Color Gradient::Evaluate(float time) const {
    time = Clamp01(time);
    Color result = Color::White();
    if (!colorKeys.empty()) {
        result = EvaluateKeys(colorKeys, time, Blending, [](Color a, Color b, float t) { return Lerp(a, b, t); });
    }
    // Drops any alpha from the colour keys; without alpha keys the result is opaque.
    result.A = 1.0f;
    if (!alphaKeys.empty()) {
        result.A = EvaluateKeys(alphaKeys, time, Blending, [](float a, float b, float t) { return Lerp(a, b, t); });
    }
    return result;
}

} // namespace engine
