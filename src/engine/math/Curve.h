#pragma once

#include <span>
#include <vector>

namespace engine {

/// One key of a Curve. Tangents are slopes (value per unit of time); an infinite tangent holds the value
/// flat until the next key, which is how steps are made.
struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;  ///< Slope arriving at the key.
    float OutTangent = 0.0f; ///< Slope leaving the key.

    Keyframe() = default;
    Keyframe(float time, float value, float inTangent = 0.0f, float outTangent = 0.0f)
        : Time(time), Value(value), InTangent(inTangent), OutTangent(outTangent) {}

    bool operator==(const Keyframe&) const = default;
};

/// What a curve gives outside its first and last key.
enum class CurveWrap {
    Clamp,    ///< The value of the nearest end key.
    Loop,     ///< Repeats the keyed span.
    PingPong, ///< Repeats it forward, then backward.
};

/// A keyframed curve: cubic Hermite segments between keys sorted by time. A plain value, so copying it
/// copies its keys. An empty curve evaluates to 0 everywhere.
class Curve {
public:
    CurveWrap PreWrap = CurveWrap::Clamp;  ///< Before the first key.
    CurveWrap PostWrap = CurveWrap::Clamp; ///< After the last key.

    Curve() = default;
    /// Keys in any order; they are sorted by time.
    explicit Curve(std::vector<Keyframe> keys);
    static Curve Constant(float startTime, float endTime, float value);
    static Curve Linear(float startTime, float startValue, float endTime, float endValue);
    /// Flat tangents at both ends: starts and stops gently.
    static Curve EaseInOut(float startTime, float startValue, float endTime, float endValue);

    float Evaluate(float time) const;

    std::span<const Keyframe> Keys() const { return keys; }
    int KeyCount() const { return int(keys.size()); }
    const Keyframe& Key(int index) const { return keys.at(size_t(index)); }
    void SetKeys(std::vector<Keyframe> newKeys);
    /// Inserts key in time order and returns its index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    /// Inserts a key on the curve's current shape: its tangents are the slope there.
    int AddKey(float time, float value);
    /// Replaces key index with key, tangents included, and returns where it lands after re-sorting.
    /// Other keys keep their tangents. Returns index unchanged and does nothing when another key already
    /// sits at the new time, or -1 for an index out of range.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);

    /// Time of the last key; 0 for an empty curve.
    float Length() const;

    bool operator==(const Curve&) const = default;

private:
    std::vector<Keyframe> keys;

    float WrapTime(float time) const;
    float EvaluateInside(float time) const;
    float SlopeAt(float time) const;
};

} // namespace engine
