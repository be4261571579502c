#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// A tree of data read from JSON or YAML, or about to be written as JSON: what field lists load from and save to.
/// Keeps object members in their order and 64-bit integers exactly, and remembers the file and line it came from
/// so that loading errors can name them.
class Value {
public:
    enum class Kind { Null, Bool, Int, UInt, Float, String, Array, Object };
    using Member = std::pair<std::string, Value>;

    Value() = default;
    Value(bool value) : kind(Kind::Bool), boolean(value) {}
    Value(int value) : kind(Kind::Int), integer(value) {}
    Value(int64_t value) : kind(Kind::Int), integer(value) {}
    Value(uint32_t value) : kind(Kind::Int), integer(value) {}
    Value(uint64_t value) : kind(Kind::UInt), unsignedInteger(value) {}
    Value(double value) : kind(Kind::Float), number(value) {}
    /// A single-precision number is written with the shortest text that reads back as the same float.
    Value(float value) : kind(Kind::Float), singlePrecision(true), number(value) {}
    Value(std::string value) : kind(Kind::String), text(std::move(value)) {}
    Value(std::string_view value) : kind(Kind::String), text(value) {}
    Value(const char* value) : kind(Kind::String), text(value) {}

    static Value MakeArray() { return Value(Kind::Array); }
    static Value MakeObject() { return Value(Kind::Object); }
    /// A YAML plain scalar: text that may stand for a number, a flag or a name, read as the field needs.
    static Value MakeScalarText(std::string text);

    Kind GetKind() const { return kind; }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsNumber() const { return kind == Kind::Int || kind == Kind::UInt || kind == Kind::Float; }
    bool IsString() const { return kind == Kind::String; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsObject() const { return kind == Kind::Object; }
    bool IsScalarText() const { return kind == Kind::String && scalarText; }

    /// Typed reads; each throws a `DataError` naming the source location when the value cannot be that type.
    bool AsBool() const;
    int64_t AsInt64() const;
    /// The whole number this value holds, also when written as text; none, without throwing, for anything else.
    std::optional<int64_t> TryInt64() const;
    uint64_t AsUInt64() const;
    double AsDouble() const;
    const std::string& AsString() const;

    // Arrays.
    size_t Size() const;
    const Value& operator[](size_t index) const { return items.at(index); }
    Value& operator[](size_t index) { return items.at(index); }
    void Push(Value value);
    const std::vector<Value>& Items() const { return items; }

    // Objects.
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    /// The member with that key, added as null at the end if missing.
    Value& operator[](std::string_view key);
    void Set(std::string_view key, Value value);
    bool Remove(std::string_view key);
    const std::vector<Member>& Members() const { return members; }
    std::vector<Member>& Members() { return members; }

    // Where the value came from, for error messages ("scenes/Garage.yaml:12").
    void SetLocation(std::shared_ptr<const std::string> file, int line);
    std::string Where() const;
    int Line() const { return line; }
    const std::shared_ptr<const std::string>& File() const { return file; }

    bool IsSinglePrecision() const { return singlePrecision; }
    friend bool operator==(const Value& a, const Value& b);

private:
    explicit Value(Kind kind) : kind(kind) {}
    [[noreturn]] void Fail(std::string_view expected) const;

    Kind kind = Kind::Null;
    bool boolean = false;
    bool singlePrecision = false;
    bool scalarText = false;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::vector<Member> members;
    std::shared_ptr<const std::string> file;
    int line = 0;
};

/// Bad data: a malformed file or a value of the wrong shape. The message names the file and line when known.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
