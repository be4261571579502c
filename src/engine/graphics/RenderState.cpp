/*
 * Holds the lookup tables that turn render-state names written as text into the engine's enum
 * values. Each table is built on the first call to its function and shared by reference
 * afterwards, so callers may keep the reference.
 */
#include "engine/graphics/RenderState.h"

namespace engine {

// Names match exactly, including case: "SrcAlpha" is found, "srcalpha" is not. The map is const,
// so look names up with find and handle a miss.
const std::map<std::string, BlendFactor, std::less<>>& BlendFactorNames() {
    static const std::map<std::string, BlendFactor, std::less<>> names = {
        {"Zero", BlendFactor::Zero},         {"One", BlendFactor::One},
        {"SrcColor", BlendFactor::SrcColor}, {"OneMinusSrcColor", BlendFactor::OneMinusSrcColor},
        {"SrcAlpha", BlendFactor::SrcAlpha}, {"OneMinusSrcAlpha", BlendFactor::OneMinusSrcAlpha},
        {"DstColor", BlendFactor::DstColor}, {"OneMinusDstColor", BlendFactor::OneMinusDstColor},
        {"DstAlpha", BlendFactor::DstAlpha}, {"OneMinusDstAlpha", BlendFactor::OneMinusDstAlpha},
    };
    return names;
}

// std::less<> lets find take a string_view or literal without building a std::string.
const std::map<std::string, CompareFunction, std::less<>>& CompareFunctionNames() {
    static const std::map<std::string, CompareFunction, std::less<>> names = {
        {"Never", CompareFunction::Never},
        {"Less", CompareFunction::Less},
        {"Equal", CompareFunction::Equal},
        {"LessEqual", CompareFunction::LessEqual},
        {"Greater", CompareFunction::Greater},
        {"NotEqual", CompareFunction::NotEqual},
        {"GreaterEqual", CompareFunction::GreaterEqual},
        {"Always", CompareFunction::Always},
    };
    return names;
}

const std::map<std::string, CullMode, std::less<>>& CullModeNames() {
    static const std::map<std::string, CullMode, std::less<>> names = {
        {"Off", CullMode::Off}, {"Back", CullMode::Back}, {"Front", CullMode::Front}};
    return names;
}

} // namespace engine
