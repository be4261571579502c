#pragma once

#include <map>
#include <string>

namespace engine {

enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

/// Which faces are not drawn. Front faces are those whose corners run clockwise as the camera sees them.
enum class CullMode { Off, Back, Front };

/// Draw order bands: lower first. Above AlphaTest counts as transparent (drawn back to front, after the sky).
struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int LastOpaque = 2500;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

/// How a material's pixels meet what is already drawn. (One, Zero) blending means no blending.
struct RenderState {
    BlendFactor SourceBlend = BlendFactor::One;
    BlendFactor DestinationBlend = BlendFactor::Zero;
    CompareFunction DepthTest = CompareFunction::LessEqual;
    bool DepthWrite = true;
    CullMode Cull = CullMode::Back;
    int Queue = RenderQueue::Geometry;

    bool Blends() const { return SourceBlend != BlendFactor::One || DestinationBlend != BlendFactor::Zero; }
    bool operator==(const RenderState&) const = default;
};

/// The names that shader files and materials use for these settings ("SrcAlpha", "LessEqual", "Back").
const std::map<std::string, BlendFactor, std::less<>>& BlendFactorNames();
const std::map<std::string, CompareFunction, std::less<>>& CompareFunctionNames();
const std::map<std::string, CullMode, std::less<>>& CullModeNames();

} // namespace engine
