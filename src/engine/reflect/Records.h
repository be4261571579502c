#pragma once

#include "engine/reflect/TypeInfo.h"

#include <string>
#include <string_view>

namespace engine {

std::string RecordToJson(const void* record, const TypeInfo& type, bool pretty);
void RecordFromJson(std::string_view text, void* record, const TypeInfo& type);
Value RecordToValue(const void* record, const TypeInfo& type);

/// A registered record (RECORD in its .cpp) as compact JSON: members in field order, enumerations as numbers,
/// 64-bit integers exact, floats that read back equal; the same data always gives the same text.
template <class T>
std::string ToJson(const T& record) {
    return RecordToJson(&record, TypeInfo::Of<T>(), false);
}

/// The indented form, for exports that people read.
template <class T>
std::string ToPrettyJson(const T& record) {
    return RecordToJson(&record, TypeInfo::Of<T>(), true);
}

/// Overwrites `record` from JSON text: absent members keep their values (and so the constructor's defaults),
/// unknown members are ignored, lists are replaced, nested shared records keep their identity.
/// Throws `DataError` on malformed text.
template <class T>
void FromJson(std::string_view text, T& record) {
    RecordFromJson(text, &record, TypeInfo::Of<T>());
}

template <class T>
T FromJson(std::string_view text) {
    T record{};
    FromJson(text, record);
    return record;
}

} // namespace engine
