/*
 * Implements the typed reads, lookups, edits and comparison of the data tree. Unquoted YAML text
 * keeps its spelling until a typed read interprets it, so the same 12 can serve a number field
 * through AsInt64 or a text field through AsString. Reads that cannot succeed end in Fail, which
 * throws a DataError with the source position if a line is known. A null value becomes a list or a
 * map on the first Push or keyed access, and any other kind refuses the change.
 */
#include "engine/reflect/Value.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

const char* KindName(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::Null:
        return "nothing";
    case Value::Kind::Bool:
        return "a flag";
    case Value::Kind::Int:
    case Value::Kind::UInt:
    case Value::Kind::Float:
        return "a number";
    case Value::Kind::String:
        return "a text";
    case Value::Kind::Array:
        return "a list";
    case Value::Kind::Object:
        return "a map";
    }
    return "?";
}

// Succeeds only if the whole text is used: for "12px" from_chars reads 12 and stops at the p, so
// the end check fails. Empty text, leading spaces, a leading plus sign and numbers out of range
// for T are refused too.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

Value Value::MakeScalarText(std::string text) {
    Value value(std::move(text));
    value.scalarText = true;
    return value;
}

void Value::Fail(std::string_view expected) const {
    std::string got = kind == Kind::String ? fmt::format("\"{}\"", text) : std::string(KindName(kind));
    throw DataError(fmt::format("{}expected {}, found {}", line > 0 ? Where() + ": " : "", expected, got));
}

bool Value::AsBool() const {
    if (kind == Kind::Bool) return boolean;
    // Only unquoted text is interpreted, and the comparison is case-sensitive: yes gives true,
    // while a quoted "yes" or an unquoted Yes fails.
    if (IsScalarText()) {
        if (text == "true" || text == "yes" || text == "on") return true;
        if (text == "false" || text == "no" || text == "off") return false;
    }
    Fail("true or false");
}

std::optional<int64_t> Value::TryInt64() const {
    switch (kind) {
    case Kind::Int:
        return integer;
    case Kind::UInt:
        if (unsignedInteger <= uint64_t(std::numeric_limits<int64_t>::max())) return int64_t(unsignedInteger);
        break;
    case Kind::Float:
        // Accepts 3.0 as 3 and refuses 3.5. The limit lies just below 2^63 (about 9.223e18), so
        // the cast cannot overflow, and NaN and infinity fail the test as well.
        if (std::trunc(number) == number && std::abs(number) < 9.2e18) return int64_t(number);
        break;
    case Kind::String: {
        int64_t parsed = 0;
        if (scalarText && ParseWhole(text, parsed)) return parsed;
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

int64_t Value::AsInt64() const {
    if (std::optional<int64_t> whole = TryInt64()) return *whole;
    Fail("a whole number");
}

uint64_t Value::AsUInt64() const {
    if (kind == Kind::UInt) return unsignedInteger;
    // Parsed as unsigned first, so text above the int64_t maximum, such as 18446744073709551615,
    // is read exactly. The text -1 does not parse here, comes back from AsInt64 as -1 and is
    // refused by the sign check.
    if (kind == Kind::String && scalarText) {
        uint64_t parsed = 0;
        if (ParseWhole(text, parsed)) return parsed;
    }
    int64_t value = AsInt64();
    if (value < 0) Fail("a number of zero or more");
    return uint64_t(value);
}

double Value::AsDouble() const {
    switch (kind) {
    case Kind::Int:
        return double(integer);
    case Kind::UInt:
        return double(unsignedInteger);
    case Kind::Float:
        return number;
    case Kind::String: {
        double parsed = 0;
        if (scalarText && ParseWhole(text, parsed)) return parsed;
        // The YAML spelling with a leading dot is not known to from_chars, so it is matched by
        // hand.
        if (scalarText && (text == ".inf" || text == "Infinity")) return std::numeric_limits<double>::infinity();
        if (scalarText && (text == "-.inf" || text == "-Infinity")) return -std::numeric_limits<double>::infinity();
        break;
    }
    default:
        break;
    }
    Fail("a number");
}

const std::string& Value::AsString() const {
    if (kind != Kind::String) Fail("a text");
    return text;
}

// Counts list items or map members. Other kinds give 0, texts included, whatever their length.
size_t Value::Size() const {
    if (kind == Kind::Array) return items.size();
    if (kind == Kind::Object) return members.size();
    return 0;
}

void Value::Push(Value value) {
    if (kind == Kind::Null) kind = Kind::Array;
    if (kind != Kind::Array) Fail("a list");
    items.push_back(std::move(value));
}

// A linear search that keeps members in their written order. Asking a value that is not a map
// gives null instead of an error.
const Value* Value::Find(std::string_view key) const {
    if (kind != Kind::Object) return nullptr;
    for (const auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

Value* Value::Find(std::string_view key) {
    // Casting const away is allowed because this overload runs on a non-const object.
    return const_cast<Value*>(std::as_const(*this).Find(key));
}

Value& Value::operator[](std::string_view key) {
    if (kind == Kind::Null) kind = Kind::Object;
    if (kind != Kind::Object) Fail("a map");
    if (Value* found = Find(key)) return *found;
    // The returned reference points into the member vector, so adding another key later may leave
    // it dangling.
    members.emplace_back(std::string(key), Value());
    return members.back().second;
}

// An existing key keeps its position and only its value changes; a new key goes to the end.
void Value::Set(std::string_view key, Value value) {
    (*this)[key] = std::move(value);
}

bool Value::Remove(std::string_view key) {
    auto found = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.first == key; });
    if (found == members.end()) return false;
    members.erase(found);
    return true;
}

void Value::SetLocation(std::shared_ptr<const std::string> source, int sourceLine) {
    file = std::move(source);
    line = sourceLine;
}

std::string Value::Where() const {
    if (!file) return "(data)";
    return line > 0 ? fmt::format("{}:{}", *file, line) : *file;
}

// Source positions and the mark for unquoted text are ignored. Numbers compare across kinds, so
// the integer 1 equals the float 1.0, but the unquoted text 1 equals neither, being a string.
bool operator==(const Value& a, const Value& b) {
    if (a.IsNumber() && b.IsNumber()) {
        if (a.kind == Value::Kind::Float || b.kind == Value::Kind::Float) return a.AsDouble() == b.AsDouble();
        if (a.kind == Value::Kind::UInt || b.kind == Value::Kind::UInt) return a.AsUInt64() == b.AsUInt64();
        return a.integer == b.integer;
    }
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case Value::Kind::Null:
        return true;
    case Value::Kind::Bool:
        return a.boolean == b.boolean;
    case Value::Kind::String:
        return a.text == b.text;
    case Value::Kind::Array:
        return a.items == b.items;
    case Value::Kind::Object:
        // Compares the member vectors pair by pair, so two maps with the same members in a
        // different order are unequal.
        return a.members == b.members;
    default:
        return false;
    }
}

} // namespace engine
