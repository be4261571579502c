/*
 * Evaluates keyframed number curves and builds them from points, a constant or asset data. Reading
 * collects the points, lets `Linear` derive a tangent on both sides of each key, then overwrites
 * the tangents that the data spells out. Evaluation binary-searches the keys, so they must be in
 * time order: `Read` rejects data that goes backwards, while the constructor takes its list as
 * given.
 */
#include "engine/animation/Curve.h"

#include "engine/reflect/Value.h"

#include <fmt/format.h>

namespace engine {
namespace {

// Two keys at the same time form a jump; their slope is 0 rather than a division by zero.
float Slope(const Curve::Key& from, const Curve::Key& to) {
    float span = to.Time - from.Time;
    return span > 0 ? (to.Value - from.Value) / span : 0.0f;
}

[[noreturn]] void Fail(const Value& data, std::string_view message) {
    throw DataError(fmt::format("{}: {}", data.Where(), message));
}

} // namespace

Curve::Curve(std::vector<Key> sortedKeys) : keys(std::move(sortedKeys)) {}

Curve Curve::Linear(const std::vector<std::pair<float, float>>& points) {
    std::vector<Key> keys;
    keys.reserve(points.size());
    for (const auto& [time, value] : points)
        keys.push_back(Key{time, value, 0, 0});
    // Needs every key in place, since a slope looks at both neighbours. The first key's in tangent
    // and the last key's out tangent stay 0.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) keys[i].InTangent = Slope(keys[i - 1], keys[i]);
        if (i + 1 < keys.size()) keys[i].OutTangent = Slope(keys[i], keys[i + 1]);
    }
    return Curve(std::move(keys));
}

Curve Curve::Constant(float value) {
    return Curve({Key{0, value, 0, 0}});
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().Time) return keys.front().Value;
    // Also guarantees that the search below finds a later key, so `next` can be dereferenced.
    if (time >= keys.back().Time) return keys.back().Value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.Time; });
    const Key& to = *next;
    const Key& from = *(next - 1);
    float span = to.Time - from.Time;
    if (span <= 0) return to.Value;
    float s = (time - from.Time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time, hence the scaling by `span`. Linear keys (0, 0) and (2, 4)
    // have slope 2; at time 1 the weights are 0.5, 0.125, 0.5 and -0.125, giving 0 + 0.5 + 2 - 0.5
    // = 2.
    return h00 * from.Value + h10 * span * from.OutTangent + h01 * to.Value + h11 * span * to.InTangent;
}

float Curve::EvaluateStepped(float time) const {
    if (keys.empty()) return 0;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.Time; });
    // With keys (0, 0) and (1, 1), time 0.99 gives 0 and time 1 gives 1.
    return next == keys.begin() ? keys.front().Value : (next - 1)->Value;
}

Curve Curve::Read(const Value& data) {
    if (data.IsNumber() || data.IsScalarText()) return Constant(float(data.AsDouble()));
    if (!data.IsArray() || data.Size() == 0) Fail(data, "expected a number or a list of [time, value] keys");
    std::vector<std::pair<float, float>> points;
    std::vector<const Value*> explicitTangents;
    for (const Value& entry : data.Items()) {
        if (!entry.IsArray() || (entry.Size() != 2 && entry.Size() != 4))
            Fail(entry, "a key is [time, value] or [time, value, in tangent, out tangent]");
        float time = float(entry[0].AsDouble());
        if (!points.empty() && time < points.back().first) Fail(entry, "keys must be in time order");
        points.emplace_back(time, float(entry[1].AsDouble()));
        explicitTangents.push_back(entry.Size() == 4 ? &entry : nullptr);
    }
    Curve curve = Linear(points);
    for (size_t i = 0; i < curve.keys.size(); ++i) {
        if (!explicitTangents[i]) continue;
        curve.keys[i].InTangent = float((*explicitTangents[i])[2].AsDouble());
        curve.keys[i].OutTangent = float((*explicitTangents[i])[3].AsDouble());
    }
    return curve;
}

} // namespace engine
