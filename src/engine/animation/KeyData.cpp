/*
 * Converts curves and gradients between asset data and the key lists of the math types. The
 * readers check shape and order entry by entry and throw at the offending entry, so nothing partly
 * read is returned. The writers produce lists that the readers accept, with tangents written out
 * in full for curves.
 */
#include "engine/animation/KeyData.h"

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Value.h"

#include <limits>

namespace engine {
namespace {

float Slope(const std::pair<float, float>& from, const std::pair<float, float>& to) {
    float span = to.first - from.first;
    return span > 0 ? (to.second - from.second) / span : 0.0f;
}

} // namespace

// Computes both tangents from the points before a key is built, so no second pass is needed. The
// outer sides of the first and last key get 0, and so does a segment between two points at the
// same time.
Curve LinearCurve(const std::vector<std::pair<float, float>>& points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        float in = i > 0 ? Slope(points[i - 1], points[i]) : 0.0f;
        float out = i + 1 < points.size() ? Slope(points[i], points[i + 1]) : 0.0f;
        keys.emplace_back(points[i].first, points[i].second, in, out);
    }
    return Curve(std::move(keys));
}

// The hold is expressed by infinite tangents on both sides of a key, not by extra keys, so the
// curve has exactly one key per point at the point's own time.
Curve SteppedCurve(const std::vector<std::pair<float, float>>& points) {
    constexpr float hold = std::numeric_limits<float>::infinity();
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (const auto& [time, value] : points)
        keys.emplace_back(time, value, hold, hold);
    return Curve(std::move(keys));
}

Curve ReadCurve(const Value& data) {
    // `WriteCurve` turns a curve without keys into an empty list, so that list has to read back as
    // one instead of failing.
    if (data.IsArray() && data.Size() == 0) return Curve();
    if (data.IsNumber() || data.IsScalarText()) {
        float value = float(data.AsDouble());
        return Curve({Keyframe(0.0f, value)});
    }
    if (!data.IsArray() || data.Size() == 0) ThrowFieldError(data, "expected a number or a list of [time, value] keys");
    std::vector<std::pair<float, float>> points;
    for (const Value& entry : data.Items()) {
        if (!entry.IsArray() || (entry.Size() != 2 && entry.Size() != 4))
            ThrowFieldError(entry, "a key is [time, value] or [time, value, in tangent, out tangent]");
        float time = float(entry[0].AsDouble());
        if (!points.empty() && time < points.back().first) ThrowFieldError(entry, "keys must be in time order");
        points.emplace_back(time, float(entry[1].AsDouble()));
    }
    // Straight tangents are worked out for all keys first; entries with four numbers then replace
    // theirs. `Keys()` is copied because the tangents are edited before the final curve is built.
    Curve straight = LinearCurve(points);
    std::vector<Keyframe> keys(straight.Keys().begin(), straight.Keys().end());
    for (size_t i = 0; i < keys.size(); ++i) {
        // Each entry added exactly one point, so entry and key share the index.
        const Value& entry = data[i];
        if (entry.Size() != 4) continue;
        keys[i].InTangent = float(entry[2].AsDouble());
        keys[i].OutTangent = float(entry[3].AsDouble());
    }
    return Curve(std::move(keys));
}

Gradient ReadGradient(const Value& data) {
    if (!data.IsArray() || data.Size() == 0) ThrowFieldError(data, "expected a list of [position, colour] keys");
    std::vector<Gradient::ColorKey> colours;
    std::vector<Gradient::AlphaKey> alphas;
    ReadContext plain;
    for (const Value& entry : data.Items()) {
        if (!entry.IsArray() || entry.Size() != 2) ThrowFieldError(entry, "a key is [position, colour]");
        float position = float(entry[0].AsDouble());
        if (!colours.empty() && position < colours.back().Time) ThrowFieldError(entry, "keys must be in order");
        Color colour = Color::White();
        FieldTraits<Color>::Read(entry[1], colour, plain);
        colours.push_back({colour, position});
        // One entry feeds both key lists at the same position: [0.5, [1, 0, 0, 0.2]] gives a red
        // colour key and an alpha key of 0.2, both at 0.5.
        alphas.push_back({colour.A, position});
    }
    return Gradient(std::move(colours), std::move(alphas));
}

Value WriteCurve(const Curve& curve) {
    Value keys = Value::MakeArray();
    for (const Keyframe& key : curve.Keys()) {
        Value entry = Value::MakeArray();
        for (float part : {key.Time, key.Value, key.InTangent, key.OutTangent})
            entry.Push(Value(part));
        keys.Push(std::move(entry));
    }
    return keys;
}

Value WriteGradient(const Gradient& gradient) {
    Value keys = Value::MakeArray();
    for (const Gradient::ColorKey& key : gradient.ColorKeys()) {
        Value entry = Value::MakeArray();
        entry.Push(Value(key.Time));
        // Evaluated for its alpha only. Red, green and blue come from the key itself, so two
        // colour keys at the same position keep their own colours.
        Color colour = gradient.Evaluate(key.Time);
        colour.R = key.Value.R;
        colour.G = key.Value.G;
        colour.B = key.Value.B;
        entry.Push(FieldTraits<Color>::Write(colour));
        keys.Push(std::move(entry));
    }
    return keys;
}

} // namespace engine
