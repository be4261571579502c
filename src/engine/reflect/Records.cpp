/*
 * Reads, writes and copies records known only by a void pointer and a TypeInfo, by walking the
 * type's fields and calling the functions stored with each. The JSON functions wrap these with
 * Json parsing and writing. The rest are helpers for the field traits: errors, name comparison,
 * hex colours, and the bodies for quaternions and Color.
 */
#include "engine/reflect/Records.h"

#include "engine/math/Color.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/TypeBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include <cctype>
#include <charconv>

namespace engine {

void ThrowFieldError(const Value& data, std::string_view message) {
    throw DataError(data.Line() > 0 ? fmt::format("{}: {}", data.Where(), message) : std::string(message));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, so the characters are cast to
    // unsigned char first.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "engine::BoxCollider" gives "BoxCollider", and a name without "::" comes back whole. The result
// points into the characters passed in and is valid only as long as they are.
std::string_view UnqualifiedName(std::string_view name) {
    size_t separator = name.rfind("::");
    return separator == std::string_view::npos ? name : name.substr(separator + 2);
}

void ReadRecord(const Value& data, void* target, const TypeInfo& type, ReadContext& context) {
    // Null leaves the record wholly as it was; not even FillMissing runs.
    if (data.IsNull()) return;
    if (!data.IsObject()) ThrowFieldError(data, fmt::format("expected the fields of {}", type.Name));
    // The loop follows the type's fields, not the data, so the order of the keys does not matter
    // and unknown keys are ignored. A missing field is filled if it has a FillMissing and
    // otherwise keeps its value. If a field throws, those read before it stay changed.
    for (const FieldInfo* field : type.AllFields()) {
        if (const Value* member = data.Find(field->Name))
            field->Read(target, *member, context);
        else if (field->FillMissing)
            field->FillMissing(target);
    }
}

Value WriteRecord(const void* source, const TypeInfo& type) {
    Value object = Value::MakeObject();
    // Members follow the order of AllFields, so records of one type are written with the same
    // layout.
    for (const FieldInfo* field : type.AllFields())
        object.Members().emplace_back(field->Name, field->Write(source));
    return object;
}

void CopyRecord(const void* source, void* target, const TypeInfo& type, CloneContext& context) {
    for (const FieldInfo* field : type.AllFields())
        field->Copy(source, target, context);
}

Value RecordToValue(const void* record, const TypeInfo& type) {
    return WriteRecord(record, type);
}

std::string RecordToJson(const void* record, const TypeInfo& type, bool pretty) {
    Value value = WriteRecord(record, type);
    return pretty ? Json::WritePretty(value) : Json::Write(value);
}

void RecordFromJson(std::string_view text, void* record, const TypeInfo& type) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return; // Empty text gives no change.
    ReadContext context;
    // The type's name serves as the source name, so a message about malformed text says which
    // record was being read.
    ReadRecord(Json::Parse(text, type.Name), record, type, context);
}

glm::vec4 ParseHexColour(const Value& data) {
    const std::string& text = data.AsString();
    auto digits = std::string_view(text);
    if (!digits.empty() && digits[0] == '#') digits.remove_prefix(1);
    if (digits.size() != 6 && digits.size() != 8) ThrowFieldError(data, fmt::format("\"{}\" is not a colour", text));
    // Starts at 1 so that six digits give an opaque colour: "#FF8000" becomes (1, 0.502, 0, 1),
    // the second channel being 128 / 255.
    glm::vec4 colour(1.0f);
    for (size_t channel = 0; channel < digits.size() / 2; ++channel) {
        unsigned value = 0;
        auto part = digits.substr(channel * 2, 2);
        const char* first = part.data();
        const char* last = first + part.size();
        auto [end, error] = std::from_chars(first, last, value, 16);
        // from_chars stops at the first character that is not a hex digit and still reports
        // success: "1G" yields 1. Comparing end with last rejects such a half-read pair.
        if (part.size() != 2 || error != std::errc() || end != last)
            ThrowFieldError(data, fmt::format("\"{}\" is not a colour", text));
        colour[int(channel)] = float(value) / 255.0f;
    }
    return colour;
}

void FieldTraits<glm::quat>::Read(const Value& data, glm::quat& target, ReadContext& context) {
    if (data.IsArray() && data.Size() == 4) {
        // The list holds x, y, z, w, but the glm constructor takes w first.
        target = glm::quat(float(data[3].AsDouble()), float(data[0].AsDouble()), float(data[1].AsDouble()),
                           float(data[2].AsDouble()));
        return;
    }
    // The angles start from zero, not from the target's rotation, so {"y": 90} means (0, 90, 0).
    // Lists of a length other than three or four are rejected by the vector read.
    glm::vec3 degrees(0.0f);
    FieldTraits<glm::vec3>::Read(data, degrees, context);
    target = Euler(degrees);
}

Value FieldTraits<glm::quat>::Write(const glm::quat& source) {
    Value array = Value::MakeArray();
    // Written as x, y, z, w, which the four-number branch of Read takes back without a detour
    // through Euler angles.
    for (float part : {source.x, source.y, source.z, source.w})
        array.Push(Value(part));
    return array;
}

} // namespace engine

namespace engine {

void FieldTraits<Color>::Read(const Value& data, Color& target, ReadContext& context) {
    // Starts from the present colour, so a map that gives only some channels, under the keys x, y,
    // z and w, keeps the others.
    glm::vec4 channels(target.R, target.G, target.B, target.A);
    FieldTraits<glm::vec4>::Read(data, channels, context);
    target = Color(channels.r, channels.g, channels.b, channels.a);
}

Value FieldTraits<Color>::Write(const Color& source) {
    // The result is a list of four channels, never hex text, so values are not rounded to steps of
    // 1 / 255.
    return FieldTraits<glm::vec4>::Write(glm::vec4(source.R, source.G, source.B, source.A));
}

} // namespace engine

// Defined outside the namespace, so the name is qualified in full; the parameter types after it
// are looked up in the scope of the class and need no prefix.
void engine::FieldTraits<engine::Color>::Copy(const Color& source, Color& target, CloneContext&) {
    target = source;
}
