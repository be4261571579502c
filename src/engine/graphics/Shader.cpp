#include "engine/graphics/Shader.h"

#include "engine/base/Log.h"
#include "engine/graphics/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <charconv>
#include <fstream>
#include <regex>
#include <sstream>

namespace engine {

namespace {

/// Includes deeper than this are taken for a cycle.
constexpr int MaxIncludeDepth = 8;

// The uniform block with this name is tied to binding point 0 in Link; other blocks are listed by
// property id.
constexpr const char* FrameBlockName = "Frame";

// Also drops the carriage return that std::getline leaves on files with CRLF line ends. A blank
// line gives an empty string.
std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> Words(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// Throws with "file:line: message", the same form that NameFiles gives to compiler messages.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw GraphicsError(fmt::format("{}:{}: {}", file, line, message));
}

BlendFactor ParseBlend(const std::string& word, const std::string& file, int line) {
    const auto& factors = BlendFactorNames();
    auto found = factors.find(word);
    if (found == factors.end()) Fail(file, line, fmt::format("unknown blend factor \"{}\"", word));
    return found->second;
}

CompareFunction ParseCompare(const std::string& word, const std::string& file, int line) {
    const auto& functions = CompareFunctionNames();
    auto found = functions.find(word);
    if (found == functions.end()) Fail(file, line, fmt::format("unknown depth test \"{}\"", word));
    return found->second;
}

// Accepts a band name or a whole decimal number, so "3010" sorts just after Transparent.
int ParseQueue(const std::string& word, const std::string& file, int line) {
    static const std::map<std::string, int, std::less<>> queues = {
        {"Background", RenderQueue::Background}, {"Geometry", RenderQueue::Geometry},
        {"AlphaTest", RenderQueue::AlphaTest},   {"Transparent", RenderQueue::Transparent},
        {"Overlay", RenderQueue::Overlay},
    };
    auto found = queues.find(word);
    if (found != queues.end()) return found->second;
    int queue = 0;
    const char* end = word.data() + word.size();
    // The number has to use up the entire word: "2000x" stops before the end and is refused, as is
    // a value too large for int.
    if (const auto [stop, error] = std::from_chars(word.data(), end, queue); error == std::errc() && stop == end)
        return queue;
    Fail(file, line, fmt::format("unknown render queue \"{}\"", word));
}

bool ParseSwitch(const std::string& word, const std::string& file, int line) {
    if (word == "on") return true;
    if (word == "off") return false;
    Fail(file, line, fmt::format("expected on or off, not \"{}\"", word));
}

/// Expands includes and takes out the engine's pragmas, noting for every output line the file and line it came
/// from, so that compiler messages can name them.
class Preprocessor {
public:
    /// Files are looked for in the folders in order (the shader's own folder first).
    /// A `#pragma keywords-need` line as written: its keywords are looked up once every file is read.
    struct Need {
        // The keyword that has to be on for those in Keywords to count.
        std::string Needed;
        std::vector<std::string> Keywords;
        // File and Line are kept for the error message, since an undeclared keyword is noticed
        // only after both stages are read.
        std::string File;
        int Line = 0;
    };

    // Holds references to the shader's own lists, state and defaults, so both stages add to the
    // same ones and these must outlive the preprocessor. A setting repeated in the second stage
    // replaces the one from the first.
    Preprocessor(std::vector<std::filesystem::path> folders, std::vector<std::string>& files,
                 std::vector<std::string>& keywords, RenderState& state, PropertyBlock& defaults)
        : folders(std::move(folders)), files(files), keywords(keywords), state(state), defaults(defaults) {}

    const std::vector<Need>& Needs() const { return needs; }

    // Expands one stage. The set of included files starts empty each time, so the vertex and
    // fragment texts can both take in the same common file, while the needs gathered so far are
    // kept.
    std::string Expand(const std::string& fileName, std::vector<SourceLine>& lines) {
        included.clear();
        lineMap = &lines;
        std::string out;
        ExpandFile(fileName, out, 0, fileName, 0);
        return out;
    }

private:
    // Appends one file to the output and calls itself for its includes. The from and fromLine
    // arguments name the line that asked for the file, for use in errors; depth 0 is the stage's
    // main file.
    void ExpandFile(const std::string& fileName, std::string& out, int depth, const std::string& from, int fromLine) {
        if (depth > MaxIncludeDepth) Fail(from, fromLine, "includes nest too deep (a cycle?)");
        // A name already taken in this stage adds nothing the second time, so no include guards
        // are needed and a file that includes itself ends here. The name is compared as written,
        // not as a resolved path.
        if (!included.insert(fileName).second) return;
        std::filesystem::path path;
        // The first folder that has the file wins, so a shader can replace a common include with
        // one of its own.
        for (const auto& folder : folders) {
            if (std::filesystem::exists(folder / fileName)) {
                path = folder / fileName;
                break;
            }
        }
        std::ifstream stream(path);
        if (path.empty() || !stream) {
            // The main file has no including line to blame, so the message gives the path in the
            // first folder instead.
            if (depth == 0) throw GraphicsError(fmt::format("{}: missing", (folders.front() / fileName).string()));
            Fail(from, fromLine, fmt::format("cannot include \"{}\"", fileName));
        }
        const int fileId = int(files.size());
        // The id is the position in a list shared by both stages. A push can move the strings, and
        // from may refer to one of them, so from must not be used after this line.
        files.push_back(path.string());
        std::string line;
        int number = 0;
        while (std::getline(stream, line)) {
            ++number;
            const std::string trimmed = Trim(line);
            if (trimmed.starts_with("#include")) {
                const size_t open = trimmed.find('"');
                const size_t close = trimmed.rfind('"');
                if (open == std::string::npos || close <= open) Fail(files[fileId], number, "#include needs \"file\"");
                // The include line itself gets neither an output line nor a map entry; the
                // included file's lines stand in its place.
                ExpandFile(trimmed.substr(open + 1, close - open - 1), out, depth + 1, files[fileId], number);
                continue;
            }
            lineMap->push_back({fileId, number});
            if (trimmed.starts_with("#pragma") && TakePragma(Words(trimmed), files[fileId], number)) {
                out += "\n";
                continue;
            }
            out += line;
            out += '\n';
        }
    }

    /// True for the engine's own pragmas; others go on to the compiler.
    bool TakePragma(const std::vector<std::string>& words, const std::string& file, int line) {
        if (words.size() < 2) return false;
        const std::string& what = words[1];
        auto argument = [&](size_t index) -> const std::string& {
            if (words.size() <= index) Fail(file, line, fmt::format("#pragma {} needs a value", what));
            return words[index];
        };
        if (what == "keywords") {
            for (size_t i = 2; i < words.size(); ++i) {
                // A keyword's position becomes its bit, so one declared in both stages is stored
                // once and keeps its first place.
                if (std::find(keywords.begin(), keywords.end(), words[i]) == keywords.end()) {
                    keywords.push_back(words[i]);
                }
            }
            // Masks are 32 bits wide, one bit for each keyword.
            if (int(keywords.size()) > Shader::MaxKeywords) {
                Fail(file, line, fmt::format("more than {} keywords", Shader::MaxKeywords));
            }
        } else if (what == "keywords-need") {
            // Called only for its check: index 2 is the needed keyword, and at least one dependent
            // has to follow it.
            argument(3);
            needs.push_back({words[2], std::vector<std::string>(words.begin() + 3, words.end()), file, line});
        } else if (what == "default") {
            TakeDefault(words, file, line);
        } else if (what == "queue") {
            state.Queue = ParseQueue(argument(2), file, line);
        } else if (what == "blend") {
            if (argument(2) == "off") {
                // One and Zero are the pair that RenderState::Blends reads as no blending.
                state.SourceBlend = BlendFactor::One;
                state.DestinationBlend = BlendFactor::Zero;
            } else {
                state.SourceBlend = ParseBlend(argument(2), file, line);
                state.DestinationBlend = ParseBlend(argument(3), file, line);
            }
        } else if (what == "zwrite") {
            state.DepthWrite = ParseSwitch(argument(2), file, line);
        } else if (what == "ztest") {
            state.DepthTest = ParseCompare(argument(2), file, line);
        } else if (what == "cull") {
            const std::string& mode = argument(2);
            if (mode == "Off") {
                state.Cull = CullMode::Off;
            } else if (mode == "Back") {
                state.Cull = CullMode::Back;
            } else if (mode == "Front") {
                state.Cull = CullMode::Front;
            } else {
                Fail(file, line, fmt::format("unknown cull mode \"{}\"", mode));
            }
        } else {
            return false;
        }
        return true;
    }

    /// `#pragma default _Color 1 1 1 1`: one, four or sixteen numbers (GLSL ES has no uniform initialisers).
    void TakeDefault(const std::vector<std::string>& words, const std::string& file, int line) {
        if (words.size() < 4) Fail(file, line, "#pragma default needs a name and a value");
        std::vector<float> numbers;
        for (size_t i = 3; i < words.size(); ++i) {
            try {
                size_t used = 0;
                numbers.push_back(std::stof(words[i], &used));
                // std::stof stops at the first character it cannot use, so "1.0f" would pass as 1
                // without this check. The throw lands in the handler below and gives the same
                // message as a word with no number in it.
                if (used != words[i].size()) throw std::invalid_argument(words[i]);
            } catch (const std::exception&) {
                Fail(file, line, fmt::format("\"{}\" is not a number", words[i]));
            }
        }
        const int id = ShaderProperty::Id(words[2]);
        if (numbers.size() == 1) {
            defaults.Set(id, numbers[0]);
        } else if (numbers.size() == 4) {
            defaults.Set(id, Vec4(numbers[0], numbers[1], numbers[2], numbers[3]));
        } else if (numbers.size() == 16) {
            Mat4 matrix;
            for (int i = 0; i < 16; ++i)
                matrix[i / 4][i % 4] = numbers[size_t(i)];
            defaults.Set(id, matrix);
        } else {
            Fail(file, line, "#pragma default takes 1, 4 or 16 numbers");
        }
    }

    std::vector<std::filesystem::path> folders;
    std::vector<std::string>& files;
    std::vector<std::string>& keywords;
    RenderState& state;
    PropertyBlock& defaults;
    // Names taken in during the current Expand.
    std::set<std::string> included;
    // Points at the caller's list for the stage being expanded; set by Expand before any file is
    // read.
    std::vector<SourceLine>* lineMap = nullptr;
    std::vector<Need> needs;
};

/// Compiler messages read "0:12(5): error: ..." on Mesa, the line counted from the "#line 1" after the prelude;
/// the line becomes file:line. (The source-string number is not used: Mesa does not keep it reliably.)
std::string NameFiles(const std::string& log, const std::vector<std::string>& files,
                      const std::vector<SourceLine>& lines) {
    // The groups are source string, line and column. In "0:12(5)" group 2 is 12, which looks up
    // lines[11].
    static const std::regex location(R"((\d+):(\d+)\((\d+)\))");
    std::string out;
    auto begin = std::sregex_iterator(log.begin(), log.end(), location);
    size_t last = 0;
    for (auto match = begin; match != std::sregex_iterator(); ++match) {
        const size_t line = std::stoul((*match)[2].str());
        out += log.substr(last, size_t(match->position()) - last);
        // A line number outside the map is left as the compiler wrote it.
        if (line >= 1 && line <= lines.size()) {
            const SourceLine& source = lines[line - 1];
            out += fmt::format("{}:{}", files[size_t(source.File)], source.Line);
        } else {
            out += match->str();
        }
        last = size_t(match->position() + match->length());
    }
    out += log.substr(last);
    // The log buffer has room for the terminator that GL writes, so trailing zero characters are
    // cut along with newlines.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\0'))
        out.pop_back();
    return out;
}

// Returns a compiled stage that the caller owns. On failure the stage is deleted here before the
// throw, so the caller has only its other stages to clean up.
GLuint Compile(GLenum stage, const std::string& source, const std::vector<std::string>& files,
               const std::vector<SourceLine>& lines, const std::string& what) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // A reported length of 0 still gives a one-character buffer.
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw GraphicsError(fmt::format("shader {} does not compile:\n{}", what, NameFiles(log, files, lines)));
    }
    return shader;
}

bool IsSampler(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_3D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_CUBE;
}

// Takes over both stages and deletes them whether or not linking works. On success the program
// goes to the ShaderProgram, which deletes it in its destructor.
std::unique_ptr<ShaderProgram> Link(GLuint vertex, GLuint fragment, const std::string& what) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Detached, the compiled stages go at once: the linked program holds all it draws with, and a stage left
    // attached keeps its own compiled form alive as long as the program.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw GraphicsError(fmt::format("shader {} does not link: {}", what, log.c_str()));
    }
    // glUniform1i below writes to the program in use, so it has to be current before the samplers
    // get their units. It stays current on return.
    glUseProgram(program);

    std::vector<ShaderProgram::Uniform> uniforms;
    int objectToWorld = -1;
    int lightMask = -1;
    int shadowUnit = -1;
    int nextUnit = 0;
    GLint uniformCount = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLuint index = 0; index < GLuint(uniformCount); ++index) {
        GLint blockIndex = -1;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
        // Members of uniform blocks have no location of their own; their values come from buffers.
        if (blockIndex != -1) continue;
        char nameBuffer[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, index, sizeof(nameBuffer), nullptr, &size, &type, nameBuffer);
        std::string name = nameBuffer;
        // GL reports an array under its first element: "_Weights[0]" becomes "_Weights", the name
        // its property is set by, and the length goes to Count.
        if (name.ends_with("[0]")) name.resize(name.size() - 3);
        const GLint location = glGetUniformLocation(program, name.c_str());
        // These two are kept out of the general list and handed over by location. A shader that
        // does not use one leaves its location at -1, which GL ignores when a uniform is set.
        if (name == "_ObjectToWorld") {
            objectToWorld = location;
            continue;
        }
        if (name == "_LightMask") {
            lightMask = location;
            continue;
        }
        ShaderProgram::Uniform uniform;
        uniform.Property = ShaderProperty::Id(name);
        uniform.Location = location;
        uniform.Type = type;
        uniform.Count = size;
        if (IsSampler(type)) {
            // Units are given out from 0 in the order GL lists the samplers, and are written once
            // here because the value stays with the program.
            uniform.TextureUnit = nextUnit++;
            glUniform1i(location, uniform.TextureUnit);
            // The shadow map uses up a unit like other samplers but is not listed as a property;
            // its unit is passed on as ShadowMapUnit, which is -1 when the shader has none.
            if (name == "_ShadowMap") {
                shadowUnit = uniform.TextureUnit;
                continue;
            }
        }
        uniforms.push_back(uniform);
    }

    std::vector<ShaderProgram::ArrayBlock> blocks;
    bool readsFrame = false;
    GLint blockCount = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLuint index = 0; index < GLuint(blockCount); ++index) {
        char nameBuffer[256];
        glGetActiveUniformBlockName(program, index, sizeof(nameBuffer), nullptr, nameBuffer);
        if (std::string_view(nameBuffer) == FrameBlockName) {
            glUniformBlockBinding(program, index, 0);
            readsFrame = true;
        } else {
            blocks.push_back({index, ShaderProperty::Id(nameBuffer)});
        }
    }
    auto result = std::make_unique<ShaderProgram>(program, std::move(uniforms), std::move(blocks));
    result->ObjectToWorldLocation = objectToWorld;
    result->LightMaskLocation = lightMask;
    result->ShadowMapUnit = shadowUnit;
    result->ReadsFrameBlock = readsFrame;
    return result;
}

} // namespace

ShaderProgram::ShaderProgram(unsigned int handle, std::vector<Uniform> uniforms, std::vector<ArrayBlock> arrayBlocks)
    : handle(handle), uniforms(std::move(uniforms)), arrayBlocks(std::move(arrayBlocks)) {}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(handle);
}

// Reads both stages before it resolves the needs, so a keyword may be declared in the fragment
// file and named by a keywords-need line in the vertex file.
std::shared_ptr<Shader> Shader::Load(const std::filesystem::path& folder, const std::string& name,
                                     std::span<const std::filesystem::path> includeFolders) {
    // The constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<Shader> shader(new Shader());
    shader->name = name;
    std::vector<std::filesystem::path> folders{folder};
    folders.insert(folders.end(), includeFolders.begin(), includeFolders.end());
    Preprocessor preprocessor(folders, shader->files, shader->keywords, shader->defaultState, shader->defaults);
    shader->vertexSource = preprocessor.Expand(name + ".vert", shader->vertexLines);
    shader->fragmentSource = preprocessor.Expand(name + ".frag", shader->fragmentLines);
    for (const Preprocessor::Need& need : preprocessor.Needs()) {
        auto bit = [&](const std::string& keyword) {
            const uint32_t found = shader->KeywordBit(keyword);
            if (found == 0) Fail(need.File, need.Line, fmt::format("keyword \"{}\" is not declared", keyword));
            return found;
        };
        uint32_t dependents = 0;
        for (const std::string& keyword : need.Keywords)
            dependents |= bit(keyword);
        // With the keywords LIT, _SHADOWS and _LIGHTS in that order, "LIT _SHADOWS _LIGHTS" is
        // stored as the pair 1 and 6 (2 | 4).
        shader->needs.emplace_back(bit(need.Needed), dependents);
    }
    return shader;
}

// Defined here because destroying the variants needs the full ShaderProgram type, which the header
// only declares.
Shader::~Shader() = default;

// Walks the declared keywords and not the enabled ones, so names unknown to this shader drop out.
// With FLICKER and ACTIONHL declared and only ACTIONHL enabled, the mask is 2.
uint32_t Shader::KeywordMask(const KeywordSet& enabled) const {
    uint32_t mask = 0;
    for (size_t i = 0; i < keywords.size(); ++i) {
        if (enabled.Contains(keywords[i])) mask |= 1u << i;
    }
    return mask;
}

uint32_t Shader::KeywordBit(std::string_view keyword) const {
    auto found = std::find(keywords.begin(), keywords.end(), keyword);
    return found == keywords.end() ? 0u : 1u << (found - keywords.begin());
}

ShaderProgram& Shader::Variant(uint32_t keywordMask) {
    // Clears the dependents of each keyword that is off, before the lookup. With the pair 1 and 6,
    // mask 6 becomes 0 and shares the plain variant, while mask 7 stays as it is.
    for (const auto& [needed, dependents] : needs)
        if ((keywordMask & needed) == 0) keywordMask &= ~dependents;
    auto found = variants.find(keywordMask);
    if (found != variants.end()) return *found->second;

    std::string defines;
    // Names the variant in error messages, for example "Lit [LIT _SHADOWS]". A length still equal
    // to the name's means that no keyword has been added yet.
    std::string what = name;
    for (size_t i = 0; i < keywords.size(); ++i) {
        if (keywordMask & (1u << i)) {
            defines += fmt::format("#define {} 1\n", keywords[i]);
            what += (what.size() == name.size() ? " [" : " ") + keywords[i];
        }
    }
    if (what.size() != name.size()) what += "]";
    // GLSL ES requires #version to come first, so the defines follow it.
    const std::string prelude = "#version 300 es\n" + defines;
    // Goes to the fragment stage only, where GLSL ES sets no default precision for float.
    const std::string precision =
        "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\nprecision highp sampler3D;\n";
    const std::string restart = "#line 1\n";
    // The destructor runs on every way out from here, including a failed compile or link, and
    // after Link has finished.
    struct ReleaseCompiler {
        ~ReleaseCompiler() { glReleaseShaderCompiler(); }
    } release;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, prelude + restart + vertexSource, files, vertexLines, what);
    GLuint fragment = 0;
    try {
        fragment =
            Compile(GL_FRAGMENT_SHADER, prelude + precision + restart + fragmentSource, files, fragmentLines, what);
    } catch (...) {
        // Compile has already deleted the stage that failed, which leaves the vertex stage to this
        // handler. Once Link is called, it takes care of both.
        glDeleteShader(vertex);
        throw;
    }
    auto program = Link(vertex, fragment, what);
    ShaderProgram& result = *program;
    // Stored under the reduced mask. The map owns the program through a pointer, so the returned
    // reference stays valid as more variants are added. A failed compile or link stores nothing
    // and is tried again on the next call.
    variants.emplace(keywordMask, std::move(program));
    return result;
}

void Shader::WarmUp(std::span<const std::string> enabledKeywords) {
    KeywordSet set;
    for (const std::string& keyword : enabledKeywords)
        set.Enable(keyword);
    Variant(KeywordMask(set));
}

// Masks that Variant reduces to the same value compile once: three keywords give 8 masks, but with
// LIT needed by the other two only 5 programs.
void Shader::WarmUpAll() {
    const uint32_t combinations = 1u << keywords.size();
    for (uint32_t mask = 0; mask < combinations; ++mask)
        Variant(mask);
}

ShaderLibrary::ShaderLibrary(std::vector<std::filesystem::path> folders) : folders(std::move(folders)) {}

ShaderLibrary::~ShaderLibrary() = default;

// Returns the shader already read, or loads it from the first folder that has its .vert file. A
// miss is not remembered, so a file added later can still be found.
std::shared_ptr<Shader> ShaderLibrary::TryFind(const std::string& name) {
    auto found = shaders.find(name);
    if (found != shaders.end()) return found->second;
    for (const auto& folder : folders) {
        if (!std::filesystem::exists(folder / (name + ".vert"))) continue;
        // The full folder list is passed on for includes. Load searches it for the .frag file as
        // well, after the folder where the .vert was found.
        auto shader = Shader::Load(folder, name, folders);
        shaders.emplace(name, shader);
        return shader;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Shader>> ShaderLibrary::Loaded() const {
    std::vector<std::shared_ptr<Shader>> list;
    list.reserve(shaders.size());
    for (const auto& [name, shader] : shaders)
        list.push_back(shader);
    return list;
}

std::shared_ptr<Shader> ShaderLibrary::Find(const std::string& name) {
    auto shader = TryFind(name);
    if (!shader) {
        std::string searched;
        for (const auto& folder : folders)
            searched += (searched.empty() ? "" : ", ") + folder.string();
        throw GraphicsError(fmt::format("no shader named \"{}\" (looked in {})", name, searched));
    }
    return shader;
}

} // namespace engine
