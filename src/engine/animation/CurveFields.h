#pragma once

#include "engine/animation/KeyData.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// Curves as stored fields of settings and records: read as `ReadCurve` reads them, written as full keys
/// `[time, value, in tangent, out tangent]`, so a written curve reads back equal.
template <>
struct FieldTraits<Curve> {
    static void Read(const Value& data, Curve& target, ReadContext&) { target = ReadCurve(data); }
    static Value Write(const Curve& source) { return WriteCurve(source); }
    static void Copy(const Curve& source, Curve& target, CloneContext&) { target = source; }
};

/// Gradients as stored fields: a list of `[position, colour]` keys.
template <>
struct FieldTraits<Gradient> {
    static void Read(const Value& data, Gradient& target, ReadContext&) { target = ReadGradient(data); }
    static Value Write(const Gradient& source) { return WriteGradient(source); }
    static void Copy(const Gradient& source, Gradient& target, CloneContext&) { target = source; }
};

} // namespace engine
