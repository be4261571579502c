/*
 * Gives each kind of field three static functions, Read, Write and Copy, chosen at compile time
 * from the field's type. Containers and pointers call the traits of their element type, so nested
 * types such as a map of lists work by recursion. A type with no specialisation falls through to
 * the record functions, which walk its TypeInfo. Lists, maps and optionals are read into a local
 * first and keep their old contents if an item throws, while a record is filled in place, field by
 * field.
 */
#pragma once

// How each kind of field reads from data, writes to data and copies into a clone. Specialise FieldTraits for a
// new kind of field; registered records (RECORD) and described enumerations are handled here.

#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"

#include <boost/describe/enum.hpp>
#include <boost/describe/enum_from_string.hpp>
#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

// The void pointers carry no type, so they must point to objects of the type that the TypeInfo
// describes.
void ReadRecord(const Value& data, void* target, const TypeInfo& type, ReadContext& context);
Value WriteRecord(const void* source, const TypeInfo& type);
void CopyRecord(const void* source, void* target, const TypeInfo& type, CloneContext& context);
/// Enumeration names compare without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Marked noreturn so that callers can go on after a failed check without a return of their own.
[[noreturn]] void ThrowFieldError(const Value& data, std::string_view message);

// The fallback for types that no specialisation matches: they are taken to be registered records.
// Enable is there for the partial specialisations below, which use enable_if to match whole
// families of types.
template <class T, class Enable = void>
struct FieldTraits {
    static void Read(const Value& data, T& target, ReadContext& context) {
        ReadRecord(data, &target, TypeInfo::Of<T>(), context);
    }
    static Value Write(const T& source) { return WriteRecord(&source, TypeInfo::Of<T>()); }
    static void Copy(const T& source, T& target, CloneContext& context) {
        CopyRecord(&source, &target, TypeInfo::Of<T>(), context);
    }
};

template <>
struct FieldTraits<bool> {
    static void Read(const Value& data, bool& target, ReadContext&) { target = data.AsBool(); }
    static Value Write(bool source) { return Value(source); }
    static void Copy(bool source, bool& target, CloneContext&) { target = source; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Value& data, T& target, ReadContext&) {
        if constexpr (std::is_unsigned_v<T>) {
            // Read at full width and compared before narrowing: 256 for a uint8_t is above 255 and
            // throws, where a plain cast would store 0.
            uint64_t value = data.AsUInt64();
            if (value > std::numeric_limits<T>::max()) ThrowFieldError(data, "number too large");
            target = T(value);
        } else {
            int64_t value = data.AsInt64();
            // The same check at both ends. For an int8_t, 200 is above 127 and throws; casting
            // first would have turned it into -56.
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                ThrowFieldError(data, "number out of range");
            target = T(value);
        }
    }
    static Value Write(T source) {
        // Only a 64-bit unsigned number can exceed the range of int64_t. Narrower unsigned types,
        // up to 4294967295 for 32 bits, fit in the signed form and are written that way.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
            return Value(uint64_t(source));
        else
            return Value(int64_t(source));
    }
    static void Copy(T source, T& target, CloneContext&) { target = source; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Value& data, T& target, ReadContext&) {
        if (data.IsNull()) return; // JSON writes non-finite numbers as null: keep the default.
        target = T(data.AsDouble());
    }
    static Value Write(T source) { return Value(source); }
    static void Copy(T source, T& target, CloneContext&) { target = source; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Underlying = std::underlying_type_t<T>;
    // Text is matched against the enumerator names first and then tried as a number; other data
    // goes straight to the numeric path at the end. An enumeration that is not described to Boost
    // has no names to match, so the whole text branch is compiled out for it.
    static void Read(const Value& data, T& target, ReadContext& context) {
        if constexpr (boost::describe::has_describe_enumerators<T>::value) {
            if (data.IsString() && !data.IsNumber()) {
                bool found = false;
                boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto entry) {
                    // mp_for_each cannot be left early, so found makes the remaining entries do
                    // nothing and the first match wins.
                    if (!found && EqualsIgnoringCase(entry.name, data.AsString())) {
                        target = entry.value;
                        found = true;
                    }
                });
                if (found) return;
                // Text that names no enumerator may still be a number, such as "3" from a source
                // that keeps scalars as text. If that conversion fails too, the error is replaced
                // by one that speaks of the enumeration.
                int64_t number = 0;
                try {
                    number = data.AsInt64();
                } catch (const DataError&) {
                    ThrowFieldError(data, fmt::format("\"{}\" is not a value of this enumeration", data.AsString()));
                }
                target = T(Underlying(number));
                return;
            }
        }
        // Numbers outside the named values are kept: saves from newer versions may hold them.
        Underlying number{};
        // Going through the traits of the underlying type brings in their range check: 300 for an
        // enumeration based on uint8_t throws.
        FieldTraits<Underlying>::Read(data, number, context);
        target = T(number);
    }
    // Writes the number, not the name. Renaming an enumerator therefore leaves written data
    // readable, while renumbering one changes what that data means.
    static Value Write(T source) { return FieldTraits<Underlying>::Write(Underlying(source)); }
    static void Copy(T source, T& target, CloneContext&) { target = source; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const Value& data, std::string& target, ReadContext&) {
        // Null empties the string, whereas a null floating-point field keeps the value it had.
        if (data.IsNull()) {
            target.clear();
            return;
        }
        target = data.AsString();
    }
    static Value Write(const std::string& source) { return Value(source); }
    static void Copy(const std::string& source, std::string& target, CloneContext&) { target = source; }
};

/// Reads "#RRGGBB" or "#RRGGBBAA" into 0..1 channels.
glm::vec4 ParseHexColour(const Value& data);

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using Vector = glm::vec<N, float, glm::defaultp>;
    // Accepts several spellings, tried in order: a hex colour (four channels only), a list of
    // exactly N numbers, a map of axes, and one number for all channels. Anything else throws.
    static void Read(const Value& data, Vector& target, ReadContext& context) {
        if constexpr (N == 4) {
            // With four channels any string is taken as a hex colour and either parses or throws;
            // it never reaches the single-number case below.
            if (data.IsString()) {
                target = ParseHexColour(data);
                return;
            }
        }
        if (data.IsArray()) {
            if (data.Size() != size_t(N)) ThrowFieldError(data, fmt::format("expected {} numbers", N));
            for (int i = 0; i < N; ++i)
                target[i] = float(data[size_t(i)].AsDouble());
            return;
        }
        if (data.IsObject()) {
            static constexpr const char* names[] = {"x", "y", "z", "w"};
            // Axes absent from the map keep their value: reading {"y": 5} into (1, 2, 3) gives (1,
            // 5, 3).
            for (int i = 0; i < N; ++i)
                if (const Value* part = data.Find(names[i])) target[i] = float(part->AsDouble());
            return;
        }
        if (data.IsNumber() || data.IsScalarText()) {
            // One number fills every channel, so 2 read into a three-part vector gives (2, 2, 2),
            // which is handy for a uniform scale.
            target = Vector(float(data.AsDouble()));
            return;
        }
        ThrowFieldError(data, fmt::format("expected a list of {} numbers", N));
    }
    static Value Write(const Vector& source) {
        Value array = Value::MakeArray();
        for (int i = 0; i < N; ++i)
            array.Push(Value(source[i]));
        return array;
    }
    static void Copy(const Vector& source, Vector& target, CloneContext&) { target = source; }
};

template <>
struct FieldTraits<glm::ivec2> {
    static void Read(const Value& data, glm::ivec2& target, ReadContext&) {
        // Stricter than the float vectors: neither a map nor a single number is accepted, only a
        // list of two.
        if (!data.IsArray() || data.Size() != 2) ThrowFieldError(data, "expected two whole numbers");
        target = {int(data[0].AsInt64()), int(data[1].AsInt64())};
    }
    static Value Write(const glm::ivec2& source) {
        Value array = Value::MakeArray();
        array.Push(Value(source.x));
        array.Push(Value(source.y));
        return array;
    }
    static void Copy(const glm::ivec2& source, glm::ivec2& target, CloneContext&) { target = source; }
};

/// Rotations are written as Euler angles in degrees (applied z, then x, then y) and also read as [x, y, z, w].
template <>
struct FieldTraits<glm::quat> {
    // Read and Write are ordinary functions of a full specialisation, so their bodies can stand in
    // Records.cpp and this header needs no rotation maths.
    static void Read(const Value& data, glm::quat& target, ReadContext& context);
    static Value Write(const glm::quat& source);
    static void Copy(const glm::quat& source, glm::quat& target, CloneContext&) { target = source; }
};

// Only declared here. The bodies below, even Copy's plain assignment, need the complete type and
// are therefore defined in Records.cpp, which includes Color.h.
struct Color;

/// Colours are written "#RRGGBB[AA]" or as a list of 0..1 channels.
template <>
struct FieldTraits<Color> {
    static void Read(const Value& data, Color& target, ReadContext& context);
    static Value Write(const Color& source);
    static void Copy(const Color& source, Color& target, CloneContext&);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(const Value& data, std::vector<T>& target, ReadContext& context) {
        // Items start value-initialised, not from the old list: a null in a list of floats gives
        // 0, and fields missing from a record item take that type's defaults.
        std::vector<T> items;
        if (!data.IsNull()) {
            if (!data.IsArray()) ThrowFieldError(data, "expected a list");
            items.resize(data.Size());
            for (size_t i = 0; i < data.Size(); ++i)
                FieldTraits<T>::Read(data[i], items[i], context);
        }
        target = std::move(items); // Loading replaces a list as a whole.
    }
    static Value Write(const std::vector<T>& source) {
        Value array = Value::MakeArray();
        for (const T& item : source)
            array.Push(FieldTraits<T>::Write(item));
        return array;
    }
    static void Copy(const std::vector<T>& source, std::vector<T>& target, CloneContext& context) {
        // Elements already in the target are kept by resize and copied over; surplus ones are
        // dropped and missing ones added.
        target.resize(source.size());
        for (size_t i = 0; i < source.size(); ++i)
            FieldTraits<T>::Copy(source[i], target[i], context);
    }
};

/// Shared records are never null: a missing or null one is made with its defaults. Reading into an existing record
/// keeps its identity, so views bound to it stay bound.
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static void Read(const Value& data, std::shared_ptr<T>& target, ReadContext& context) {
        if (!target) target = std::make_shared<T>();
        if (!data.IsNull()) FieldTraits<T>::Read(data, *target, context);
    }
    static Value Write(const std::shared_ptr<T>& source) {
        // A null pointer is written as a default record, in line with Read, which never leaves the
        // pointer null.
        if (!source) return FieldTraits<T>::Write(T());
        return FieldTraits<T>::Write(*source);
    }
    static void Copy(const std::shared_ptr<T>& source, std::shared_ptr<T>& target, CloneContext& context) {
        if (!source) {
            target.reset();
            return;
        }
        // The copy gets a record of its own, so a later change to the clone does not show in the
        // source. Two pointers to one record become pointers to two separate records, and a null
        // source stays null.
        target = std::make_shared<T>();
        FieldTraits<T>::Copy(*source, *target, context);
    }
};

template <class T>
struct FieldTraits<std::optional<T>> {
    static void Read(const Value& data, std::optional<T>& target, ReadContext& context) {
        if (data.IsNull()) {
            target.reset();
            return;
        }
        // Starts from a fresh T even when the target already holds a value, so fields missing from
        // the data take defaults instead of the former contents. The target is assigned only once
        // the read has succeeded.
        T value{};
        FieldTraits<T>::Read(data, value, context);
        target = std::move(value);
    }
    static Value Write(const std::optional<T>& source) { return source ? FieldTraits<T>::Write(*source) : Value(); }
    static void Copy(const std::optional<T>& source, std::optional<T>& target, CloneContext& context) {
        if (!source) {
            target.reset();
            return;
        }
        T value{};
        FieldTraits<T>::Copy(*source, value, context);
        target = std::move(value);
    }
};

// Shared by map types with string keys; a specialisation of FieldTraits inherits it, as the one
// for std::map does below.
template <class Map>
struct MapFieldTraits {
    using Item = typename Map::mapped_type;
    static void Read(const Value& data, Map& target, ReadContext& context) {
        Map items;
        if (!data.IsNull()) {
            if (!data.IsObject()) ThrowFieldError(data, "expected a map");
            // items[key] creates the item with its defaults before it is read. Should a key come
            // twice, the second entry is read on top of the first.
            for (const auto& [key, item] : data.Members())
                FieldTraits<Item>::Read(item, items[key], context);
        }
        target = std::move(items);
    }
    static Value Write(const Map& source) {
        Value object = Value::MakeObject();
        // Appended without a search for the key, which is sound because a map holds each key once.
        for (const auto& [key, item] : source)
            object.Members().emplace_back(key, FieldTraits<Item>::Write(item));
        return object;
    }
    static void Copy(const Map& source, Map& target, CloneContext& context) {
        // Cleared first, since copying alone would leave behind keys that the source does not
        // have.
        target.clear();
        for (const auto& [key, item] : source)
            FieldTraits<Item>::Copy(item, target[key], context);
    }
};

// std::map iterates in key order, so members are written sorted whatever the order of insertion,
// and equal maps give members in the same order.
template <class T>
struct FieldTraits<std::map<std::string, T>> : MapFieldTraits<std::map<std::string, T>> {};

} // namespace engine
