/*
 * Stores keyframes in time order and evaluates the cubic segments between them. Evaluate first
 * wraps the time into the keyed span, then EvaluateInside finds the surrounding pair by binary
 * search and blends it. SlopeAt runs the same search to give new keys their tangents. The searches
 * need sorted keys, so SetKeys sorts and AddKey inserts in place.
 */
#include "engine/math/Curve.h"

#include "engine/base/Sort.h"
#include "engine/math/Scalar.h"

#include <algorithm>

namespace engine {
namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.Time < b.Time;
}

// A view of two neighbouring keys. It holds references into the key vector, so it must not outlive
// a change to the keys.
struct Segment {
    const Keyframe& start;
    const Keyframe& end;

    float Span() const { return end.Time - start.Time; }
    // An infinite tangent on either side makes a step; it has to be caught before the Hermite
    // formulas, where infinity times zero gives NaN.
    bool IsStep() const { return std::isinf(start.OutTangent) || std::isinf(end.InTangent); }
};

// Cubic Hermite basis on s in [0, 1], with the tangents scaled from per-time to per-segment.
float HermiteValue(const Segment& segment, float s) {
    const float span = segment.Span();
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * segment.start.Value +
           (s3 - 2.0f * s2 + s) * segment.start.OutTangent * span + (-2.0f * s3 + 3.0f * s2) * segment.end.Value +
           (s3 - s2) * segment.end.InTangent * span;
}

// Derivative of HermiteValue by s, divided by the span at the end to turn it into value per unit
// of time. The span must not be zero.
float HermiteSlope(const Segment& segment, float s) {
    const float span = segment.Span();
    const float s2 = s * s;
    const float valueChange = (6.0f * s2 - 6.0f * s) * (segment.start.Value - segment.end.Value);
    const float tangents = (3.0f * s2 - 4.0f * s + 1.0f) * segment.start.OutTangent * span +
                           (3.0f * s2 - 2.0f * s) * segment.end.InTangent * span;
    return (valueChange + tangents) / span;
}

} // namespace

Curve::Curve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

Curve Curve::Constant(float startTime, float endTime, float value) {
    return Curve({Keyframe(startTime, value), Keyframe(endTime, value)});
}

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
    // Giving both ends the chord's slope makes the cubic a straight line: 10 to 20 over 2 time
    // units has slope 5.
    const float slope = endTime != startTime ? (endValue - startValue) / (endTime - startTime) : 0.0f;
    return Curve({Keyframe(startTime, startValue, 0.0f, slope), Keyframe(endTime, endValue, slope, 0.0f)});
}

Curve Curve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    return Curve({Keyframe(startTime, startValue), Keyframe(endTime, endValue)});
}

void Curve::SetKeys(std::vector<Keyframe> newKeys) {
    keys = std::move(newKeys);
    // Keys with equal times are kept here, unlike in AddKey, so the evaluators must cope with zero
    // spans.
    InsertionSort(keys.begin(), keys.end(), EarlierKey);
}

int Curve::AddKey(const Keyframe& key) {
    const auto place = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
    if (place != keys.end() && place->Time == key.Time) return -1;
    return int(keys.insert(place, key) - keys.begin());
}

int Curve::AddKey(float time, float value) {
    // Read before the insertion, while the old segment is still whole. At or beyond the end keys
    // and on steps the slope is 0.
    const float slope = SlopeAt(time);
    return AddKey(Keyframe(time, value, slope, slope));
}

int Curve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= KeyCount()) return -1;
    // Checked before erasing, so a refused move loses no key.
    for (int other = 0; other < KeyCount(); ++other) {
        if (other != index && keys[size_t(other)].Time == key.Time) return index;
    }
    keys.erase(keys.begin() + index);
    // The index can change: with keys at 0, 1 and 2, moving the first to 1.5 returns 1.
    return AddKey(key);
}

void Curve::RemoveKey(int index) {
    if (index >= 0 && index < KeyCount()) keys.erase(keys.begin() + index);
}

float Curve::Length() const {
    return keys.empty() ? 0.0f : keys.back().Time;
}

// Needs at least one key. With keys from 0 to 2, time 2.5 becomes 0.5 when looping and 1.5 in
// ping-pong. The last key's own time is returned as it is, so its value is still reached.
float Curve::WrapTime(float time) const {
    const float first = keys.front().Time;
    const float last = keys.back().Time;
    const float span = last - first;
    const bool before = time < first;
    if (!before && time <= last) return time;
    switch (before ? PreWrap : PostWrap) {
    case CurveWrap::Clamp:
        return before ? first : last;
    case CurveWrap::Loop:
        return first + Repeat(time - first, span);
    case CurveWrap::PingPong:
        return first + PingPong(time - first, span);
    }
    return time;
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1) return keys.front().Value;
    return EvaluateInside(WrapTime(time));
}

float Curve::EvaluateInside(float time) const {
    // Finds the first key strictly later than time, so a time exactly on a key starts the next
    // segment and a step jumps right at its key.
    const auto after = std::upper_bound(keys.begin(), keys.end(), Keyframe(time, 0.0f), EarlierKey);
    if (after == keys.begin()) return keys.front().Value;
    if (after == keys.end()) return keys.back().Value;
    const Segment segment{*(after - 1), *after};
    if (segment.Span() <= 0.0f) return segment.end.Value;
    if (segment.IsStep()) return segment.start.Value;
    return HermiteValue(segment, (time - segment.start.Time) / segment.Span());
}

float Curve::SlopeAt(float time) const {
    // Strictly between the end keys, the search below has a neighbour on both sides.
    if (keys.size() < 2 || time <= keys.front().Time || time >= keys.back().Time) return 0.0f;
    const auto after = std::upper_bound(keys.begin(), keys.end(), Keyframe(time, 0.0f), EarlierKey);
    const Segment segment{*(after - 1), *after};
    if (segment.Span() <= 0.0f || segment.IsStep()) return 0.0f;
    return HermiteSlope(segment, (time - segment.start.Time) / segment.Span());
}

} // namespace engine
