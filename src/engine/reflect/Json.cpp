/*
 * Converts between JSON text and Value. Reading lets nlohmann parse the text into its own tree,
 * which FromLibrary then copies node by node; the library's exceptions are turned into DataError
 * at the entry point. Writing does not use the library: WriteValue recurses through the Value and
 * appends to a single string, and the compact and pretty forms differ only in the indent passed to
 * it.
 */
#include "engine/reflect/Json.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace engine {
namespace {

using Ordered = nlohmann::ordered_json;

// The ordered flavour of the library's tree is used because the plain one sorts members by key,
// which would lose the order of the text.
Value FromLibrary(const Ordered& node) {
    switch (node.type()) {
    case Ordered::value_t::null:
    case Ordered::value_t::discarded:
        return Value();
    case Ordered::value_t::boolean:
        return Value(node.get<bool>());
    case Ordered::value_t::number_integer:
        return Value(node.get<int64_t>());
    case Ordered::value_t::number_unsigned: {
        uint64_t value = node.get<uint64_t>();
        // The parser gives whole numbers without a minus sign as unsigned. Those that fit become
        // signed, so 5 and -5 end up as the same kind; only values from 9223372036854775808 up
        // stay unsigned.
        if (value <= uint64_t(INT64_MAX)) return Value(int64_t(value));
        return Value(value);
    }
    case Ordered::value_t::number_float:
        return Value(node.get<double>());
    case Ordered::value_t::string:
        return Value(node.get<std::string>());
    case Ordered::value_t::array: {
        Value array = Value::MakeArray();
        for (const auto& item : node)
            array.Push(FromLibrary(item));
        return array;
    }
    case Ordered::value_t::object: {
        Value object = Value::MakeObject();
        for (const auto& [key, item] : node.items())
            object.Members().emplace_back(key, FromLibrary(item));
        return object;
    }
    // JSON text has no binary values; they come from the library's binary formats. The break leads
    // to the throw after the switch.
    case Ordered::value_t::binary:
        break;
    }
    throw DataError("unsupported JSON value");
}

void WriteString(std::string& out, std::string_view text) {
    out += '"';
    // The bytes must be unsigned: where char is signed, the bytes of a UTF-8 sequence would be
    // negative, pass the test below 0x20 and be escaped one by one. This way they go out
    // unchanged, and only real control characters are escaped, byte 1 as a four-digit 0001 escape.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
                out += fmt::format("\\u{:04x}", c);
            else
                out += char(c);
        }
    }
    out += '"';
}

void WriteNumber(std::string& out, const Value& value) {
    char buffer[64];
    double number = value.AsDouble();
    // JSON has no spelling for these; null reads back as "keep the default".
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // to_chars gives the shortest text that reads back to the same number at that precision. A
    // float 0.1 widened to double would print as 0.10000000149011612, so it is narrowed again
    // first and prints as 0.1. A whole number gets no decimal point: 2.0 is written as 2 and
    // parses back as an Int.
    auto result = value.IsSinglePrecision() ? std::to_chars(buffer, buffer + sizeof buffer, float(number))
                                            : std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

// depth is the level of the value itself; its items go one level deeper and its closing bracket
// returns to depth. With an indent of 2, the list in {"a": [1]} puts "a" after 2 spaces, 1 after 4
// and the closing bracket after 2.
void WriteValue(std::string& out, const Value& value, int indent, int depth) {
    auto newline = [&](int level) {
        // An indent of 0 suppresses line breaks as well as spaces, which gives the compact form.
        if (indent <= 0) return;
        out += '\n';
        out.append(size_t(level) * size_t(indent), ' ');
    };
    switch (value.GetKind()) {
    case Value::Kind::Null:
        out += "null";
        break;
    case Value::Kind::Bool:
        out += value.AsBool() ? "true" : "false";
        break;
    case Value::Kind::Int:
        out += fmt::format("{}", value.AsInt64());
        break;
    case Value::Kind::UInt:
        out += fmt::format("{}", value.AsUInt64());
        break;
    case Value::Kind::Float:
        WriteNumber(out, value);
        break;
    case Value::Kind::String:
        WriteString(out, value.AsString());
        break;
    case Value::Kind::Array: {
        out += '[';
        bool first = true;
        for (const Value& item : value.Items()) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            WriteValue(out, item, indent, depth + 1);
        }
        // An empty list gets no line break, so it stays [] in the pretty form too.
        if (!value.Items().empty()) newline(depth);
        out += ']';
        break;
    }
    case Value::Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.Members()) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            WriteString(out, key);
            out += indent > 0 ? ": " : ":";
            WriteValue(out, item, indent, depth + 1);
        }
        if (!value.Members().empty()) newline(depth);
        out += '}';
        break;
    }
    }
}

} // namespace

Value Json::Parse(std::string_view text, std::string_view sourceName) {
    try {
        Value value = FromLibrary(Ordered::parse(text.begin(), text.end()));
        // No line is known for parsed JSON, hence 0; ThrowFieldError leaves the place out of its
        // message for such a value.
        value.SetLocation(std::make_shared<const std::string>(sourceName), 0);
        return value;
    } catch (const nlohmann::json::exception& error) {
        throw DataError(fmt::format("{}: malformed JSON: {}", sourceName, error.what()));
    }
}

std::string Json::Write(const Value& value) {
    std::string out;
    WriteValue(out, value, 0, 0);
    return out;
}

std::string Json::WritePretty(const Value& value) {
    std::string out;
    WriteValue(out, value, 2, 0);
    return out;
}

} // namespace engine
