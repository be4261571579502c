#pragma once

#include <vector>

namespace engine {

class Value;

/// A keyframed curve of one number over time: cubic Hermite segments between keys, flat outside them.
class Curve {
public:
    struct Key {
        float Time = 0; ///< Seconds (or any unit the owner chooses).
        float Value = 0;
        float InTangent = 0;  ///< Slope arriving at the key, value per unit of time.
        float OutTangent = 0; ///< Slope leaving the key.
    };

    Curve() = default;
    explicit Curve(std::vector<Key> keys);
    /// Straight segments between the points: each key's tangents follow its neighbouring segments.
    static Curve Linear(const std::vector<std::pair<float, float>>& points);
    static Curve Constant(float value);

    /// The value at `time`; the first or last key's value outside the keys, 0 for a curve without keys.
    float Evaluate(float time) const;
    /// The value of the last key at or before `time`: for flags, which must not pass through values between keys.
    float EvaluateStepped(float time) const;
    /// Time of the last key (0 without keys): how long a clip built from this curve runs.
    float Length() const { return keys.empty() ? 0.0f : keys.back().Time; }
    bool Empty() const { return keys.empty(); }
    const std::vector<Key>& Keys() const { return keys; }

    /// Reads a number (a constant) or a list of keys, each `[time, value]` or `[time, value, in, out]`. Keys without
    /// tangents take straight segments. Throws `DataError` naming the line on bad data or keys out of order.
    static Curve Read(const class Value& data);

private:
    std::vector<Key> keys;
};

} // namespace engine
