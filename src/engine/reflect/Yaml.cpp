/*
 * Parses YAML text with yaml-cpp and converts the node tree recursively into Values, each marked
 * with its source name and line. Syntax errors from the library are turned into DataError with the
 * same kind of position.
 */
#include "engine/reflect/Json.h"

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

namespace engine {
namespace {

Value Convert(const YAML::Node& node, const std::shared_ptr<const std::string>& file) {
    Value value;
    switch (node.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null:
        break;
    case YAML::NodeType::Scalar:
        // Quoted scalars carry the tag "!": they are texts, never numbers or flags.
        value = node.Tag() == "!" ? Value(node.Scalar()) : Value::MakeScalarText(node.Scalar());
        break;
    case YAML::NodeType::Sequence:
        value = Value::MakeArray();
        for (const auto& item : node)
            value.Push(Convert(item, file));
        break;
    case YAML::NodeType::Map:
        value = Value::MakeObject();
        for (const auto& entry : node) {
            std::string key = entry.first.Scalar();
            // Without this check both members would be stored, and Find would only ever return the
            // first.
            if (value.Find(key)) {
                throw DataError(fmt::format("{}:{}: \"{}\" is given twice", *file, entry.first.Mark().line + 1, key));
            }
            value.Members().emplace_back(key, Convert(entry.second, file));
        }
        break;
    }
    // Must come last, because the assignments above replace the whole value, position included.
    // The library counts lines from 0, hence the added 1.
    value.SetLocation(file, node.Mark().line + 1);
    return value;
}

} // namespace

Value Yaml::Parse(std::string_view text, std::string_view sourceName) {
    auto file = std::make_shared<const std::string>(sourceName);
    try {
        // A DataError from Convert is not a YAML::Exception, so it passes the handler below
        // unchanged.
        return Convert(YAML::Load(std::string(text)), file);
    } catch (const YAML::Exception& error) {
        throw DataError(fmt::format("{}:{}: {}", sourceName, error.mark.line + 1, error.msg));
    }
}

} // namespace engine
