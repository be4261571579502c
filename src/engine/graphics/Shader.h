#pragma once

#include "engine/graphics/RenderState.h"
#include "engine/graphics/ShaderProperties.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ShaderProgram;

/// Where a line of expanded shader text came from.
struct SourceLine {
    int File = 0;
    int Line = 0;
};

/// A shader as the game names it ("Lit", "UI"): GLSL ES 3.00 text from `NAME.vert` and `NAME.frag` under the
/// shader folders, with keyword variants compiled on demand. In the text:
/// - `#include "Common.glsl"` takes in a file of the same folder, or else of the include folders;
/// - `#pragma keywords FLICKER ACTIONHL` lists the keywords that make variants (each enabled one is #defined);
///   the renderer sets `_SHADOWS` and `_LIGHTS` itself, per draw, for shaders that declare them;
/// - `#pragma keywords-need LIT _SHADOWS _LIGHTS` says that the keywords after the first change nothing while the
///   first is off: without it they are left out, and the variants that would differ only by them are one;
/// - `#pragma queue Transparent`, `#pragma blend SrcAlpha OneMinusSrcAlpha`, `#pragma zwrite off`,
///   `#pragma ztest Always` and `#pragma cull Off` give the render state that new materials start from;
/// - `#pragma default _Color 1 1 1 1` gives a parameter's value when neither material nor globals set it
///   (otherwise it is zero; unset textures are white).
/// Needs a current graphics context for its whole life.
class Shader {
public:
    /// Most keywords one shader may declare.
    static constexpr int MaxKeywords = 32;

    /// Reads and checks the text; variants compile later. Throws GraphicsError naming file and line.
    static std::shared_ptr<Shader> Load(const std::filesystem::path& folder, const std::string& name,
                                        std::span<const std::filesystem::path> includeFolders = {});
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return name; }
    const std::vector<std::string>& Keywords() const { return keywords; }
    const RenderState& DefaultState() const { return defaultState; }
    const PropertyBlock& Defaults() const { return defaults; }

    /// Compiles the variant for these keywords now, so that its first draw does not stall a frame. Keywords the
    /// shader does not declare are ignored. Throws GraphicsError on a compile error.
    void WarmUp(std::span<const std::string> enabledKeywords = {});
    /// Compiles every combination of the declared keywords (2^n variants; mind n).
    void WarmUpAll();
    int CompiledVariantCount() const { return int(variants.size()); }

    // For the renderer.
    /// Bit i stands for Keywords()[i].
    uint32_t KeywordMask(const KeywordSet& enabled) const;
    /// The bit of one keyword; 0 when the shader does not declare it.
    uint32_t KeywordBit(std::string_view keyword) const;
    /// The program for a keyword mask, compiled on first use. Throws GraphicsError on a compile error. The GL's
    /// compiler gives back what it holds once the program is made: the software rasteriser would otherwise keep
    /// its library of built-in functions, some 7 MB, for good, and makes it again in a few milliseconds.
    ShaderProgram& Variant(uint32_t keywordMask);

private:
    Shader() = default;

    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    /// To turn compiler messages into file:line.
    std::vector<std::string> files;
    std::vector<SourceLine> vertexLines;
    std::vector<SourceLine> fragmentLines;
    std::vector<std::string> keywords;
    /// From `#pragma keywords-need`: a keyword's bit and the bits that count only with it.
    std::vector<std::pair<uint32_t, uint32_t>> needs;
    RenderState defaultState;
    PropertyBlock defaults;
    std::map<uint32_t, std::unique_ptr<ShaderProgram>> variants;
};

/// Finds shaders by name in a list of folders (the game's assets first) and keeps each one once.
class ShaderLibrary {
public:
    explicit ShaderLibrary(std::vector<std::filesystem::path> folders);
    ~ShaderLibrary();

    /// Throws GraphicsError when no folder has the shader, or its text is wrong.
    std::shared_ptr<Shader> Find(const std::string& name);
    /// Null when no folder has it; still throws for a shader that is there but broken.
    std::shared_ptr<Shader> TryFind(const std::string& name);
    /// Every shader read so far, by name: what a warm-up behind a loading screen goes through.
    std::vector<std::shared_ptr<Shader>> Loaded() const;

private:
    std::vector<std::filesystem::path> folders;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
};

} // namespace engine
